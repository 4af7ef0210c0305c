#include "engine/schedules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

// Each test starts on the same Monday with settings of its own; a test that needs another day
// calls OnDay again.
class Schedules : public ::testing::Test {
 protected:
  void SetUp() override {
    OnDay("2026-12-21T09:30:00");  // a Monday
  }
  // The variable belongs to the process, not to the fixture, so a fixed day would otherwise stay
  // in force for tests that run later.
  void TearDown() override {
    unsetenv("MARVOLI_NOW");
  }
  // The last argument allows overwriting. Without it the second OnDay within a test would have no
  // effect.
  static void OnDay(const char* when) { setenv("MARVOLI_NOW", when, 1); }
  std::string SettingsBytes() { return platform::ReadFileBytes(env_.Root() + "/Marvoli.INI").value_or(""); }
  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
};

// A "D" word compares days: from the 18th to the 21st is 3, so "D3" is due, from the 19th it is 2
// and not due. A "W" word holds one flag per weekday from Sunday on, so "W0100000" has its 1 at
// Monday. It is due if today's flag is 1 and the date differs from today's, which lets "garbage"
// pass. "A" is due even on the day of the last access.
TEST_F(Schedules, IsAccessDueOnAMonday) {
  struct Row { const char* schedule; const char* date; bool due; };
  const Row rows[] = {
      {"", "", false},                // never visited, never scheduled
      {"D7", "", true},               // never visited: due under any schedule but never
      {"W0000000", "", true},
      {"x", "", true},
      {"", "26/12/01", false},
      {"A", "26/12/21", true},
      {"A", "99/01/01", true},
      {"a", "26/12/01", false},       // case-sensitive
      {"d3", "26/12/01", false},
      {"D3", "26/12/18", true},       // three days ago
      {"D3", "26/12/19", false},      // two days ago
      {"D3", "2026/12/18", true},     // four-digit year
      {"D0", "26/12/21", true},
      {"D1", "26/12/22", false},      // a date in the future
      {"W0100000", "26/12/20", true}, // Monday only, visited yesterday
      {"W0100000", "26/12/21", false},// already today
      {"W1011111", "26/12/20", false},// every day but Monday
      {"W01", "26/12/20", true},      // position 3 is Monday
      {"W1", "26/12/20", false},      // Monday lies past the end
      {"W", "26/12/20", false},
      {"W0100000", "garbage", true},  // compared as text, never converted
  };
  for (const Row& r : rows)
    EXPECT_EQ(engine::IsAccessDue(r.schedule, r.date), r.due) << '"' << r.schedule << "\" \"" << r.date << '"';
}

// Tuesday is the third flag and Saturday the seventh. "W000000" has six flags, and a missing flag
// counts as not due instead of raising an error.
TEST_F(Schedules, WeeklyFlagsFollowTheWeekday) {
  OnDay("2026-12-22T00:00:00");  // Tuesday
  EXPECT_FALSE(engine::IsAccessDue("W0100000", "26/12/20"));
  EXPECT_TRUE(engine::IsAccessDue("W0010000", "26/12/20"));
  EXPECT_FALSE(engine::IsAccessDue("W01", "26/12/20"));  // short: past its end on Tuesday
  OnDay("2026-12-26T23:59:59");  // Saturday: the eighth character
  EXPECT_TRUE(engine::IsAccessDue("W0000001", "26/12/20"));
  EXPECT_FALSE(engine::IsAccessDue("W000000", "26/12/20"));
  OnDay("2026-12-20T12:00:00");  // Sunday
  EXPECT_TRUE(engine::IsAccessDue("W1000000", "26/12/13"));
}

// At midnight on the 21st the 20th is one day back, however few hours have passed. One second
// before the end of the 20th the difference is still 0, so "D1" is not due.
TEST_F(Schedules, DayCountCountsCalendarDaysNotHours) {
  OnDay("2026-12-21T00:00:00");
  EXPECT_TRUE(engine::IsAccessDue("D1", "26/12/20"));
  OnDay("2026-12-20T23:59:59");
  EXPECT_FALSE(engine::IsAccessDue("D1", "26/12/20"));
}

// A "D" word needs both a number and a real date: an empty or non-numeric rest fails, and so does
// month 13.
TEST_F(Schedules, MalformedScheduleOrDateRaises) {
  EXPECT_THROW(engine::IsAccessDue("D", "26/12/01"), platform::ConvertError);
  EXPECT_THROW(engine::IsAccessDue("Dx", "26/12/01"), platform::ConvertError);
  EXPECT_THROW(engine::IsAccessDue("D3", "26/13/01"), platform::ConvertError);
  EXPECT_THROW(engine::IsAccessDue("D3", "yesterday"), platform::ConvertError);
  // Schedules that never look at the date do not convert it.
  EXPECT_TRUE(engine::IsAccessDue("A", "yesterday"));
  EXPECT_FALSE(engine::IsAccessDue("Q", "yesterday"));
}

TEST_F(Schedules, DueMesListListsAndStampsTheDueRooms) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("F", "MES2Access", "A");
  ini.WriteString("F", "MES2AccessDate", "26/12/01");
  ini.WriteString("F", "MES5Access", "D3");
  ini.WriteString("F", "MES5AccessDate", "26/12/18");
  ini.WriteString("F", "MES6Access", "D3");
  ini.WriteString("F", "MES6AccessDate", "26/12/19");
  ini.WriteString("F", "MES7Access", "");
  ini.WriteString("F", "MES7AccessDate", "26/12/01");
  ini.WriteString("F", "LIB2Access", "A");
  ini.WriteString("F", "LIB2AccessDate", "26/12/01");
  ini.WriteString("F", "LIB5Access", "D3");
  ini.WriteString("F", "LIB5AccessDate", "26/12/18");

  engine::DueLists due = engine::DueRoomsAndLibraries(ini, "F");
  EXPECT_EQ(due.rooms, "2,5");
  EXPECT_EQ(due.libraries, "2,5");
  EXPECT_EQ(ini.ReadString("F", "MES2AccessDate", ""), "26/12/21");
  EXPECT_EQ(ini.ReadString("F", "MES5AccessDate", ""), "26/12/21");
  EXPECT_EQ(ini.ReadString("F", "MES6AccessDate", ""), "26/12/19");
  EXPECT_EQ(ini.ReadString("F", "MES7AccessDate", ""), "26/12/01");
  // The libraries are not stamped.
  EXPECT_EQ(ini.ReadString("F", "LIB2AccessDate", ""), "26/12/01");
  EXPECT_EQ(ini.ReadString("F", "LIB5AccessDate", ""), "26/12/18");
  // Stamped today, room 5 is not due again; room 2 ("A") is.
  due = engine::DueRoomsAndLibraries(ini, "F");
  EXPECT_EQ(due.rooms, "2");
  EXPECT_EQ(due.libraries, "2,5");
  due = engine::DueRoomsAndLibraries(ini, "Unknown");
  EXPECT_EQ(due.rooms + "|" + due.libraries, "|");
}

TEST_F(Schedules, KeysInAnotherCaseOrTwiceCountAsTheProfileServiceReadsThem) {
  // The first of two lines of a key counts, and names ignore letter case.
  ASSERT_TRUE(platform::WriteFileAtomic(env_.Root() + "/Marvoli.INI",
                                        "[f]\r\nmes3access=A\r\nMES3ACCESSDATE=26/12/01\r\n"
                                        "MES4Access=\r\nMES4Access=A\r\n"
                                        "Lib1Access=D3\r\nlib1accessdate=26/12/01\r\nLIB1AccessDate=26/12/21\r\n"));
  platform::ProfileFile ini = platform::OpenSettings();
  const engine::DueLists due = engine::DueRoomsAndLibraries(ini, "F");
  EXPECT_EQ(due.rooms, "3");
  EXPECT_EQ(due.libraries, "1");
  EXPECT_EQ(ini.ReadString("F", "MES3AccessDate", ""), "26/12/21");
  EXPECT_EQ(engine::DueRoomsAndLibraries(ini, "F").rooms, "3");
}

TEST_F(Schedules, AllTwentyRoomsDue) {
  platform::ProfileFile ini = platform::OpenSettings();
  for (int n = 1; n <= 20; ++n) {
    ini.WriteString("F", "MES" + platform::IntToStr(n) + "Access", "W1111111");
    ini.WriteString("F", "LIB" + platform::IntToStr(n) + "Access", "D0");
    ini.WriteString("F", "LIB" + platform::IntToStr(n) + "AccessDate", "26/12/21");
  }
  const std::string all = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
  EXPECT_EQ(all.size(), 50u);
  const engine::DueLists due = engine::DueRoomsAndLibraries(ini, "F");
  EXPECT_EQ(due.libraries, all);
  EXPECT_EQ(due.rooms, all);  // no dates yet: all due
  for (int n = 1; n <= 20; ++n)
    EXPECT_EQ(ini.ReadString("F", "MES" + platform::IntToStr(n) + "AccessDate", ""), "26/12/21") << n;
  EXPECT_EQ(engine::DueRoomsAndLibraries(ini, "F").rooms, "");
}

TEST_F(Schedules, AMalformedRoomStampsNothing) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("F", "MES1Access", "A");
  ini.WriteString("F", "MES1AccessDate", "26/12/01");
  ini.WriteString("F", "MES9Access", "D2");
  ini.WriteString("F", "MES9AccessDate", "26.12.01");
  ini.WriteString("F", "LIB20Access", "Dtwo");
  ini.WriteString("F", "LIB20AccessDate", "26/12/01");
  const std::string before = SettingsBytes();
  EXPECT_THROW(engine::DueRoomsAndLibraries(ini, "F"), platform::ConvertError);
  EXPECT_EQ(SettingsBytes(), before);
  // A malformed library alone: the rooms are stamped before it is judged.
  ini.WriteString("F", "MES9AccessDate", "26/12/01");
  EXPECT_THROW(engine::DueRoomsAndLibraries(ini, "F"), platform::ConvertError);
  EXPECT_EQ(ini.ReadString("F", "MES1AccessDate", ""), "26/12/21");
  EXPECT_EQ(ini.ReadString("F", "MES9AccessDate", ""), "26/12/21");
}

}  // namespace
