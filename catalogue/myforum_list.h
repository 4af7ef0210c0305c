#pragma once
// The member's captured list of joined forums (LogFileFolder + ID + ".mfm").
#include <string>
#include <vector>

namespace catalogue {

// The hint shown when the member's list has not been fetched yet.
const std::string& MyForumMissingHint();  // "MyForum取得予約をしてから巡回してください"

// The rows for the MyForum picker: the MyForumEntry of every list line, from
// the first line that begins with "1" up to (not with) the first line that
// begins with "表示終了", or to the end of the file. When the file is missing:
// "" and the hint. Raises platform::Error for a member ID that cannot be part
// of a file name.
std::vector<std::string> LoadMyForumList(const std::string& memberId);

// The same over lines already read.
std::vector<std::string> MyForumEntries(const std::vector<std::string>& lines);

}  // namespace catalogue
