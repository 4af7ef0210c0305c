/*
 * Checks the two display lines made from a schedule code, and that an unknown code yields no
 * lines.
 */
#include "catalogue/schedule_text.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

TEST(ScheduleText, TheTwoLinesOfEachKindOfSchedule) {
  using Lines = std::pair<std::string, std::string>;
  const struct {
    std::string schedule;
    std::optional<Lines> lines;
  } cases[] = {
      {"", Lines{"巡回しない"_sj, ""}},
      {"A", Lines{"常に巡回"_sj, ""}},
      {"D7", Lines{"7日ごとに巡回"_sj, ""}},
      {"D", Lines{"日ごとに巡回"_sj, ""}},
      {"W1000001", Lines{"以下の曜日のみ巡回"_sj, "日　土　"_sj}},
      {"W0110", Lines{"以下の曜日のみ巡回"_sj, "月　火　"_sj}},  // missing positions are not set
      {"W", Lines{"以下の曜日のみ巡回"_sj, ""}},
      {"AB", std::nullopt},
      {"X", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(catalogue::ScheduleTextLines(c.schedule), c.lines) << c.schedule;
}

}  // namespace
