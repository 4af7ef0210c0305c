/*
 * Checks which auto pilots reach the main window's menu and buttons. The fixture writes the pilot
 * list, the Menu marks and PilotMenuCount to the settings; ReadPilotMenu turns them into a shown
 * flag and names, and RebuildPilotMenu drives a host from the same settings. HostRecorder turns
 * each host call into a string, so one comparison covers the calls, their arguments and their
 * order.
 */
#include "catalogue/pilot_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/auto_pilots.h"
#include "platform/text.h"
#include "temp_settings.h"

namespace {

using Lines = std::vector<std::string>;

// Keeps the calls in order, as the main window would receive them.
class HostRecorder : public catalogue::PilotMenuHost {
 public:
  void HidePilotMenu() override { calls.push_back("HideMenu"); }
  void HidePilotButtons() override { calls.push_back("HideButtons"); }
  void ShowPilotSeparator() override { calls.push_back("N5"); }
  void ShowPilotMenuItem(int slot, const std::string& name) override {
    calls.push_back("item" + std::to_string(slot) + "=" + name);
  }
  void ShowPilotButton(int slot, const std::string& name) override {
    calls.push_back("button" + std::to_string(slot) + "=" + name);
  }
  Lines calls;
};

class PilotMenuTest : public TempSettings {
 protected:
  // Entries p0.. in list order; marks[i] is the Menu value ("" for none).
  void Pilots(const Lines& marks, int count) {
    auto ini = Ini();
    // Clears the marks of an earlier round. An empty mark writes no Menu key, so without this p1
    // in the third case below would keep the "yes" of the first.
    for (int i = 0; i < 10; ++i) ini.EraseSection("AutoPilot_p" + std::to_string(i));
    ini.WriteInteger("AutoPilotList", "Count", static_cast<int>(marks.size()));
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const std::string name = "p" + std::to_string(i);
      ini.WriteString("AutoPilotList", std::to_string(i), name);
      if (!marks[i].empty()) ini.WriteString("AutoPilot_" + name, "Menu", marks[i]);
    }
    // This count is separate from the list's own Count, so a test can make it disagree with the
    // marks.
    ini.WriteInteger("Marvoli", "PilotMenuCount", count);
  }
};

TEST_F(PilotMenuTest, FourMarkedEntriesTakeFourSlotsInListOrderAndTheFirstThreeButtons) {
  Pilots({"yes", "no", "yes", "", "yes", "yes", "no"}, 4);
  HostRecorder host;
  catalogue::RebuildPilotMenu(host);
  // Slots number the marked entries, not the list positions: p5 is the fourth marked one and gets
  // slot 3. Both hide calls come first, or old entries could remain.
  EXPECT_EQ(host.calls, (Lines{"HideMenu", "HideButtons", "N5", "item0=p0", "button0=p0", "item1=p2", "button1=p2",
                               "item2=p4", "button2=p4", "item3=p5", "button3=p5"}));
}

TEST_F(PilotMenuTest, TheCountDecidesWhetherAnythingIsShown) {
  struct Case {
    Lines marks;
    int count;
    bool shown;
    Lines names;
  } cases[] = {
      {{"yes", "yes"}, 0, false, {}},       // a stale 0 hides marked entries
      {{"yes"}, -1, false, {}},
      {{"no", ""}, 2, true, {}},            // a stale count shows the separator alone
      {{"YES", "yes"}, 1, true, {"p1"}},    // only "yes" marks
  };
  for (const Case& c : cases) {
    Pilots(c.marks, c.count);
    const catalogue::PilotMenu m = catalogue::ReadPilotMenu();
    EXPECT_EQ(m.shown, c.shown) << c.count;
    EXPECT_EQ(m.names, c.names) << c.count;
  }
}

TEST_F(PilotMenuTest, EntriesBeyondTheListCountAreNotRead) {
  Pilots({"yes", "yes", "yes"}, 3);
  // Key 2 and the mark of p2 stay in place; lowering Count alone takes p2 out of the menu.
  Ini().WriteInteger("AutoPilotList", "Count", 2);
  EXPECT_EQ(catalogue::ReadPilotMenu().names, (Lines{"p0", "p1"}));
}

}  // namespace
