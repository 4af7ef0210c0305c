// The mail block (a TO:/SUB: header in either order and a body, or a mail
// file that begins with such a header) and the binary-mail block.
#include "engine/pad_parser.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {

using pad::From;

// Checks two header lines in lines, which may be the PAD itself or a mail file. It returns 1 with
// the cursor on the second header, 0 when there is no proper pair, and -1 when the lines end early
// or one is too long. With report false it emits no header lines and no missing-header errors.
int PadParser::ParseMailHeader(int& cursor, const std::vector<std::string>& lines, bool report) {
  const int count = static_cast<int>(lines.size());
  if (cursor < 0 || cursor >= count) return 0;
  const char* second;
  if (pad::StartsWithIgnoreCase(lines[cursor], "SUB:"))
    second = "TO:";
  else if (pad::StartsWithIgnoreCase(lines[cursor], "TO:"))
    second = "SUB:";
  else
    return 0;
  const int first = cursor;
  ++cursor;
  if (cursor >= count) {
    if (report) ErrorWithWord("ERROR(%d):\"%s\"がありません"_sj, cursor, second);
    return -1;
  }
  if (!pad::StartsWithIgnoreCase(lines[cursor], second)) {
    if (report) ErrorWithWord("ERROR(%d):\"%s\"がありません"_sj, cursor, second);
    // Restores the entry position, because on 0 ParseMailBlock tries that same line as a file
    // path.
    --cursor;
    return 0;
  }
  if (report) {
    // An awaited "SUB:" means that TO: came first. The output is put into TO:, SUB: order
    // whichever way the member wrote them.
    const bool toFirst = second[0] == 'S';
    const std::string& to = lines[toFirst ? first : cursor];
    const std::string& sub = lines[toFirst ? cursor : first];
    EmitPADLine("  TO:" + From(to, 4), 0);
    EmitPADLine("  SUB:" + From(sub, 5), 0);
  }
  // Checked to the end of the lines, past the mail's own body.
  for (int i = cursor; i < count; ++i) {
    if (lines[i].size() > 80) {
      Error("ERROR(%d):本文は半角80文字以下で改行を入れてください"_sj, cursor);
      return -1;
    }
  }
  return 1;
}

int PadParser::ParseMailBlock(int& cursor) {
  if (!NextLineExists(cursor)) {
    Error("ERROR(%d):メールの内容が不備です"_sj, cursor);
    return -1;
  }
  int rc = ParseMailHeader(cursor, text_, true);
  // The second header line plays the part of the title line, so the body begins right after it.
  if (rc == 1) return ParseBody(cursor);
  if (rc == -1) {
    Error("ERROR(%d):メールの内容が不備です"_sj, cursor);
    return -1;
  }
  const std::string& path = Line(cursor);
  if (!path.empty() && platform::FileExists(path)) {
    EmitPADLine("  UPLOAD:" + path, 0);
    // Cleared first so that a failed read leaves no lines from an earlier mail file; the header
    // check then returns 0 and the file is reported.
    memo2_.clear();
    if (auto lines = platform::ReadLines(path)) memo2_ = std::move(*lines);
    int fileCursor = 0;
    if (ParseMailHeader(fileCursor, memo2_, false) == 1) return 1;
    EmitPADLine("ERROR(" + path + ":" + platform::IntToStr(cursor + 1) + ")", 0);
    EmitPADLine("  :アップロードファイルの不備です"_sj, 0);
    return 0;
  }
  Error("ERROR(%d):メールの内容が不備です"_sj, cursor);
  return 0;
}

// Takes *UPLOAD, a file path, a title and then recipient IDs, one per line, up to an empty line.
// Only the *UPLOAD line is sought with Classify; the others must follow directly.
int PadParser::ParseBinaryMailBlock(int& cursor) {
  if (!NextLineExists(cursor)) {
    Error("ERROR(%d):\"*UPLOAD\"がありません"_sj, cursor);
    return -1;
  }
  if (Classify(cursor) != PadLineKind::Upload) {
    Error("ERROR(%d):\"*UPLOAD\"がありません"_sj, cursor);
    return 0;
  }
  EmitPADLine("  #UPLOAD " + From(Line(cursor), 9), 0);

  if (!NextLineExists(cursor)) {
    Error("ERROR(%d):アップロードファイルがありません"_sj, cursor);
    return -1;
  }
  if (Line(cursor).empty() || !platform::FileExists(Line(cursor))) {
    Error("ERROR(%d):アップロードファイルがありません"_sj, cursor);
    return 0;
  }
  EmitPADLine("  #" + Line(cursor), 0);

  if (!NextLineExists(cursor)) {
    Error("ERROR(%d):題名がありません"_sj, cursor);
    return -1;
  }
  EmitPADLine("  #" + Line(cursor), 0);
  EmitPADLine("  #1", 0);

  // The flag only chooses the error text: running out before any recipient means a missing ID,
  // later it means the closing empty line is missing.
  for (bool firstRecipient = true;; firstRecipient = false) {
    if (!NextLineExists(cursor)) {
      Error(firstRecipient ? "ERROR(%d):送り先IDがありません"_sj : "ERROR(%d):改行が必要です"_sj, cursor);
      return -1;
    }
    if (Line(cursor).empty()) {
      EmitPADLine("  #", 0);
      EmitPADLine("  #1", 0);
      return 1;
    }
    std::string id = Line(cursor);
    TrimTrailingBlanks(id);
    if (!IsMemberId(id)) {
      Error("ERROR(%d):送り先IDが不適切です"_sj, cursor);
      return 0;
    }
    EmitPADLine("  #" + id, 0);
    EmitPADLine("  #1", 0);
  }
}

}  // namespace engine
