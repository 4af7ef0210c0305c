#pragma once
// The two clipping jobs of the reservation queue: setting up one online
// clipping folder and releasing one.
#include <array>
#include <string>
#include <vector>

namespace catalogue {

// Queues the set-up of the folder `folderName` for `user`: days as typed, the
// seven news sources (sources[0] is source 1), the search expressions in order
// up to the first empty one (at most 7), and the number of keywords the member
// filled in (below 5 adds one empty "  #" line, as the service's form asks).
void ReserveClipSet(const std::string& user, const std::string& folderName, const std::string& days,
                    const std::array<bool, 7>& sources, const std::vector<std::string>& expressions,
                    int keywordCount);

// Queues the release of the online folder `folderName` of `user`.
void ReserveClipRelease(const std::string& folderName, const std::string& user);

// The command lines of each job, as queued (the last one empty).
std::vector<std::string> ClipSetLines(const std::string& user, const std::string& folderName, const std::string& days,
                                      const std::array<bool, 7>& sources, const std::vector<std::string>& expressions,
                                      int keywordCount);
std::vector<std::string> ClipReleaseLines(const std::string& folderName, const std::string& user);

}  // namespace catalogue
