#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/errors.h"
#include "platform/text.h"

namespace platform {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, as it indexes the table; StrToDate checks the month first.
int DaysIn(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : d[m - 1];
}

// Days from 1970-01-01 of a civil date (Howard Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years start in March here, which puts the leap day at the very end of the year.
  y -= m <= 2;
  // Rounds downwards: year -1 belongs to era -1, where plain division would give 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March counts as month 0 and February as 11. The fraction gives the days before the month: 0
  // for March, (153 + 2) / 5 = 31 for April.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years; 719468 moves the zero point from 0000-03-01 to
  // 1970-01-01.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

constexpr long long kSerialOf1970 = 25569;  // 1970-01-01 counted from 1899-12-30

}  // namespace

DateTime Now() {
  if (const char* fixed = std::getenv("MARVOLI_NOW"); fixed && *fixed) {
    DateTime t;
    // The date alone is enough, and missing time parts stay 0. With fewer than three numbers the
    // system clock is used.
    if (std::sscanf(fixed, "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) >= 3)
      return t;
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Ignores the time of day. 1970-01-02 gives 1 + 25569 = 25570.
int DaySerial(const DateTime& d) {
  return static_cast<int>(DaysFromCivil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) + kSerialOf1970);
}

DateTime FromDaySerial(int serial) {
  long long z = serial - kSerialOf1970 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out first, so that dividing by 365 gives the year within the era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp 0 to 9 are March to December; 10 and 11 are January and February, which belong to the next
  // calendar year, hence the m <= 2 below.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  DateTime t;
  t.year = static_cast<int>(y + (m <= 2));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  return t;
}

int Today() { return DaySerial(Now()); }

std::string FormatDate(const DateTime& d) {
  char buf[32];
  // Adding 100 keeps a negative year from printing a sign: 2026 gives 26, -1 gives 99.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", ((d.year % 100) + 100) % 100, d.month, d.day);
  return buf;
}

std::string FormatDate(int serial) { return FormatDate(FromDaySerial(serial)); }

std::string FormatTime(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

std::string TodayText() { return FormatDate(Now()); }

int StrToDate(const std::string& text) {
  auto fail = [&]() -> int { throw ConvertError("'"_sj + text + "' は正しい日付ではありません"_sj); };
  std::string s = Trim(text);
  int part[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int n = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '/') {
      if (digits[n] == 0) fail();
      if (i == s.size()) break;
      if (++n > 2) fail();
      continue;
    }
    if (s[i] < '0' || s[i] > '9' || digits[n] >= 4) fail();
    part[n] = part[n] * 10 + (s[i] - '0');
    ++digits[n];
  }
  if (n != 2) fail();
  int year = part[0];
  if (digits[0] <= 2) {
    int current = Now().year;
    int windowEnd = current + 19;
    year += (windowEnd / 100) * 100;
    if (year > windowEnd) year -= 100;
  }
  int month = part[1], day = part[2];
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) fail();
  return DaySerial(DateTime{year, month, day});
}

long long StrToInt(const std::string& text) {
  std::string s = Trim(text);
  auto fail = [&]() -> long long { throw ConvertError("'"_sj + text + "' は正しい整数値ではありません"_sj); };
  if (s.empty()) fail();
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    i = 1;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) fail();
  long long v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return fail();
    v = v * base + d;
    if (v > 2147483648LL) fail();
  }
  if (neg) v = -v;
  if (v > 2147483647LL) fail();
  return v;
}

// Serial 0 gives 13 % 7 = 6 and serial 1 gives 0, a Sunday. The extra 7 keeps days before the base
// in range: -1 gives 5.
int DayOfWeek(int serial) {
  // 1899-12-30 was a Saturday.
  return ((serial % 7) + 7 + 6) % 7;
}

}  // namespace platform
