#include "engine/schedules.h"

#include <vector>

#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace engine {

bool IsAccessDue(const std::string& schedule, const std::string& date) {
  if (date.empty()) return !schedule.empty();
  if (schedule == "A") return true;
  if (schedule.empty()) return false;
  if (schedule[0] == 'D') {
    const long long days = platform::StrToInt(schedule.substr(1));
    const long long last = platform::StrToDate(date);
    // At or after midnight of the stored day plus n days.
    return platform::Today() >= last + days;
  }
  if (schedule[0] == 'W') {
    const std::size_t pos = static_cast<std::size_t>(platform::DayOfWeek(platform::Today())) + 1;
    return pos < schedule.size() && schedule[pos] == '1' && date != platform::TodayText();
  }
  return false;
}

namespace {

std::vector<int> DueNumbers(const platform::ProfileFile& ini, const std::string& section, const char* prefix) {
  constexpr int kCount = 20;
  std::vector<std::string> keys;
  for (int n = 1; n <= kCount; ++n) {
    const std::string key = prefix + platform::IntToStr(n);
    keys.push_back(key + "Access");
    keys.push_back(key + "AccessDate");
  }
  // Every schedule and date at one look at the file.
  const auto values = ini.ReadKeys({section}, keys);
  std::vector<int> due;
  for (int n = 1; n <= kCount; ++n)
    if (IsAccessDue(values[2 * (n - 1)].value_or(""), values[2 * (n - 1) + 1].value_or(""))) due.push_back(n);
  return due;
}

std::string JoinNumbers(const std::vector<int>& numbers) {
  std::string out;
  for (int n : numbers) {
    if (!out.empty()) out += ',';
    out += platform::IntToStr(n);
  }
  return out;
}

}  // namespace

std::string DueMesList(const std::string& section) {
  platform::ProfileFile ini = platform::OpenSettings();
  const std::vector<int> due = DueNumbers(ini, section, "MES");
  const std::string today = platform::TodayText();
  for (int n : due) ini.WriteString(section, "MES" + platform::IntToStr(n) + "AccessDate", today);
  return JoinNumbers(due);
}

std::string DueLibList(const std::string& section) {
  platform::ProfileFile ini = platform::OpenSettings();
  return JoinNumbers(DueNumbers(ini, section, "LIB"));
}

}  // namespace engine
