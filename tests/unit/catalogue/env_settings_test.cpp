#include "catalogue/env_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings_lists.h"
#include "catalogue/service_lists.h"
#include "temp_settings.h"
#include "tests/support/replace_counter.h"

namespace {

class EnvSettingsTest : public TempSettings {
 protected:
  void Members(const std::vector<std::string>& names) {
    auto ini = Ini();
    ini.WriteInteger("IDList", "Count", static_cast<long long>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) ini.WriteString("IDList", "Name" + std::to_string(i), names[i]);
  }
  void Pilots(const std::vector<std::pair<std::string, std::string>>& pilots) {
    auto ini = Ini();
    ini.WriteInteger("AutoPilotList", "Count", static_cast<long long>(pilots.size()));
    for (std::size_t i = 0; i < pilots.size(); ++i) {
      ini.WriteString("AutoPilotList", std::to_string(i), pilots[i].first);
      ini.WriteString("AutoPilot_" + pilots[i].first, "NIFId", pilots[i].second);
    }
  }
};

TEST_F(EnvSettingsTest, PruningReexaminesTheIndexThatMovedDown) {
  Members({"x", "z"});
  // B, C and E name members that are not in the list. Removing B at index 1 moves C to index 1, so
  // a loop that stepped on at once would skip C.
  Pilots({{"A", "x"}, {"B", "y"}, {"C", "Y"}, {"D", "x"}, {"E", "y"}});
  auto ini = Ini();
  EXPECT_TRUE(catalogue::PrunePilotsOfGoneMembers(ini));
  EXPECT_EQ(engine::ReadList(ini, "AutoPilotList"), (std::vector<std::string>{"A", "D"}));
  // Pruning takes the list entry only; the pilot's own section stays.
  EXPECT_TRUE(ini.SectionExists("AutoPilot_B"));
  EXPECT_FALSE(catalogue::PrunePilotsOfGoneMembers(ini));
}

TEST_F(EnvSettingsTest, WithNoMemberNoAutoPilotIsPruned) {
  Members({});
  // Member x is not listed here either, but an empty IDList turns pruning off.
  Pilots({{"A", "x"}});
  auto ini = Ini();
  EXPECT_FALSE(catalogue::PrunePilotsOfGoneMembers(ini));
  EXPECT_EQ(engine::ReadList(ini, "AutoPilotList"), std::vector<std::string>{"A"});
}

TEST_F(EnvSettingsTest, TheWorkingCopyHoldsTenMembersAndUpdatesByExactName) {
  catalogue::MemberTable t;
  std::vector<catalogue::MemberRow> rows;
  for (int i = 0; i < 12; ++i) rows.push_back({"u" + std::to_string(i), "I", "", "Mail"});
  t.SetRows(rows);
  EXPECT_EQ(t.Count(), 10);
  // Frees one place: the next Add fills it at index 9, and the one after that finds the table
  // full.
  t.Remove(9);
  using R = catalogue::MemberTable::AddResult;
  EXPECT_EQ(t.Add("U1", "N", "p", ""), R::Added);  // names compare with case
  EXPECT_EQ(t.Add("U2", "N", "p", ""), R::Full);
  // Ten registered still lets a member be updated.
  EXPECT_EQ(t.Add("U1", "N9", "p9", "m9"), R::Updated);
  EXPECT_EQ(t.Rows()[9], (catalogue::MemberRow{"U1", "N9", "p9", "m9"}));
  t.Remove(9);
  EXPECT_EQ(t.Add("u1", "N2", "p2", "m"), R::Updated);
  EXPECT_EQ(t.Rows()[1], (catalogue::MemberRow{"u1", "N2", "p2", "m"}));
  // An empty name is accepted, and an empty fourth field is stored as "Mail".
  EXPECT_EQ(t.Add("", "E", "", ""), R::Added);
  EXPECT_EQ(t.Rows().back(), (catalogue::MemberRow{"", "E", "", "Mail"}));
}

TEST_F(EnvSettingsTest, StoringTheDialogReplacesTheFileOnceAndThenNotAtAll) {
  Members({"x", "gone"});
  Pilots({{"A", "x"}, {"B", "gone"}});
  catalogue::EnvSettings s = catalogue::ReadEnvSettings(Ini());
  s.logFolder = dir_ + "/logs";
  s.members = {{"x", "ABC01234", "pw", "Mail"}};
  s.editor = "/usr/bin/vi";
  auto ini = Ini();
  {
    testing_support::ReplaceCounter replaces(ini.Path());
    EXPECT_TRUE(catalogue::StoreEnvSettings(ini, s, "", catalogue::ReadServiceLists(ini)));
    EXPECT_EQ(replaces.Count(), 1);
  }
  EXPECT_EQ(engine::ReadList(ini, "AutoPilotList"), std::vector<std::string>{"A"});
  EXPECT_EQ(ini.ReadString("Marvoli", "LOGFileFolder", ""), dir_ + "/logs/");
  // The same settings once more: every value is already stored.
  testing_support::ReplaceCounter replaces(ini.Path());
  EXPECT_FALSE(catalogue::StoreEnvSettings(ini, s, dir_ + "/logs", catalogue::ReadServiceLists(ini)));
  EXPECT_EQ(replaces.Count(), 0);
}

}  // namespace
