#pragma once
// The one clock, the system's date and time formats ("yy/mm/dd", "hh:mm:ss")
// and the strict conversions that raise ConvertError.
#include <string>

namespace platform {

struct DateTime {
  int year = 1900, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// Now, or the fixed moment of $MARVOLI_NOW ("2026-12-21T09:30:00").
DateTime Now();
// A calendar day as a serial number (days since 1899-12-30), for arithmetic.
int DaySerial(const DateTime& d);
DateTime FromDaySerial(int serial);
int Today();  // DaySerial(Now())

// "yy/mm/dd" and "hh:mm:ss".
std::string FormatDate(const DateTime& d);
std::string FormatDate(int serial);
std::string FormatTime(const DateTime& t);
std::string TodayText();

// A date in the short format; a two-digit year falls into the window that ends
// 19 years after the current year; a four-digit year is taken as it stands.
// Raises ConvertError for anything that is not a valid date.
int StrToDate(const std::string& text);
// Decimal (with optional sign and blanks around) or $/0x hexadecimal; raises
// ConvertError otherwise.
long long StrToInt(const std::string& text);

// Day of the week, 0 Sunday to 6 Saturday.
int DayOfWeek(int serial);

}  // namespace platform
