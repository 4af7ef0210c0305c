// The library sub-commands of a forum block: upload, download, description
// and raw menu answers. The command list gets the answers the online menus
// need; the display list gets short readable lines.
#include "engine/captured_logs.h"
#include "engine/pad_parser.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {

using pad::From;

static const std::string& MenuPrompt() { return "  RTN_："_sj; }

// Valid only inside a forum context, where currentForum_ names the service found for the header.
std::string PadParser::LibDescFile(int library) const {
  return ForumLogBase(ini_, currentForum_) + LibLogSuffix(library) + ".LFD";
}

int PadParser::ParseLibCommand(int& cursor) {
  const std::optional<int> written = platform::DecimalNumber(From(Line(cursor), 6));
  const int library = written.value_or(0);
  if (library < 1 || library > 20) {
    Error("ERROR(%d):ライブラリ番号が範囲内にありません"_sj, cursor);
    return 0;
  }
  EmitPADLine("  *LIB " + platform::IntToStr(library), 0);
  ++cursor;
  if (Past(cursor)) {
    Error("ERROR(%d):コマンドがありません"_sj, cursor);
    return -1;
  }
  switch (Classify(cursor)) {
    case PadLineKind::Upload:
      return ParseLibUpload(cursor);
    case PadLineKind::Down:
      return ParseLibDown(cursor, library);
    case PadLineKind::Expl:
      return ParseLibExpl(cursor, library);
    case PadLineKind::Raw:
      EmitPADLine("  " + Line(cursor), 0);
      return 1;
    default:
      Error("ERROR(%d):コマンドがありません"_sj, cursor);
      return 0;
  }
}

// Reads lines in a fixed order: title, up to five search keys, description, then the file to send.
// Mode 1 lines are the answers for the online menus and mode -1 lines their readable counterparts,
// so a change to one usually needs the other.
int PadParser::ParseLibUpload(int& cursor) {
  std::string type = From(Line(cursor), 9);
  if (type.empty()) type = "TYPE:BIN PROT:BPL";
  EmitPADLine("  *UPLOAD " + type, -1);
  EmitPADLine("  *TITLE_[ライブラリアップロード]"_sj, 1);
  EmitPADLine("  #UPLOAD " + type, 1);

  ++cursor;
  // The end is tested before emptiness, since Line is empty there too and the result would be 0
  // instead of -1.
  if (Past(cursor)) {
    Error("ERROR{%d):表題がありません"_sj, cursor);
    return -1;
  }
  if (Line(cursor).empty()) {
    Error("ERROR{%d):表題がありません"_sj, cursor);
    return 0;
  }
  EmitPADLine("  TITLE:" + Line(cursor), -1);
  EmitPADLine("  #" + Line(cursor), 1);
  EmitPADLine("  #1", 1);
  EmitPADLine(MenuPrompt(), 1);

  ++cursor;
  if (Past(cursor)) {
    Error("ERROR{%d):検索キーがありません"_sj, cursor);
    return -1;
  }
  // Fewer than five keys are closed by an empty line, and the cursor rests on it. After a fifth
  // key the loop stops on the key itself, so no empty line is expected and the next line is
  // already the description.
  int keys = 0;
  while (!Line(cursor).empty()) {
    EmitPADLine("  KEY:" + Line(cursor), -1);
    EmitPADLine("  #" + Line(cursor), 1);
    EmitPADLine("  #1", 1);
    if (++keys == 5) break;  // the menu asks for no sixth key
    EmitPADLine(MenuPrompt(), 1);
    ++cursor;
    if (Past(cursor)) {
      Error("ERROR{%d):補足の本文がありません"_sj, cursor);
      return -1;
    }
  }
  if (keys < 5) EmitPADLine("  #", 1);  // the empty answer that ends the keys
  EmitPADLine("  RTN_補足説明 ( 300行まで　終了は行頭で/E)"_sj, 1);

  ++cursor;
  if (Past(cursor)) {
    Error("ERROR{%d):補足の本文がありません"_sj, cursor);
    return -1;
  }
  if (!Line(cursor).empty() && platform::FileExists(Line(cursor))) {
    EmitPADLine("  補足ファイル:"_sj + Line(cursor), -1);
    EmitPADLine("  UPLOAD:" + Line(cursor), 1);
  } else {
    --cursor;
    int r = ParseBody(cursor);
    if (r != 1) return r;
  }
  EmitPADLine("  #1", 1);
  EmitPADLine(MenuPrompt(), 1);

  ++cursor;
  if (Past(cursor)) {
    Error("ERROR(%d):アップロードするファイルがありません"_sj, cursor);
    return -1;
  }
  const std::string& path = Line(cursor);
  if (path.empty() || !platform::FileExists(path)) {
    Error("ERROR(%d):アップロードするファイルがありません"_sj, cursor);
    return 0;
  }
  EmitPADLine("  *TITLE_[ファイル "_sj + path + " のアップロード]"_sj, 1);
  EmitPADLine("  #" + path, 1);
  EmitPADLine("  FILE:" + path, -1);
  return 1;
}

// Reads a mandatory data name and an optional save name. The *LOG lines enclose the menu answers
// between them and go to the command list only.
int PadParser::ParseLibDown(int& cursor, int library) {
  EmitPADLine("  *TITLE_[ライブラリダウンロード]"_sj, 1);
  // The command word in capitals: the stepper recognises it case-sensitively.
  EmitPADLine("  *DOWN" + From(Line(cursor), 6), 0);

  ++cursor;
  if (Past(cursor)) {
    Error("ERROR(%d):データ名がありません"_sj, cursor);
    return -1;
  }
  if (Line(cursor).empty()) {
    Error("ERROR(%d):データ名がありません"_sj, cursor);
    return 0;
  }
  const std::string dataName = Line(cursor);
  EmitPADLine("  #" + dataName, 0);
  EmitPADLine("  *LOG " + LibDescFile(library), 1);
  EmitPADLine("  #1", 0);
  EmitPADLine(MenuPrompt(), 1);
  EmitPADLine("  #1", 0);
  EmitPADLine("  *LOG", 1);

  ++cursor;
  // Without a save-name line the menu still asks for one: answer it with the
  // data name, as for an empty save-name line.
  std::string saveName = Past(cursor) || Line(cursor).empty() ? dataName : Line(cursor);
  // A name containing "/" is used as written. Otherwise the folder setting is put in front as it
  // stands, with no separator added: "/dl/" and "a.lzh" give "/dl/a.lzh".
  if (saveName.find('/') == std::string::npos)
    saveName = ini_.ReadString(settingsBase_, "DownloadFileFolder", "") + saveName;
  EmitPADLine("  #" + saveName, 0);
  // The answers are complete even without a save-name line, but -1 still tells the caller that the
  // text has ended.
  return Past(cursor) ? -1 : 1;
}

int PadParser::ParseLibExpl(int& cursor, int library) {
  const std::string number = From(Line(cursor), 7);
  if (!platform::DecimalNumber(number)) {
    Error("ERROR(%d):データ番号がありません"_sj, cursor);
    return 0;
  }
  EmitPADLine("  *TITLE_[ライブラリ説明取得]"_sj, 1);
  EmitPADLine("  *LOG " + LibDescFile(library), 1);
  EmitPADLine("  " + Line(cursor), -1);
  EmitPADLine("  *DOWN " + number, 1);
  EmitPADLine(MenuPrompt(), 1);
  EmitPADLine("  #E", 1);
  EmitPADLine("  *LOG", 1);
  return 1;
}

}  // namespace engine
