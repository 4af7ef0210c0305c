#pragma once
// The main window's auto-pilot menu and buttons, read from the settings file
// (never from the list window's rows): ten menu slots, the first three also
// tool buttons.
#include <string>
#include <vector>

namespace catalogue {

constexpr int kPilotMenuSlots = 10;
constexpr int kPilotButtonSlots = 3;

struct PilotMenu {
  // PilotMenuCount above 0: the separator and the slots below are shown.
  bool shown = false;
  // The marked entries in list order; entry i takes slot i (slots beyond the
  // tenth, and buttons beyond the third, do not exist).
  std::vector<std::string> names;
};
PilotMenu ReadPilotMenu();

// What the main window does with it; TDravel implements this.
class PilotMenuHost {
 public:
  virtual ~PilotMenuHost() = default;
  virtual void HidePilotMenu() = 0;
  virtual void HidePilotButtons() = 0;
  virtual void ShowPilotSeparator() = 0;
  // Slots outside 0..9 (menu) or 0..2 (buttons) do nothing.
  virtual void ShowPilotMenuItem(int slot, const std::string& name) = 0;
  virtual void ShowPilotButton(int slot, const std::string& name) = 0;
};

void BuildPilotMenu(PilotMenuHost& host);
// Hide everything, then build again.
void RebuildPilotMenu(PilotMenuHost& host);

}  // namespace catalogue
