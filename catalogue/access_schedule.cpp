#include "catalogue/access_schedule.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace catalogue {

std::optional<ScheduleView> ParseSchedule(const std::string& schedule) {
  ScheduleView v;
  if (schedule.empty()) return v;
  if (schedule == "A") {
    v.choice = ScheduleChoice::Always;
    return v;
  }
  if (schedule[0] == 'D') {
    v.choice = ScheduleChoice::Days;
    v.days = schedule.substr(1);
    return v;
  }
  if (schedule[0] == 'W') {
    v.choice = ScheduleChoice::Weekdays;
    for (std::size_t i = 0; i < 7; ++i) v.week[i] = i + 1 < schedule.size() && schedule[i + 1] == '1';
    return v;
  }
  return std::nullopt;
}


std::optional<std::string> ComposeSchedule(ScheduleChoice choice, const std::string& dayCount,
                                           const std::array<bool, 7>& week) {
  switch (choice) {
    case ScheduleChoice::Never: return std::string();
    case ScheduleChoice::Always: return std::string("A");
    case ScheduleChoice::Days: {
      const std::optional<long long> n = platform::SignedDecimalNumber(dayCount);
      if (!n) return std::nullopt;
      return "D" + platform::IntToStr(*n);
    }
    case ScheduleChoice::Weekdays: {
      std::string s = "W";
      for (bool b : week) s += b ? '1' : '0';
      return s;
    }
  }
  return std::nullopt;
}

std::optional<ScheduleLines> ScheduleTextLines(const std::string& schedule) {
  if (schedule.empty()) return ScheduleLines{"巡回しない"_sj, ""};
  if (schedule == "A") return ScheduleLines{"常に巡回"_sj, ""};
  if (schedule[0] == 'D') return ScheduleLines{schedule.substr(1) + "日ごとに巡回"_sj, ""};
  if (schedule[0] == 'W') {
    const std::string* const days[7] = {&"日　"_sj, &"月　"_sj, &"火　"_sj, &"水　"_sj,
                                        &"木　"_sj, &"金　"_sj, &"土　"_sj};
    ScheduleLines lines{"以下の曜日のみ巡回"_sj, ""};
    for (std::size_t i = 0; i < 7; ++i)
      if (i + 1 < schedule.size() && schedule[i + 1] == '1') lines.second += *days[i];
    return lines;
  }
  return std::nullopt;
}

DateFields SplitListDate(const std::string& date) {
  if (date.empty()) return {};
  const platform::DateTime d = platform::FromDaySerial(platform::StrToDate(date));
  return {platform::IntToStr(d.year), platform::IntToStr(d.month), platform::IntToStr(d.day)};
}

std::optional<std::string> JoinListDate(const DateFields& f) {
  if (f.year.empty() && f.month.empty() && f.day.empty()) return std::string();
  const std::optional<long long> y = platform::SignedDecimalNumber(f.year);
  const std::optional<long long> m = platform::SignedDecimalNumber(f.month);
  const std::optional<long long> d = platform::SignedDecimalNumber(f.day);
  if (!y || !m || !d || *y < 0 || *y > 9999 || *m < 0 || *m > 99 || *d < 0 || *d > 99) return std::nullopt;
  // Two typed digits or fewer read through the century window; more are the year itself.
  std::string digits = platform::Trim(f.year);
  if (digits[0] == '+' || digits[0] == '-') digits.erase(0, 1);
  char text[32];
  std::snprintf(text, sizeof text, digits.size() <= 2 ? "%lld/%lld/%lld" : "%04lld/%lld/%lld", *y, *m, *d);
  try {
    return platform::FormatDate(platform::StrToDate(text));
  } catch (const platform::ConvertError&) {
    return std::nullopt;
  }
}

}  // namespace catalogue
