/*
 * Exercises the conversions between the stored access schedule text, the dialog's choice, day
 * count and weekday boxes, and the lines shown to the user. Parsing reads stored text leniently,
 * while composing checks typed input before it becomes text again, so the two directions are
 * tested with different tables. The last test covers the dates of the list, which are split into
 * year, month and day fields and joined back. Text that is not a schedule and fields that make no
 * date give an empty optional, whereas splitting a malformed date throws.
 */
#include "catalogue/access_schedule.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

using catalogue::ScheduleChoice;

// The first letter selects the form, and Never and Always must be the whole text: "A" is known but
// "AB" is not. After D the rest is kept unchecked, so "Dx7" still reaches the dialog as "x7".
TEST(AccessSchedule, StoredTextsShowAsTheirChoice) {
  struct Case {
    std::string text;
    bool known;
    ScheduleChoice choice;
    std::string days;
    std::string week;  // the seven boxes as 0/1
  } cases[] = {
      {"", true, ScheduleChoice::Never, "", "0000000"},
      {"A", true, ScheduleChoice::Always, "", "0000000"},
      {"D3", true, ScheduleChoice::Days, "3", "0000000"},
      {"D", true, ScheduleChoice::Days, "", "0000000"},
      {"Dx7", true, ScheduleChoice::Days, "x7", "0000000"},  // as stored
      {"W0100010", true, ScheduleChoice::Weekdays, "", "0100010"},
      {"W11", true, ScheduleChoice::Weekdays, "", "1100000"},  // missing flags uncheck
      {"W2x11111", true, ScheduleChoice::Weekdays, "", "0011111"},
      {"AB", false, ScheduleChoice::Never, "", ""},
      {"a", false, ScheduleChoice::Never, "", ""},
      {"X", false, ScheduleChoice::Never, "", ""},
  };
  for (const Case& c : cases) {
    const auto v = catalogue::ParseSchedule(c.text);
    ASSERT_EQ(v.has_value(), c.known) << c.text;
    // Unknown texts have no value to look into, so their remaining columns are placeholders.
    if (!v) continue;
    EXPECT_EQ(v->choice, c.choice) << c.text;
    EXPECT_EQ(v->days, c.days) << c.text;
    std::string week;
    // Only the character 1 checks a box. In "W2x11111" the 2 and the x leave the first two boxes
    // clear, giving 0011111.
    for (bool b : v->week) week += b ? '1' : '0';
    EXPECT_EQ(week, c.week) << c.text;
  }
}

TEST(AccessSchedule, DayCountsAreWholeDecimalNumbers) {
  const std::array<bool, 7> none{};
  struct Case {
    std::string typed;
    std::optional<std::string> result;
  } cases[] = {{"3", "D3"}, {"007", "D7"}, {"-2", "D-2"}, {"0", "D0"}, {" 12 ", "D12"},
               {"", std::nullopt}, {"1.5", std::nullopt}, {"x", std::nullopt}, {"$10", std::nullopt},
               {"-", std::nullopt}};
  // The number is rewritten rather than copied: "007" becomes D7 and " 12 " loses its blanks. Zero
  // and negative counts pass, since only the form of the number is tested.
  for (const Case& c : cases)
    EXPECT_EQ(catalogue::ComposeSchedule(ScheduleChoice::Days, c.typed, none), c.result) << c.typed;
  // The typed day count matters only for the Days choice, so "junk" does not spoil the other ones.
  EXPECT_EQ(catalogue::ComposeSchedule(ScheduleChoice::Weekdays, "junk", {true, false, false, false, false, false, true}),
            "W1000001");
  EXPECT_EQ(catalogue::ComposeSchedule(ScheduleChoice::Never, "junk", none), "");
  EXPECT_EQ(catalogue::ComposeSchedule(ScheduleChoice::Always, "", none), "A");
}

TEST(AccessSchedule, TextLinesOfEachForm) {
  struct Case {
    std::string schedule;
    std::optional<std::pair<std::string, std::string>> lines;
  } cases[] = {
      {"", std::pair{"巡回しない"_sj, std::string()}},
      {"A", std::pair{"常に巡回"_sj, std::string()}},
      {"D7", std::pair{"7日ごとに巡回"_sj, std::string()}},
      {"W1000001", std::pair{"以下の曜日のみ巡回"_sj, "日　土　"_sj}},
      {"W0111110", std::pair{"以下の曜日のみ巡回"_sj, "月　火　水　木　金　"_sj}},
      {"W", std::pair{"以下の曜日のみ巡回"_sj, std::string()}},
      {"AB", std::nullopt},
      {"X", std::nullopt},
  };
  // The first flag is Sunday and the last is Saturday. Each day name is followed by a full-width
  // space, the last one too, and "W" without flags keeps its heading with an empty second line.
  for (const Case& c : cases) {
    const auto l = catalogue::ScheduleTextLines(c.schedule);
    ASSERT_EQ(l.has_value(), c.lines.has_value()) << c.schedule;
    if (!l) continue;
    EXPECT_EQ(l->first, c.lines->first) << c.schedule;
    EXPECT_EQ(l->second, c.lines->second) << c.schedule;
  }
}

TEST(AccessSchedule, ListDatesSplitAndJoinThroughTheShortFormat) {
  testing_support::TempEnv env;  // the clock stands in 2026: 00-45 are 20xx, 46-99 19xx
  auto f = catalogue::SplitListDate("96/02/09");
  EXPECT_EQ(f.year, "1996");
  EXPECT_EQ(f.month, "2");
  EXPECT_EQ(f.day, "9");
  // An empty date is a valid state with three empty fields, not a conversion error.
  f = catalogue::SplitListDate("");
  EXPECT_TRUE(f.year.empty() && f.month.empty() && f.day.empty());
  for (const char* bad : {"96-02-09", "96/02/30", "yesterday"})
    EXPECT_THROW(catalogue::SplitListDate(bad), platform::ConvertError) << bad;

  struct Case {
    catalogue::DateFields typed;
    std::optional<std::string> date;
  } cases[] = {
      {{"1996", "2", "9"}, "96/02/09"},
      {{"", "", ""}, ""},
      {{"96", "2", "9"}, "96/02/09"},    // two digits: the century window
      {{"45", "12", "31"}, "45/12/31"},  // 2045
      {{"2026", "12", "21"}, "26/12/21"},
      {{"1996", "2", "30"}, std::nullopt},
      {{"1996", "", "9"}, std::nullopt},
      {{"1996", "13", "1"}, std::nullopt},
      {{"1996", "2", "x"}, std::nullopt},
      {{"-1996", "2", "9"}, std::nullopt},
      {{"2000", "2", "29"}, "00/02/29"},
      {{"1900", "2", "29"}, std::nullopt},
  };
  // Either all three fields are empty or all must form a real calendar day: 29 February passes for
  // 2000 but not for 1900. Unlike the split, a refusal here is a missing value, not an exception.
  for (const Case& c : cases)
    EXPECT_EQ(catalogue::JoinListDate(c.typed), c.date) << c.typed.year << "/" << c.typed.month << "/" << c.typed.day;
}

}  // namespace
