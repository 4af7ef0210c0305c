/*
 * Turns a member's request to set up or release an online clipping folder into a block of command
 * lines and appends it to the reservation queue. Building and queuing are separate steps: the line
 * builders only assemble text and touch no shared state, and the Reserve functions pass their
 * result on under a title naming the user and the folder.
 */
#include "catalogue/clip_reservations.h"

#include "engine/reservation_queue.h"
#include "platform/text.h"

namespace catalogue {

std::vector<std::string> ClipSetLines(const std::string& user, const std::string& folderName, const std::string& days,
                                      const std::array<bool, 7>& sources, const std::vector<std::string>& expressions,
                                      int keywordCount) {
  std::vector<std::string> l;
  l.push_back("$USER " + user);
  l.push_back("  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「"_sj + folderName + "」設定]"_sj);
  l.push_back("  #GO CLIP");
  l.push_back("  #2");
  l.push_back("  #1");
  l.push_back("  #" + folderName);
  l.push_back("  #1");
  l.push_back("  #" + days);
  l.push_back("  #1");
  // Each chosen source is written as its number counted from 1 and a space, so sources 1 and 3
  // give "  #1 3 " with the last space kept.
  std::string src = "  #";
  for (int i = 0; i < 7; ++i)
    if (sources[i]) src += std::to_string(i + 1) + " ";
  l.push_back(src);
  l.push_back("  #");
  int n = 0;
  for (const std::string& e : expressions) {
    // The first empty expression ends the list, so {"a", "", "b"} sends "a" alone.
    if (e.empty() || n == 7) break;
    l.push_back("  #" + e);
    ++n;
  }
  // This counts keywords, not expressions: four keywords joined into one expression still get the
  // extra line, five do not.
  if (keywordCount < 5) l.push_back("  #");
  for (int i = 0; i < 3; ++i) l.push_back("  #1");
  l.push_back("  #E");
  l.push_back("");
  return l;
}

std::vector<std::string> ClipReleaseLines(const std::string& folderName, const std::string& user) {
  return {"$USER " + user,
          "  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「"_sj + folderName + "」設定解除]"_sj,
          "  #GO CLIP",
          "  #2",
          "  #3",
          "  \\ClipRelease " + folderName,
          ""};
}

void ReserveClipSet(const std::string& user, const std::string& folderName, const std::string& days,
                    const std::array<bool, 7>& sources, const std::vector<std::string>& expressions,
                    int keywordCount) {
  engine::AppendReservationBlock(user + " のｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「"_sj + folderName + "」の設定"_sj,
                                 ClipSetLines(user, folderName, days, sources, expressions, keywordCount));
}

void ReserveClipRelease(const std::string& folderName, const std::string& user) {
  engine::AppendReservationBlock(user + " のｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「"_sj + folderName + "」の設定解除"_sj,
                                 ClipReleaseLines(folderName, user));
}

}  // namespace catalogue
