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
// file error; a listing cut short, a user not in [IDList] or a folder name that
// cannot name a service changes nothing. No other member's service and no
// service of another kind is touched: a folder whose "クリップ_" name another
// section holds takes the first free "クリップ_<folder>(2)", "(3)", ... A folder
// that one of the member's services already mirrored (same online name) keeps
// that service's log name, so its captured articles stay its own; a new folder
// gets the first of "U<u>CLIP<k>", "U<u>CLIP<k>_2", ... that no service names
// and no file in the log folder has. The settings file is replaced once, before
// the listing is deleted.
struct ClipImportResult {
  bool imported = false;
  std::string why;  // when nothing changed: the warning that says why
};
ClipImportResult ImportClipLog(const std::string& user);

}  // namespace catalogue
