#pragma once
// Access schedules: "" never, "A" always, "D<n>" every n days, "W" + seven 0/1
// flags Sunday to Saturday, each with the date of the last access ("yy/mm/dd").
#include <string>

#include "platform/profile.h"

namespace engine {

// Whether a service, room or library is due now. Raises platform::ConvertError
// for a "D" schedule whose day count is not a number or a date that is not a date.
bool IsAccessDue(const std::string& schedule, const std::string& date);

// The due rooms (MES<n>Access / MES<n>AccessDate, n = 1..20) and libraries
// (LIB<n>...) of a forum's or PATIO's section in ini, each as "2,5" ("" when none);
// each due room's date becomes today, no library's. Every room is judged
// before any date is written, so a malformed room raises ConvertError with
// nothing stamped; the libraries are judged after the rooms are stamped.
struct DueLists {
  std::string rooms, libraries;
};
DueLists DueRoomsAndLibraries(platform::ProfileFile& ini, const std::string& section);

}  // namespace engine
