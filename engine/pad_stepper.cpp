/*
 * Turns the pilot lines into answers for the terminal script, one command per call, with
 * PADAnalIndex holding the place between calls. NextPADCommand classifies the line at a local
 * cursor, RunStep writes the answer and moves the cursor past the step's own lines, and a prompt
 * or body line that follows is consumed too. Text to send is collected in UploadList, with
 * UploadIndex 0 marking it as pending. QueueBodyLines reads and moves PADAnalIndex, not the local
 * cursor, so callers copy the cursor there before the call and back after it.
 */
#include "engine/pad_stepper.h"

#include "engine/catalog.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace engine {

namespace {

// compare() clips to the length of the line, so a line shorter than the prefix is simply unequal.
bool StartsWith(const std::string& line, const std::string& prefix) { return line.compare(0, prefix.size(), prefix) == 0; }

// The line from its n-th byte (1-based) on; empty when the line is shorter.
std::string From(const std::string& line, std::size_t n) { return n - 1 < line.size() ? line.substr(n - 1) : std::string(); }

// The cast matters for CP932 text: lead bytes are 0x81 and up, and as signed chars they would be
// negative and be stripped as blanks.
std::string TrimLeft(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ') ++i;
  return line.substr(i);
}

// Out of range gives an empty line, which classifies as kCodePassOver and starts with none of the
// prefixes. Steps may therefore look at the line after their own without checking for the end of
// the list.
const std::string& LineAt(const PilotSession& s, int i) {
  static const std::string kNone;
  return i >= 0 && i < static_cast<int>(s.PADAnalList.size()) ? s.PADAnalList[i] : kNone;
}

int Count(const PilotSession& s) { return static_cast<int>(s.PADAnalList.size()); }

// With whole set, the line must equal text exactly; otherwise text is only a prefix.
struct ClassRow {
  bool whole;
  std::string text;
  int code;
};

// Every row that matches sets the code, so a later row overrides an earlier one.
const std::vector<ClassRow>& ClassifyTable() {
  // Order matters where prefixes overlap: "  *READ" matches "  *RE" first and gets kCodeRe, then
  // the later "  *READ" row changes it to kCodeRead. Moving "  *RE" below that row would turn
  // reads into replies.
  static const std::vector<ClassRow> table = {
    {false, "  本文"_sj, kCodeBody},
    {false, "  RTN_", kCodeRtn},
    {true, "*MAIL", kCodeMail},
    {false, "*HP", kCodeHP},
    {false, "*GO", kCodeGoForum},
    {false, "*PATIO", kCodePatio},
    {false, "*F", kCodeGoForum},
    {false, "*BMAIL", kCodeBMail},
    {false, "*PROF", kCodeProf},
    {false, "  *MES", kCodeMes},
    {false, "  *LIB", kCodeLib},
    {false, "  *SAY", kCodeSay},
    {false, "  *RE", kCodeRe},
    {false, "  *BUL", kCodeBul},
    {false, "  *COM", kCodeCom},
    {false, "  *UPLOAD", kCodeUpload},
    {false, "  *DOWN", kCodeDown},
    {false, "  *READ", kCodeRead},
    {false, "  *WRITE", kCodeWrite},
    {false, "  *LOG", kCodeLog},
    {false, "*LOG", kCodeLog},
    {false, "*PROF", kCodeProf},
    {false, "  *DEL", kCodeDel},
    {false, "*DEL", kCodeDel},
    {false, "  *TITLE_", kCodeTitle},
    {false, "*TITLE_", kCodeTitle},
    {false, "  #", kCodeComment},
    {false, "#", kCodeComment},
    {false, "  \\", kCodeWord},
    {false, "\\", kCodeWord},
  };
  return table;
}

const std::string kUploadLine = "  UPLOAD:";

void Answer(std::vector<std::string>& item, const std::string& text) { item.assign(1, text); }

// The first service of the kind whose Id matches, or "".
std::string FindById(const std::string& kind, const std::string& id, bool ignoreCase) {
  return FindService(platform::OpenSettings(), kind, "Id", id, ignoreCase);
}

// Expects the cursor on the title line, with the body line directly after it. Leaves the cursor on
// the line after the body line, so the caller still has to step past that one.
void StartBody(PilotSession& s, int& cursor, const std::string& firstLine) {
  s.UploadList.clear();
  s.UploadList.push_back(firstLine);
  ++cursor;  // onto the "  本文" line
  s.PADAnalIndex = cursor;
  QueueBodyLines(s);
  cursor = s.PADAnalIndex;
  s.UploadIndex = 0;
}

// The prefix "  UPLOAD:" is 9 bytes long, so the path starts at byte 10. The cursor stays on this
// line.
void LoadUploadAt(PilotSession& s, int cursor) { LoadUploadFile(s, From(LineAt(s, cursor), 10)); }

// Accepts both spellings: "*FABC" is cut from byte 2 and "*GO FABC" from byte 5, and both give
// "FABC". When no forum service has that Id, currentObject keeps the typed id and the answer is
// still "GoForum".
void StepGoForum(PilotSession& s, int& cursor, std::string& currentObject, std::vector<std::string>& item) {
  const std::string& line = LineAt(s, cursor);
  std::string go = line.size() > 1 && (line[1] == 'F' || line[1] == 'f') ? From(line, 2) : From(line, 5);
  currentObject = go;
  std::string name = FindById(kKindForum, go, true);
  if (!name.empty()) currentObject = name;
  Answer(item, "GoForum");
  ++cursor;
}

// Without a matching service the item is left untouched, yet currentObject becomes the typed owner
// and the line counts as handled.
void StepGoPatio(PilotSession& s, int& cursor, std::string& currentObject, std::vector<std::string>& item) {
  std::string owner = From(LineAt(s, cursor), 8);
  currentObject = owner;
  std::string name = FindById(kKindPatio, owner, true);
  if (!name.empty()) {
    currentObject = name;
    Answer(item, "GoPatio");
  }
  ++cursor;
}

// Consumes the whole write: command line, optional prompt line, then either an upload line or a
// title line with its body. Both branches end with the cursor on the last line of the command, so
// one increment at the end fits both.
void StepSayOrRe(PilotSession& s, int& cursor, int code, std::vector<std::string>& item) {
  Answer(item, code == kCodeSay ? std::string("#COM") : "#" + From(LineAt(s, cursor), 4));
  ++cursor;
  if (StartsWith(LineAt(s, cursor), "  RTN_")) {
    s.ExpectedPrompt = From(LineAt(s, cursor), 3);
    ++cursor;
  }
  if (StartsWith(LineAt(s, cursor), kUploadLine))
    LoadUploadAt(s, cursor);
  else
    StartBody(s, cursor, From(LineAt(s, cursor), 3));  // "SUB:" + title
  ++cursor;
}

// The cursor must already be past the "*MAIL" line. Without an upload line, two header lines lose
// their two-space indent and go ahead of the body, and the body line must be the third.
void StepMailWrite(PilotSession& s, int& cursor, std::vector<std::string>& item) {
  if (StartsWith(LineAt(s, cursor), kUploadLine)) {
    LoadUploadAt(s, cursor);
  } else {
    s.UploadList.clear();
    s.UploadList.push_back(From(LineAt(s, cursor), 3));
    s.UploadList.push_back(From(LineAt(s, cursor + 1), 3));
    cursor += 2;
    s.PADAnalIndex = cursor;
    QueueBodyLines(s);
    cursor = s.PADAnalIndex;
    s.UploadIndex = 0;
  }
  Answer(item, "MailWrite");
  ++cursor;
}

// The Id is compared case-sensitively here, and an unknown one leaves currentObject as it was.
void StepHPWrite(PilotSession& s, int& cursor, std::string& currentObject, std::vector<std::string>& item) {
  std::string name = FindById(kKindHP, From(LineAt(s, cursor), 5), false);
  if (!name.empty()) currentObject = name;
  ++cursor;
  // A "*HP" line without a "  *WRITE" line after it only selects the service: the item stays as it
  // is and the cursor rests on the following line.
  if (ClassifyPilotLine(LineAt(s, cursor)) != kCodeWrite || cursor >= Count(s)) return;
  ++cursor;
  if (StartsWith(LineAt(s, cursor), kUploadLine))
    LoadUploadAt(s, cursor);
  else
    StartBody(s, cursor, From(LineAt(s, cursor), 8));  // after "  題名:"
  Answer(item, "HPWrite");
  ++cursor;
}

// Runs the step of the command line at the cursor. False when the line has no
// step (codes that only follow a command line).
bool RunStep(PilotSession& s, int code, int& cursor, std::string& currentObject, std::vector<std::string>& item) {
  const std::string line = LineAt(s, cursor);
  // Log, title, comment, word and delete lines may be indented or not. Cutting from the trimmed
  // text lets one offset serve both: "  *LOG A" and "*LOG A" each answer "LOG A".
  const std::string trimmed = TrimLeft(line);
  switch (code) {
    case kCodeGoForum: StepGoForum(s, cursor, currentObject, item); return true;
    case kCodeMes: Answer(item, From(line, 4)); break;
    case kCodeSay:
    case kCodeRe: StepSayOrRe(s, cursor, code, item); return true;
    case kCodeBul: Answer(item, "#BUL"); break;
    case kCodeLib: Answer(item, From(line, 4)); break;
    case kCodeDown: Answer(item, "#" + From(line, 4)); break;
    case kCodeMail:
      ++cursor;
      StepMailWrite(s, cursor, item);
      return true;
    case kCodeHP: StepHPWrite(s, cursor, currentObject, item); return true;
    case kCodeLog: Answer(item, "LOG" + From(trimmed, 5)); break;
    case kCodeProf: Answer(item, From(line, 2)); break;
    case kCodeComment: Answer(item, trimmed); break;
    case kCodeTitle: Answer(item, "TITLE_" + From(trimmed, 8)); break;
    case kCodeWord: Answer(item, From(trimmed, 2)); break;
    // Answers "NOP" whether or not there was a file to delete, since the script has nothing to do
    // for this line.
    case kCodeDel: {
      std::string path = From(trimmed, 6);
      if (!path.empty() && platform::FileExists(path)) platform::DeleteFile(path);
      Answer(item, "NOP");
      break;
    }
    case kCodePatio: StepGoPatio(s, cursor, currentObject, item); return true;
    // The cursor is not moved, so the checks in NextPADCommand that follow every step find this
    // same line and consume it.
    case kCodeRtn:
    case kCodeBody: return true;  // handled after the step
    default: return false;
  }
  ++cursor;
  return true;
}

}  // namespace

int ClassifyPilotLine(const std::string& line) {
  int code = kCodePassOver;
  for (const ClassRow& row : ClassifyTable())
    if (row.whole ? line == row.text : StartsWith(line, row.text)) code = row.code;
  return code;
}

// Only this overload yields kCodeEnd; the text alone cannot tell an empty line from the end of the
// list.
int ClassifyPilotLine(const PilotSession& s) {
  if (s.PADAnalIndex >= Count(s)) return kCodeEnd;
  return ClassifyPilotLine(LineAt(s, s.PADAnalIndex));
}

void QueueBodyLines(PilotSession& s) {
  const std::string& line = LineAt(s, s.PADAnalIndex);
  // "  本文" takes 6 bytes in CP932, so the first number is in bytes 7 to 10 and the last in bytes
  // 12 to 15, with byte 11 skipped. Numbers 3 and 5 queue PADMemo[2] to PADMemo[4].
  long long first = platform::StrToInt(line.size() > 6 ? line.substr(6, 4) : std::string());
  long long last = platform::StrToInt(line.size() > 11 ? line.substr(11, 4) : std::string());
  // A first number above the last means an empty body: no range check, and only "/POST" is queued.
  if (first <= last && (first < 1 || last > static_cast<long long>(s.PADMemo.size())))
    throw platform::Error("PADファイルに本文の行がありません"_sj);
  for (long long n = first; n <= last; ++n) s.UploadList.push_back(s.PADMemo[n - 1]);
  s.UploadList.push_back("/POST");
  ++s.PADAnalIndex;
}

void LoadUploadFile(PilotSession& s, const std::string& path) {
  auto lines = platform::ReadLines(path);
  if (!lines) throw platform::Error(path + " を開けません"_sj);
  std::vector<std::string>& up = s.UploadList;
  up = std::move(*lines);
  // Trailing spaces are cut from the last line before the test for an end mark, so "/e  " still
  // counts as one. An empty or blank file ends up as a lone "/POST".
  while (!up.empty()) {
    std::string& last = up.back();
    while (!last.empty() && last.back() == ' ') last.pop_back();
    if (!last.empty()) break;
    up.pop_back();
  }
  bool closed = false;
  if (!up.empty())
    for (const char* end : {"/POST", "/E", "//", "/."})
      if (platform::EqualsIgnoreCase(up.back(), end)) closed = true;
  if (closed)
    up.back() = "/POST";
  else
    up.push_back("/POST");
  s.UploadIndex = 0;
}

bool NextPADCommand(PilotSession& s, bool first, std::string& currentObject, bool& promptError,
                    std::vector<std::string>& item) {
  if (s.PADAnalList.empty()) {
    Answer(item, "NOP");
    return true;
  }
  // A first call starts at the top whatever the stored index says.
  int cursor = first || s.PADAnalIndex < 0 ? 0 : s.PADAnalIndex;
  auto finish = [&](bool usedUp) {
    s.PADAnalIndex = cursor;
    return usedUp;
  };
  if (promptError) {
    // The host did not answer the failed command as expected: the rest of it
    // (its indented lines) is passed over, and no further, and the member is
    // told which command was not sent.
    promptError = false;
    ++s.PassedOverCount;
    if (s.PADCommandAt >= 0 && s.PADCommandAt < Count(s)) {
      // The step and the command it belongs to, as the member wrote them.
      std::string what = LineAt(s, s.PADCommandAt);
      // Walks back to the nearest unindented line and puts it in front: "  *MES1" below "*GO FABC"
      // is shown as "*GO FABC  *MES1". The loop ends once the text no longer starts with two
      // spaces.
      for (int i = s.PADCommandAt; i-- > 0 && StartsWith(what, "  ");)
        if (!StartsWith(LineAt(s, i), "  ")) what = LineAt(s, i) + what;
      platform::Messages().ShowError("PADの行を送れませんでした（プロンプトが違います）: "_sj + what);
    }
    while (cursor < Count(s) && StartsWith(LineAt(s, cursor), "  ")) ++cursor;
    if (cursor >= Count(s) - 1) {
      Answer(item, "NOP");
      return finish(true);
    }
  }
  // Steps may write their answer before their upload text is loaded, so a failure needs the old
  // item back.
  const std::vector<std::string> itemBefore = item;
  for (;;) {
    const int commandAt = cursor;
    const std::string expectedBefore = s.ExpectedPrompt;
    std::string failure;
    try {
      // Tested before classification, because the table has no row for this prefix and the line
      // would be passed over. It is also honoured as the last line of the list, and the end is
      // then reported by the next call.
      if (StartsWith(LineAt(s, cursor), kUploadLine)) {
        s.PADCommandAt = cursor;
        s.PADAnalIndex = cursor;
        LoadUploadAt(s, cursor);
        Answer(item, "Upload");
        ++cursor;
        return finish(false);
      }
      int code = ClassifyPilotLine(LineAt(s, cursor));
      ++cursor;
      // Any other last line is not run, whatever its code: with 4 lines, a cursor of 3 becomes 4
      // here and the list is used up.
      if (cursor >= Count(s)) {
        Answer(item, "NOP");
        return finish(true);
      }
      if (code == kCodePassOver) continue;
      --cursor;
      if (!RunStep(s, code, cursor, currentObject, item)) {
        failure = "PADの行を処理できません: "_sj + LineAt(s, commandAt);
      } else {
        s.PADCommandAt = commandAt;
        // The two-space indent is dropped, so "  RTN_X" is stored as "RTN_X", the form in which
        // the prompt report arrives.
        if (ClassifyPilotLine(LineAt(s, cursor)) == kCodeRtn && cursor < Count(s)) {
          s.ExpectedPrompt = From(LineAt(s, cursor), 3);
          ++cursor;
        }
        if (ClassifyPilotLine(LineAt(s, cursor)) == kCodeBody && cursor < Count(s)) {
          s.UploadList.clear();
          s.PADAnalIndex = cursor;
          QueueBodyLines(s);
          cursor = s.PADAnalIndex;
          s.UploadIndex = 0;
          ++cursor;
        }
        // One remaining line already counts as used up, in keeping with the rule above that a last
        // line is not run.
        return finish(cursor >= Count(s) - 1);
      }
    } catch (const platform::Error& e) {
      failure = e.what();
    }
    // A command that cannot be handed out is passed over, with its indented
    // lines, so the next answer is never the same failure again.
    platform::Messages().ShowError(failure);
    ++s.PassedOverCount;
    item = itemBefore;
    s.UploadList.clear();
    s.UploadIndex = -1;
    s.ExpectedPrompt = expectedBefore;
    // Restarts from the failed command, not from wherever the step had moved the cursor before it
    // threw.
    cursor = commandAt + 1;
    while (cursor < Count(s) && StartsWith(LineAt(s, cursor), "  ")) ++cursor;
    if (cursor >= Count(s) - 1) {
      Answer(item, "NOP");
      return finish(true);
    }
  }
}

}  // namespace engine
