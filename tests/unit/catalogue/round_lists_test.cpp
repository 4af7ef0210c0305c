#include "catalogue/round_lists.h"

#include <gtest/gtest.h>

#include "engine/section_names.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"
#include "tests/support/text_lines.h"

using testing_support::Crlf;

namespace {

using Names = std::vector<std::string>;

class RoundLists : public ::testing::Test {
 protected:
  void TearDown() override {
    catalogue::SetPilotListRefresh(nullptr);
  }
  // The settings file from LF-separated text.
  void Given(const std::string& text) { ASSERT_TRUE(platform::WriteFileAtomic(env_.Root() + "/Marvoli.INI", Crlf(text))); }
  std::string File() { return platform::ReadFileBytes(env_.Root() + "/Marvoli.INI").value_or(""); }
  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
};

TEST_F(RoundLists, PoolTakesClippingAndBillingOnceThenTheOtherKinds) {
  Given("[NIFObject]\nCount=9\n0=F1\n1=Clip1\n2=Mail\n3=Clip2\n4=Bill1\n5=Bill2\n6=News\n7=HP1\n8=P1\n\n"
        "[F1]\nKind=Forum\n\n"
        "[Clip1]\nKind=General\nService="_sj + "クリッピングサービス"_sj + "\n\n"
        "[Mail]\nKind=General\nService="_sj + "メール"_sj + "\nRoundService=yes\n\n"
        "[Clip2]\nKind=General\nService="_sj + "クリッピングサービス"_sj + "\n\n"
        "[Bill1]\nKind=General\nService="_sj + "課金情報"_sj + "\n\n"
        "[Bill2]\nKind=General\nService="_sj + "課金情報"_sj + "\nRoundService=no\n\n"
        "[News]\nKind=General\nRoundService=no\n\n"
        "[HP1]\nKind=HP\nRoundService=no\n\n"
        "[P1]\nKind=Patio\n");
  const Names pool = catalogue::FillServiceList();
  // General services come before the other kinds. Clip1 and Bill1 appear under their service
  // titles, Clip2 under its own name. RoundService=no keeps Bill2 and News out but does not affect
  // HP1, which is no General service.
  EXPECT_EQ(pool, (Names{"クリッピングサービス"_sj, "Mail", "Clip2", "課金情報"_sj, "F1", "HP1", "P1"}));
  // Names already taken leave the pool; a repeated name and one the pool does not hold do no harm.
  EXPECT_EQ(catalogue::PruneServiceList(pool, {"Mail", "P1", "Mail", "x"}),
            (Names{"クリッピングサービス"_sj, "Clip2", "課金情報"_sj, "F1", "HP1"}));
}

TEST_F(RoundLists, SavingRewritesOnlyTheListsOwnSections) {
  Given("[F1]\nKind=Forum\n\n[AccessPatern_F1]\n5=stale\n");
  // A list may hold the same service several times. The section is written afresh, so the stale
  // key 5 disappears.
  catalogue::SaveRoundList("F1", {"A", "A", "A"});
  catalogue::SaveRoundListNames({"F1"});
  EXPECT_EQ(File(), Crlf("[F1]\nKind=Forum\n\n[AccessPatern_F1]\nCount=3\n0=A\n1=A\n2=A\n\n"
                         "[AccessPatern]\nCount=1\n0=F1\n"));
  EXPECT_EQ(catalogue::LoadRoundList("F1"), (Names{"A", "A", "A"}));
  EXPECT_EQ(catalogue::LoadRoundListNames(), Names{"F1"});
}

TEST_F(RoundLists, DeleteTakesTheListAndItsAutoPilots) {
  Given("[AccessPatern]\nCount=3\n0=R\n1=S\n2=R\n\n[AccessPatern_R]\nCount=1\n0=F1\n\n"
        "[AutoPilotList]\nCount=3\n0=P1\n1=P2\n2=P3\n\n"
        "[AutoPilot_P1]\nRoundList=R\n\n[AutoPilot_P2]\nRoundList=S\n\n[AutoPilot_P3]\nRoundList=R\n");
  int refreshed = 0;
  catalogue::SetPilotListRefresh([&] { ++refreshed; });
  catalogue::DeleteRoundList("R");
  // Two auto pilots are removed, yet the refresh runs once for the whole deletion.
  EXPECT_EQ(refreshed, 1);
  // Only the first R goes from the names; the later keys move down, the old last key stays.
  EXPECT_EQ(File(), Crlf("[AccessPatern]\nCount=2\n0=S\n1=R\n2=R\n\n"
                         "[AutoPilotList]\nCount=1\n0=P2\n1=P3\n2=P3\n\n"
                         "[AutoPilot_P1]\nRoundList=R\n\n[AutoPilot_P2]\nRoundList=S\n\n[AutoPilot_P3]\nRoundList=R\n"));
}

TEST_F(RoundLists, DeletingTheLastListKeepsTheEmptyNamesButNotTheAutoPilotList) {
  Given("[AccessPatern]\nCount=1\n0=R\n\n[AccessPatern_R]\nCount=0\n\n"
        "[AutoPilotList]\nCount=1\n0=P1\n\n[AutoPilot_P1]\nRoundList=R\n");
  catalogue::DeleteRoundList("R");
  // The names keep their section with Count=0 and the old key, whereas AutoPilotList is erased as
  // a whole once its last pilot goes.
  EXPECT_EQ(File(), Crlf("[AccessPatern]\nCount=0\n0=R\n\n[AutoPilot_P1]\nRoundList=R\n"));
  // A name that no key holds changes no list.
  const std::string before = File();
  catalogue::DeleteRoundList("Missing");
  EXPECT_EQ(File(), before);
}

TEST_F(RoundLists, RenameFollowsIntoTheAutoPilots) {
  Given("[AutoPilotList]\nCount=2\n0=P1\n1=P2\n\n[AutoPilot_P1]\nRoundList=Old\nHost=h\n\n"
        "[AutoPilot_P2]\nRoundList=Other\n\n[AutoPilot_Gone]\nRoundList=Old\n");
  catalogue::RenameRoundListInPilots("Old", "New");
  // Only pilots in AutoPilotList are followed, so AutoPilot_Gone keeps the old name.
  EXPECT_EQ(File(), Crlf("[AutoPilotList]\nCount=2\n0=P1\n1=P2\n\n[AutoPilot_P1]\nRoundList=New\nHost=h\n\n"
                         "[AutoPilot_P2]\nRoundList=Other\n\n[AutoPilot_Gone]\nRoundList=Old\n"));
}

TEST(RoundListNameCheck, Cases) {
  using catalogue::CheckRoundListName;
  const Names names = {"Daily", "Weekly"};
  const std::string dup = "同名の巡回リスト名があります。他の名前を指定してください"_sj;
  struct Row {
    std::string name;
    std::optional<std::string> selected;
    bool editing;
    std::string refusal;  // "" accepted
  };
  // Names are compared without regard to case, and only a list being edited may keep its own name.
  // The length limit comes from the section name: AccessPatern_ has 13 bytes, so 114 more make
  // 127, the longest usable section name, and 115 are one too many.
  const Row rows[] = {
      {"", std::nullopt, false, "巡回パターンに名前をつけてください"_sj},
      {"New", std::nullopt, false, ""},
      {"Daily", std::nullopt, false, dup},          // new list with an existing name
      {"Daily", std::string("Daily"), true, ""},    // edited list keeps its name
      {"Daily", std::string("Daily"), false, dup},  // a copy may not keep its source's name
      {"Weekly", std::string("Daily"), true, dup},  // renamed onto another list
      {"daily", std::nullopt, false, dup},          // same section as Daily
      {"DAILY", std::string("Daily"), true, ""},    // the edited list itself, new letter case
      {"weekly", std::string("Daily"), true, dup},
      {"Marvoli", std::nullopt, false, engine::UnusableNameMessage("Marvoli")},
      {"F1", std::nullopt, false, ""},              // like a service: its section is AccessPatern_F1
      {"AutoPilot_x", std::nullopt, false, engine::UnusableNameMessage("AutoPilot_x")},
      {"a]b", std::nullopt, false, engine::UnusableNameMessage("a]b")},
      {"\x81]", std::nullopt, false, engine::UnusableNameMessage("\x81]")},  // trail byte 0x5D
      {"tab\there", std::nullopt, false, engine::UnusableNameMessage("tab\there")},
      {" lead", std::nullopt, false, engine::UnusableNameMessage(" lead")},
      {"\"q\"", std::nullopt, false, engine::UnusableNameMessage("\"q\"")},
      {std::string(114, 'x'), std::nullopt, false, ""},
      {std::string(115, 'x'), std::nullopt, false, engine::UnusableNameMessage(std::string(115, 'x'))},
  };
  for (const Row& r : rows) {
    const auto refusal = CheckRoundListName(r.name, names, r.selected, r.editing);
    EXPECT_EQ(refusal ? refusal->text : "", r.refusal) << r.name;
    if (refusal) {
      // The error flag is set for the empty name alone; the other refusals carry just their text.
      EXPECT_EQ(refusal->error, r.name.empty()) << r.name;
    }
  }
}

TEST(SectionNames, ReservedNamesIgnoreCase) {
  for (const char* n : {"marvoli", "NIFOBJECT", "nifobjectname", "IdList", "accesspatern", "AutoPilotList",
                        "forumInspectForm", "LISTVIEW", "AutoPilotForm", "adrform", "PadMake", "accessPATERN_x"})
    EXPECT_FALSE(engine::IsUsableSectionName(n)) << n;
  // A reserved prefix counts only with its underscore: AccessPaternX is usable, accessPATERN_x is
  // not.
  for (const char* n : {"AccessPaternX", "AutoPilot", "My Forum", "x'"}) EXPECT_TRUE(engine::IsUsableSectionName(n)) << n;
  EXPECT_TRUE(engine::IsUsableSectionName("日本語の名前"_sj));
  // The limit counts bytes: 127 are accepted and 128 refused.
  EXPECT_FALSE(engine::IsUsableSectionName(std::string(128, 'a')));
  EXPECT_TRUE(engine::IsUsableSectionName(std::string(127, 'a')));
}

}  // namespace
