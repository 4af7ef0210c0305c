#pragma once
// A clipping service of the catalogue: a General service whose Service is
// "クリッピングサービス", mirroring one of the member's online clipping folders
// (name, days kept, news sources, keywords joined by AND / NOT).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace catalogue {

// The fields of one clipping service as the dialog shows them. Keyword arrays
// are indexed by keyword number - 1; andJoin / notJoin of keyword 1 are unused.
struct ClipFields {
  std::string user;
  std::string folder;  // "1" .. "3" as stored ("-1" when missing)
  std::string folderName;
  std::string logFile;
  std::string days = "7";
  std::array<std::string, 7> keywords;
  std::array<bool, 7> andJoin{};
  std::array<bool, 7> notJoin{};
  std::array<bool, 7> papers{true, true, true, true, true, true, true};
  std::string access = "A";
  bool operator==(const ClipFields&) const = default;
};

// The fields of [section]; a missing key gives the dialog's default.
ClipFields ReadClipFields(const platform::ProfileFile& ini, const std::string& section);

// The [NIFObject] index of the last entry whose User is user and whose
// NIFTYFolder (as text) is folder, -1 when none.
int FindClipService(const platform::ProfileFile& ini, const std::string& user, const std::string& folder);

// Whether the bytes at the odd positions (1, 3, 5, ...) are all 0x80 or above,
// the dialog's test that a keyword holds full-width characters only.
bool IsFullWidthKeyword(const std::string& text);

// The keyword rows of the dialog: the text of each row, whether its box is
// checked (the keyword starts a new expression) and its AND / NOT radios.
struct ClipKeywordRows {
  std::array<std::string, 7> keywords;
  std::array<bool, 7> startsNew{};
  std::array<bool, 7> andJoin{};
  std::array<bool, 7> notJoin{};
};

struct ClipExpressions {
  std::vector<std::string> expressions;  // 1 to 7; a row without a keyword leaves its expression empty
  int keywordCount = 0;
};

// Keywords joined by "," (AND) or " NOT " (NOT); a checked box starts the next expression.
ClipExpressions BuildClipExpressions(const ClipKeywordRows& rows);

// The expressions that are sent: in order, up to the first empty one.
std::vector<std::string> SentExpressions(const std::vector<std::string>& expressions);

// What OK checks and stores.
struct ClipInput {
  std::string name;  // the service name
  std::string user;
  int folder = 0;  // 1 to 3, 0 when no folder is chosen
  std::string logFile;
  std::string folderName;
  std::string days;
  ClipKeywordRows rows;
  std::array<bool, 7> papers{};
};

enum class ClipCheck { None, User, Folder, LogFile, FolderName, FolderNameLength, Days, FirstKeyword,
                       KeywordLength, KeywordShort, Papers, ExpressionLength, ServiceName, SameName };

struct ClipRefusal {
  ClipCheck check = ClipCheck::None;
  std::string message;
};

// The checks of OK in their order; the first that fails, or nullopt.
// index: the [NIFObject] index of the record being edited, -1 for a new one.
std::optional<ClipRefusal> CheckClipInput(const platform::ProfileFile& ini, const ClipInput& in, int index);

// Stores the record: appends a new one (index -1) or moves the one at index
// to in.name, keeping its other keys (read marks, access date) but not the
// keywords that were cleared, and renaming it in the round lists; then gives
// every clipping service of the member the schedule. One replace of the file.
void SaveClipService(platform::ProfileFile& ini, const ClipInput& in, int index, const std::string& schedule);

// The online folder name stored in the record at index ("" when none).
std::string StoredClipFolderName(const platform::ProfileFile& ini, int index);

// The log file name proposed for a member's folder: "U" + user index + "CLIP" + folder.
std::string ProposedClipLogFile(int userIndex, const std::string& folder);

}  // namespace catalogue
