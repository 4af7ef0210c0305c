#pragma once
// Access schedules as the member edits them: "" never, "A" always, "D" and a
// day count, "W" and seven 0/1 flags from Sunday to Saturday; and the library
// list date beside them. No window here.
#include <array>
#include <optional>
#include <string>

namespace catalogue {

enum class ScheduleChoice { Never, Always, Days, Weekdays };

struct ScheduleView {
  ScheduleChoice choice = ScheduleChoice::Never;
  std::string days;  // the day count as stored (Days only)
  // Weekdays only: the state of each box, Sunday first; a missing flag unchecks.
  std::array<bool, 7> week{};
};

// How a stored schedule shows; nullopt for a text of no known form (the
// dialog then keeps what it showed).
std::optional<ScheduleView> ParseSchedule(const std::string& schedule);

// The schedule the dialog gives back. A day count that is not a whole decimal
// number gives nullopt.
std::optional<std::string> ComposeSchedule(ScheduleChoice choice, const std::string& dayCount,
                                           const std::array<bool, 7>& week);

// The two lines that describe a schedule in the service dialogs; nullopt for a
// text of no known form (the labels keep what they showed).
struct ScheduleLines {
  std::string first, second;
};
std::optional<ScheduleLines> ScheduleTextLines(const std::string& schedule);

// A library list date split for the three date edits: year in full, month and
// day without leading zeros; all empty for "". A text that is no date in the
// short format raises platform::ConvertError.
struct DateFields {
  std::string year, month, day;
};
DateFields SplitListDate(const std::string& date);

// The three edits read back: "" when all are empty, else the date in the short
// format; nullopt when one is empty or no number, or the day does not exist.
// A year of one or two digits falls into the century window, as a typed short
// date does.
std::optional<std::string> JoinListDate(const DateFields& fields);

}  // namespace catalogue
