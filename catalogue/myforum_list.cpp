#include "catalogue/myforum_list.h"

#include "engine/captured_log_readers.h"
#include "engine/captured_logs.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {

const std::string& MyForumMissingHint() { return "MyForum取得予約をしてから巡回してください"_sj; }

std::vector<std::string> MyForumEntries(const std::vector<std::string>& lines) {
  const std::string& stop = "表示終了"_sj;
  std::vector<std::string> entries;
  bool inList = false;
  // Every line counts, the file's last one too: a list without its closing
  // line still ends with its last entry.
  for (const std::string& line : lines) {
    if (!inList) {
      if (line.empty() || line[0] != '1') continue;
      inList = true;
    }
    if (line.compare(0, stop.size(), stop) == 0) break;
    entries.push_back(engine::MyForumEntryOf(line));
  }
  return entries;
}

std::vector<std::string> LoadMyForumList(const std::string& memberId) {
  const platform::ProfileFile ini = platform::OpenSettings();
  const auto lines = engine::ReadCapturedLines(engine::MyForumFile(ini, memberId));
  if (!lines) return {"", MyForumMissingHint()};
  return MyForumEntries(*lines);
}

}  // namespace catalogue
