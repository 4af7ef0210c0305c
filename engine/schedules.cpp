#include "engine/schedules.h"

#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace engine {

bool IsAccessDue(const std::string& schedule, const std::string& date) {
  // With no access recorded yet, a non-empty schedule is due at once, before its day count or
  // flags are looked at.
  if (date.empty()) return !schedule.empty();
  if (schedule == "A") return true;
  if (schedule.empty()) return false;
  if (schedule[0] == 'D') {
    // "D3" with a last access on 24/05/10 is due from 24/05/13 on.
    const long long days = platform::StrToInt(schedule.substr(1));
    const long long last = platform::StrToDate(date);
    // At or after midnight of the stored day plus n days.
    return platform::Today() >= last + days;
  }
  if (schedule[0] == 'W') {
    const std::size_t pos = static_cast<std::size_t>(platform::DayOfWeek(platform::Today())) + 1;
    // A flag string too short for today's weekday is not due; the date test limits a flagged day
    // to one access.
    return pos < schedule.size() && schedule[pos] == '1' && date != platform::TodayText();
  }
  return false;
}

namespace {

constexpr int kCount = 20;

// Schedule and date keys of rooms or libraries 1 to 20, in that order.
void AddKeys(std::vector<std::string>& keys, const char* prefix) {
  for (int n = 1; n <= kCount; ++n) {
    const std::string key = prefix + platform::IntToStr(n);
    keys.push_back(key + "Access");
    keys.push_back(key + "AccessDate");
  }
}

// The numbers due among the 20 schedule/date pairs from values[from].
std::vector<int> DueNumbers(const std::vector<std::optional<std::string>>& values, std::size_t from) {
  std::vector<int> due;
  for (int n = 1; n <= kCount; ++n) {
    const std::size_t at = from + 2 * static_cast<std::size_t>(n - 1);
    if (IsAccessDue(values[at].value_or(""), values[at + 1].value_or(""))) due.push_back(n);
  }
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

DueLists DueRoomsAndLibraries(platform::ProfileFile& ini, const std::string& section) {
  std::vector<std::string> keys;
  AddKeys(keys, "MES");
  AddKeys(keys, "LIB");
  // Every schedule and date at one look at the file; the rooms' dates
  // written below are none of the libraries' keys.
  const auto values = ini.ReadKeys({section}, keys);
  DueLists out;
  const std::vector<int> rooms = DueNumbers(values, 0);
  const std::string today = platform::TodayText();
  for (int n : rooms) ini.WriteString(section, "MES" + platform::IntToStr(n) + "AccessDate", today);
  out.rooms = JoinNumbers(rooms);
  out.libraries = JoinNumbers(DueNumbers(values, 2 * kCount));
  return out;
}

}  // namespace engine
