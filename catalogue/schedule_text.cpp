/*
 * Matches the whole text first, then its leading letter; "D3" becomes an every-3-days line.
 */
#include "catalogue/schedule_text.h"

#include "platform/text.h"

namespace catalogue {

std::optional<std::pair<std::string, std::string>> ScheduleTextLines(const std::string& schedule) {
  if (schedule.empty()) return std::make_pair("巡回しない"_sj, std::string());
  if (schedule == "A") return std::make_pair("常に巡回"_sj, std::string());
  if (schedule[0] == 'D') return std::make_pair(schedule.substr(1) + "日ごとに巡回"_sj, std::string());
  if (schedule[0] == 'W') {
    static const std::string days[7] = {"日　"_sj, "月　"_sj, "火　"_sj, "水　"_sj, "木　"_sj, "金　"_sj, "土　"_sj};
    std::string lower;
    // Flags run from Sunday to Saturday, and missing ones count as off: "W0100010" lists Monday
    // and Friday.
    for (size_t i = 0; i < 7; ++i)
      if (schedule.size() > i + 1 && schedule[i + 1] == '1') lower += days[i];
    return std::make_pair("以下の曜日のみ巡回"_sj, lower);
  }
  return std::nullopt;
}

}  // namespace catalogue
