#include "catalogue/pilot_menu.h"

#include "engine/settings_lists.h"
#include "platform/profile.h"

namespace catalogue {

PilotMenu ReadPilotMenu() {
  platform::ProfileFile ini = platform::OpenSettings();
  PilotMenu menu;
  // A count of 0 hides the menu whatever the marks say; the next mark press corrects it.
  if (ini.ReadInteger(platform::kMarvoliSection, "PilotMenuCount", 0) <= 0) return menu;
  menu.shown = true;
  for (const std::string& name : engine::ReadList(ini, "AutoPilotList"))
    if (ini.ReadString("AutoPilot_" + name, "Menu", "no") == "yes") menu.names.push_back(name);
  return menu;
}

void BuildPilotMenu(PilotMenuHost& host) {
  const PilotMenu menu = ReadPilotMenu();
  if (!menu.shown) return;
  host.ShowPilotSeparator();
  // Each name goes to both calls and the host ignores slots it lacks: of 12 names, ten get menu
  // items and three get buttons.
  for (std::size_t slot = 0; slot < menu.names.size(); ++slot) {
    host.ShowPilotMenuItem(static_cast<int>(slot), menu.names[slot]);
    host.ShowPilotButton(static_cast<int>(slot), menu.names[slot]);
  }
}

void RebuildPilotMenu(PilotMenuHost& host) {
  host.HidePilotMenu();
  host.HidePilotButtons();
  BuildPilotMenu(host);
}

}  // namespace catalogue
