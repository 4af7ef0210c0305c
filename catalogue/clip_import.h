#pragma once
// The clipping-list import: the member's clipping services are replaced by the
// folders of the captured folder list "CLIP.LOG" in the log folder.
#include <string>
#include <vector>

namespace catalogue {

struct ClipFolder {
  std::string name;
  int days = 0;
  bool papers[7] = {};
  // keywords[0] is Key1; joins[i] for keyword i + 1: '-' NOT, ' ' AND, other: a new expression.
  std::vector<std::string> keywords;
  std::vector<char> joins;
};

// Every folder block of the listing; false when the listing is cut short (a
// folder without its days line, keyword head or end mark, or days that are no
// number).
bool ParseClipLog(const std::vector<std::string>& lines, std::vector<ClipFolder>& folders);

// Replaces user's clipping services by the listed folders and deletes the file.
// The whole listing is read before anything changes: a missing file raises the
// file error, a listing cut short or a user not in [IDList] changes nothing.
// Returns true when the services were replaced.
bool ImportClipLog(const std::string& user);

}  // namespace catalogue
