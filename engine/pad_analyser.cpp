// The PAD analyser's top level: forum and PATIO contexts, conference-room
// commands, titles and bodies, and the catalogue checks.
#include "engine/pad_analyser.h"

#include <cstdio>

#include "engine/catalog.h"
#include "engine/pad_parser.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {

using pad::From;

// text_ is a reference to the caller's lines, so they must outlive the parser, and Classify
// shortens command lines in them.
PadParser::PadParser(const std::string& settingsBase, std::vector<std::string>& text)
    : settingsBase_(settingsBase), ini_(settingsBase + ".INI"), text_(text) {}

// Any cursor outside the text gives a static empty string, so callers may read before testing
// Past. An empty result therefore does not tell a blank line from the end of the text.
const std::string& PadParser::Line(int cursor) const {
  static const std::string kNone;
  return cursor >= 0 && cursor < Count() ? text_[cursor] : kNone;
}

// Mode 0 passes both tests and so reaches both lists.
void PadParser::EmitPADLine(const std::string& text, int mode) {
  if (mode >= 0) out_.commandLines.push_back(text);
  if (mode <= 0) out_.displayLines.push_back(text);
}

void PadParser::Error(const std::string& format, int cursor) { ErrorWithWord(format, cursor, std::string()); }

void PadParser::ErrorWithWord(const std::string& format, int cursor, const std::string& word) {
  // The texts hold "%d" once and at most one "%s"; neither byte pair can be
  // part of a double-byte character here, since '%' is never a lead byte.
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
      out += platform::IntToStr(cursor + 1);
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      out += word;
      ++i;
    } else {
      out += format[i];
    }
  }
  EmitPADLine(out, 0);
}

bool PadParser::NextLineExists(int& cursor) {
  ++cursor;
  return cursor < Count();
}

// GO word as the forum row takes it, with its leading blanks kept.
static std::string GoWordAsWritten(const std::string& line) {
  // The short form keeps its F as part of the word: "*FABC" from byte 2 and "*GO FABC" from byte 5
  // both give "FABC".
  return line.size() >= 2 && (line[1] == 'F' || line[1] == 'f') ? From(line, 2) : From(line, 5);
}

// The first call fills catalogue_ and later ones only scan it. When two services of a kind share
// an Id, the earlier in display order is returned.
std::string PadParser::FindById(const std::string& kind, const std::string& id, bool ignoreCase) {
  if (!catalogueRead_) {
    for (const std::string& name : AllServices(ini_))
      catalogue_.push_back({ini_.ReadString(name, "Kind", ""), name, ini_.ReadString(name, "Id", "")});
    catalogueRead_ = true;
  }
  for (const Service& s : catalogue_)
    if (s.kind == kind && (ignoreCase ? platform::EqualsIgnoreCase(s.id, id) : s.id == id)) return s.name;
  return std::string();
}

// currentForum_ changes only on a match. LibDescFile builds its path from it, so this must succeed
// before ParseContext handles a library command.
bool PadParser::FindForumById(int cursor) {
  std::string name = FindById(kKindForum, GoWordAsWritten(Line(cursor)), true);
  if (name.empty()) return false;
  currentForum_ = name;
  return true;
}

bool PadParser::FindPatioById(int cursor) {
  std::string name = FindById(kKindPatio, From(Line(cursor), 8), true);
  if (name.empty()) return false;
  currentForum_ = name;
  return true;
}

// Host IDs are compared with case, unlike forum and PATIO words, and currentForum_ is left alone.
bool PadParser::FindHPById(const std::string& hostId) { return !FindById(kKindHP, hostId, false).empty(); }

// Top level of the analysis. Each block routine advances the shared cursor and puts its own errors
// into the lists, so its return code is not needed here. An unregistered service is reported and
// the analysis goes on, while a malformed ID, an invalid command or an unsupported one ends it.
void PadParser::ParsePAD() {
  out_ = PadAnalysis();
  int cursor = 0;
  while (cursor < Count()) {
    // Classify moves the cursor over lines that begin with neither "*" nor "#", so free text
    // between blocks is passed over.
    PadLineKind kind = Classify(cursor);
    switch (kind) {
      case PadLineKind::Forum:
        if (FindForumById(cursor)) {
          EmitPADLine("*GO " + pad::TrimLeadingBlanks(GoWordAsWritten(Line(cursor))), 0);
          ParseContext(cursor, true);
        } else {
          Error("ERROR(%d):このフォーラムは登録されていません"_sj, cursor);
        }
        break;
      case PadLineKind::Patio:
        if (FindPatioById(cursor)) {
          EmitPADLine("*PATIO " + pad::TrimLeadingBlanks(From(Line(cursor), 8)), 0);
          ParseContext(cursor, false);
        } else {
          Error("ERROR(%d):このパティオは登録されていません"_sj, cursor);
        }
        break;
      case PadLineKind::Mail:
        EmitPADLine("*MAIL", 0);
        ParseMailBlock(cursor);
        break;
      case PadLineKind::BMail:
        EmitPADLine("#GO MAIL", 0);
        ParseBinaryMailBlock(cursor);
        break;
      case PadLineKind::HP: {
        std::string hostId = From(Line(cursor), 5);
        TrimTrailingBlanks(hostId);
        if (!IsMemberId(hostId)) {
          Error("ERROR(%d):\"*HP\"の後ろのIDがないか不適切です"_sj, cursor);
          return;
        }
        EmitPADLine("*HP " + hostId, 0);
        if (FindHPById(hostId))
          ParseHPWrite(cursor);
        else
          Error("ERROR(%d):このHPは登録されていません"_sj, cursor);
        break;
      }
      case PadLineKind::Prof: {
        std::string memberId = From(Line(cursor), 7);
        TrimTrailingBlanks(memberId);
        if (!IsMemberId(memberId)) {
          Error("ERROR(%d):\"*PROF\"の後ろのIDがないか不適切です"_sj, cursor);
          return;
        }
        EmitPADLine("*PROF " + memberId, 0);
        // The session stores the fetched profiles there.
        platform::ForceDirectories(ini_.ReadString(settingsBase_, "LogFileFolder", "") + "PROFILE/");
        break;
      }
      case PadLineKind::Raw:
        EmitPADLine(Line(cursor), 0);
        break;
      case PadLineKind::Invalid:
        Error("ERROR(%d):\"コマンドが不適切です"_sj, cursor);
        return;
      case PadLineKind::Unsupported:
        Error("ERROR(%d):\"そのコマンドには未対応です"_sj, cursor);
        return;
      default:  // End, and sub-commands outside their block
        break;
    }
    // Blocks stop on their last line, hence this step. After End the cursor goes one beyond the
    // count, which the loop test allows for.
    ++cursor;
  }
}

// Handles the room, library and raw lines under one forum or PATIO header until another kind of
// command appears. With forum false a *LIB line also ends the context, and the top level then
// passes over it without output.
void PadParser::ParseContext(int& cursor, bool forum) {
  ++cursor;
  if (Past(cursor)) return;
  int r = 1;
  do {
    PadLineKind kind = Classify(cursor);
    if (kind == PadLineKind::Mes) {
      r = ParseMesCommand(cursor);
    } else if (forum && kind == PadLineKind::Lib) {
      r = ParseLibCommand(cursor);
    } else if (kind == PadLineKind::Raw) {
      EmitPADLine("  " + Line(cursor), 0);
      r = 1;
    } else {
      // ParsePAD adds one after this returns. With *MAIL at index 7 the cursor goes back to 6 and
      // the step brings it to 7 again; without this the command would be skipped.
      --cursor;  // the top level classifies that line again
      return;
    }
    ++cursor;
    if (Past(cursor)) return;
  } while (r == 1);
}

static const std::string& BodyPrompt() { return "  RTN_本文（300 行まで　終了は行頭で/E）"_sj; }

int PadParser::ParseMesCommand(int& cursor) {
  const int room = platform::DecimalNumber(From(Line(cursor), 6)).value_or(0);
  if (room < 1 || room > 20) {
    Error("ERROR(%d):会議室番号が範囲内にありません"_sj, cursor);
    return 0;
  }
  EmitPADLine("  *MES " + platform::IntToStr(room), 0);
  ++cursor;
  if (Past(cursor)) {
    Error("ERROR(%d):コマンドがありません"_sj, cursor);
    return -1;
  }
  switch (Classify(cursor)) {
    case PadLineKind::Say:
      EmitPADLine("  *SAY", 0);
      EmitPADLine(BodyPrompt(), 1);
      ++cursor;
      if (Past(cursor)) {
        Error("ERROR{%d):本文がありません"_sj, cursor);
        return -1;
      }
      return ParseTitleLine(cursor);
    case PadLineKind::Re: {
      std::string written = From(Line(cursor), 5);
      // The block is analysed on after this error; the session never runs on it.
      std::string shown = written;
      if (const std::optional<int> number = platform::DecimalNumber(written))
        shown = platform::IntToStr(*number);
      else
        Error("ERROR(%d):コメント先番号が範囲内にありません"_sj, cursor);
      EmitPADLine("  *RE " + shown, 0);
      EmitPADLine(BodyPrompt(), 1);
      ++cursor;
      if (Past(cursor)) {
        Error("ERROR(%d):本文がありません"_sj, cursor);
        return -1;
      }
      return ParseTitleLine(cursor);
    }
    case PadLineKind::Down:
      EmitPADLine("  *DOWN " + From(Line(cursor), 7), 0);
      return 1;
    case PadLineKind::Raw:
      EmitPADLine("  " + Line(cursor), 0);
      return 1;
    default:
      Error("ERROR(%d):コマンドがないか不適切です"_sj, cursor);
      return 0;
  }
}

// Accepts either a SUB: line, which must be followed by a body, or the path of an existing file,
// which stands for title and body together. SUB: is tested first, so such a line is never looked
// up as a file.
int PadParser::ParseTitleLine(int& cursor) {
  const std::string& line = Line(cursor);
  if (pad::StartsWithIgnoreCase(line, "SUB:")) {
    EmitPADLine("  SUB:" + From(line, 5), 0);
    return ParseBody(cursor);
  }
  if (!line.empty() && platform::FileExists(line)) {
    EmitPADLine("  UPLOAD:" + line, 0);  // the stepper sends that file as the message
    return 1;
  }
  Error("ERROR(%d):題名が必要です"_sj, cursor);
  return 0;
}

int PadParser::ParseBody(int& cursor) {
  const int title = cursor;
  for (;;) {
    ++cursor;
    const BodyLine kind = ClassifyBodyLine(Line(cursor));
    if (kind == BodyLine::TooLong) {
      Error("ERROR(%d):本文は半角80桁以下で改行を入れてください"_sj, cursor);
      return -1;
    }
    if (Past(cursor)) {
      Error("ERROR(%d):/POSTがありません"_sj, cursor);
      return -1;
    }
    if (kind == BodyLine::Command) {
      Error("ERROR(%d):本文の途中で新たなコマンドが検出されました"_sj, cursor);
      return 0;
    }
    if (kind == BodyLine::End) {
      // The stepper reads the two numbers from four fixed columns each; a
      // larger number would be read as another range and post the wrong text.
      if (cursor > 9999) {
        Error("ERROR(%d):本文は9999行目までに書いてください"_sj, cursor);
        return 0;
      }
      char range[32];
      std::snprintf(range, sizeof range, "%4d-%4d", title + 2, cursor);
      EmitPADLine("  本文"_sj + range, 0);
      EmitPADLine("  /POST", 0);
      return 1;
    }
  }
}

// A PAD that yields no commands keeps an empty command list, without the closing line.
PadAnalysis AnalyzePADLines(const std::string& settingsBase, std::vector<std::string>& padText) {
  PadParser parser(settingsBase, padText);
  parser.ParsePAD();
  PadAnalysis result = std::move(parser.Result());
  // The stepper hands out the last command only when an empty line follows it.
  if (!result.commandLines.empty()) result.commandLines.emplace_back();
  return result;
}

// If ReadLines returns no lines, the analysis runs on empty text and both lists come back empty,
// with no error line.
PadAnalysis AnalyzePADFile(const std::string& settingsBase, const std::string& padPath) {
  std::vector<std::string> text;
  if (auto lines = platform::ReadLines(padPath)) text = std::move(*lines);
  return AnalyzePADLines(settingsBase, text);
}

}  // namespace engine
