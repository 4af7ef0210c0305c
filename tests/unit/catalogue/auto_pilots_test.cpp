/*
 * Checks the list of automatic pilots kept in the settings: marking entries for the menu, deleting
 * them, reading their options and validating the dialog's input. Entries live in AutoPilotList as
 * numbered names, and each name has its own section AutoPilot_ plus the name. The number of marked
 * entries is stored separately under Marvoli, so the tests look at the file after each call to see
 * whether the two still agree. The choices offered by the dialog come from a second INI file and
 * from the member list.
 */
#include "catalogue/auto_pilots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "temp_settings.h"

namespace {

using Lines = std::vector<std::string>;

class AutoPilotsTest : public TempSettings {
 protected:
  // Creates entries p0 to p(n-1), of which the first marked ones have Menu set to yes.
  // PilotMenuCount is left unwritten so that each test decides what the stored count says.
  void Pilots(int n, int marked) {
    auto ini = Ini();
    ini.WriteInteger("AutoPilotList", "Count", n);
    for (int i = 0; i < n; ++i) {
      const std::string name = "p" + std::to_string(i);
      ini.WriteString("AutoPilotList", std::to_string(i), name);
      ini.WriteString("AutoPilot_" + name, "Menu", i < marked ? "yes" : "no");
    }
  }
};

TEST_F(AutoPilotsTest, TheEleventhMarkIsRefusedAfterTheCountIsTakenFromTheEntries) {
  Pilots(11, 10);
  // Trusting this 3 would let an eleventh mark through. The press has to count the ten yes entries
  // first, and it stores that 10 even though it then refuses.
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 3);  // wrong in the file
  // The second argument is the state before the press: false asks for a mark, true takes one away.
  EXPECT_EQ(catalogue::PressPilotMark("p10", false), catalogue::MarkPress::Refused);
  EXPECT_EQ(Ini().ReadString("Marvoli", "PilotMenuCount", ""), "10");
  EXPECT_EQ(Ini().ReadString("AutoPilot_p10", "Menu", ""), "no");

  // Taking one mark away frees a place, so the count goes from 10 to 9 and the same press on p10
  // now succeeds.
  EXPECT_EQ(catalogue::PressPilotMark("p3", true), catalogue::MarkPress::Unmarked);
  EXPECT_EQ(Ini().ReadString("Marvoli", "PilotMenuCount", ""), "9");
  EXPECT_EQ(catalogue::PressPilotMark("p10", false), catalogue::MarkPress::Marked);
  EXPECT_EQ(Ini().ReadString("Marvoli", "PilotMenuCount", ""), "10");
  EXPECT_EQ(Ini().ReadString("AutoPilot_p10", "Menu", ""), "yes");
  EXPECT_EQ(catalogue::CountMarkedPilots(), 10);
}

TEST_F(AutoPilotsTest, DeletingAMarkedEntryLowersTheCountOnlyForAMarkedOne) {
  Pilots(3, 1);
  catalogue::DeletePilot("p1");
  // p1 was not marked, so its deletion must not even create the count key.
  EXPECT_FALSE(Ini().ValueExists("Marvoli", "PilotMenuCount"));
  EXPECT_FALSE(Ini().SectionExists("AutoPilot_p1"));
  catalogue::DeletePilot("p0");  // marked, count missing: 0 - 1
  EXPECT_EQ(Ini().ReadString("Marvoli", "PilotMenuCount", ""), "-1");
}

TEST_F(AutoPilotsTest, MissingOptionsReadNoInTheListButYesForARunAndInTheDialog) {
  // Only AutoLOGOFF is stored, which leaves pad to the default of each reader. An explicit no wins
  // in all three of them.
  Ini().WriteString("AutoPilot_a", "AutoLOGOFF", "no");
  const catalogue::PilotOptions list = catalogue::ListOptions("a");
  const catalogue::PilotOptions run = catalogue::RunOptions("a");
  const catalogue::PilotProperty dialog = catalogue::LoadPilotProperty("a");
  EXPECT_FALSE(list.pad);
  EXPECT_TRUE(run.pad);
  EXPECT_TRUE(dialog.pad);
  EXPECT_FALSE(list.autoLogoff || run.autoLogoff || dialog.autoLogoff);
  // An entry without a section runs with both options on, by the same defaults.
  const catalogue::PilotOptions gone = catalogue::RunOptions("missing");
  EXPECT_TRUE(gone.pad && gone.autoLogoff);
}

TEST_F(AutoPilotsTest, TheDialogOffersHostsRunningOurScriptAndTheListedUsers) {
  {
    // None is listed but has no section, and Path names the script with a folder in front. Both
    // drop out, while Upper shows that the file name is compared ignoring case.
    std::ofstream f(dir_ + "/HideTerm.INI", std::ios::binary);
    f << "[HostList]\r\nUpper=1\r\nOther=1\r\nPath=1\r\nNone=1\r\nPlain=1\r\n"
         "[Upper]\r\nScriptFile=MARVOLI.SCR\r\n[Other]\r\nScriptFile=Other.scr\r\n"
         "[Path]\r\nScriptFile=scripts/Marvoli.scr\r\n[Plain]\r\nScriptFile=Marvoli.scr\r\n";
  }
  EXPECT_EQ(catalogue::HostChoices(), (Lines{"Upper", "Plain"}));
  auto ini = Ini();
  ini.WriteInteger("IDList", "Count", 2);
  ini.WriteString("IDList", "Name0", "太郎"_sj);
  ini.WriteString("IDList", "Name1", "花子"_sj);
  ini.WriteString("IDList", "Name2", "beyond the count");
  EXPECT_EQ(catalogue::UserChoices(), (Lines{"太郎"_sj, "花子"_sj}));
}

TEST_F(AutoPilotsTest, TheOkChecksInTheirOrder) {
  // The first four rows fill one more field each time, so each message appears only when the
  // earlier checks pass. The rows from the fifth on use this complete property and vary the name.
  const catalogue::PilotProperty full{"R", "H", "U", true, true};
  const Lines rows = {"A", "B"};
  const std::string dup = "同名のオートパイロット名が存在します。他の名前を指定してください"_sj;
  // With editing false, selected is merely the source of a copy, so its name is taken like any
  // other. With editing true, that one row is left out of the duplicate test.
  struct Case {
    std::string name;
    catalogue::PilotProperty p;
    std::optional<std::string> selected;
    bool editing;
    std::optional<std::string> refusal;
  } cases[] = {
      {"", {"", "", "", true, true}, std::nullopt, false, "アクセスパターンに名前をつけてください"_sj},
      {"N", {"", "", "", true, true}, std::nullopt, false, "巡回リストを選んでください"_sj},
      {"N", {"R", "", "", true, true}, std::nullopt, false, "秀タームのホストを選んでください"_sj},
      {"N", {"R", "H", "", true, true}, std::nullopt, false, "NIFTY-ServeのIDを選んでください"_sj},
      {"N", full, std::nullopt, false, std::nullopt},
      {"A", full, std::nullopt, false, dup},           // a new entry may not take an existing name
      {"A", full, "A", false, dup},                    // nor a copy its source's name
      {"A", full, "A", true, std::nullopt},            // the edited entry keeps its own name
      {"B", full, "A", true, dup},                     // but not another one's
      {"a", full, std::nullopt, false, dup},           // the same section ignoring case
      {"a", full, "A", true, std::nullopt},            // the edited entry renamed in case only
      {"b", full, "A", true, dup},
      {"x]y", full, std::nullopt, false, "\"x]y\" は名前に使えません。他の名前を指定してください"_sj},
      {"tab\there", full, std::nullopt, false, "\"tab\there\" は名前に使えません。他の名前を指定してください"_sj},
      {std::string(117, 'n'), full, std::nullopt, false, std::nullopt},  // AutoPilot_ + 117 = 127 bytes
      {std::string(118, 'n'), full, std::nullopt, false,
       "\"" + std::string(118, 'n') + "\" は名前に使えません。他の名前を指定してください"_sj},
  };
  for (const Case& c : cases)
    EXPECT_EQ(catalogue::CheckPilotProperty(c.name, c.p, rows, c.selected, c.editing), c.refusal) << c.name;
}

}  // namespace
