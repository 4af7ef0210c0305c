#pragma once
// The two lines in which the service dialogs show an access schedule.
#include <optional>
#include <string>
#include <utility>

namespace catalogue {

// The upper and lower line for a schedule ("", "A", "D<n>", "W<flags>");
// nullopt for any other text, which leaves the lines as they were.
std::optional<std::pair<std::string, std::string>> ScheduleTextLines(const std::string& schedule);

}  // namespace catalogue
