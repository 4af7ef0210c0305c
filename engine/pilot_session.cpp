#include "engine/pilot_session.h"

#include <cstdio>

#include "engine/catalog.h"
#include "engine/pad_file.h"
#include "engine/pad_stepper.h"
#include "engine/reservation_queue.h"
#include "engine/schedules.h"
#include "engine/session_lock.h"
#include "engine/session_requests.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace engine {

// Built on the first call and kept until the program ends, so state survives from one poke to the
// next and from one session to the next.
PilotSession& Session() {
  static PilotSession session;
  return session;
}

// ---------------------------------------------------------------- dispatch

namespace {

enum class Match { FirstByte, Prefix, Exact };

// How a request's settings writes reach the file. Batched: together, in one
// replace once the handler has returned, so a crash leaves the file as before
// the request or as after it; a handler that fails keeps what it wrote before
// the failure. Own: the handler makes its own replace, because another file's
// change must follow it (the clipping-list import deletes the captured list
// only once its services are stored).
enum class Writes { Batched, Own };

struct DispatchRow {
  Match match;
  const char* literal;
  RequestHandler handler;
  Writes writes = Writes::Batched;
};

// Tried in this order; the first row that matches decides. Case-sensitive and
// byte-exact.
const DispatchRow kDispatch[] = {
    {Match::FirstByte, "$", StatusTextRequest},
    {Match::Prefix, "Ver_", VersionRequest},
    {Match::Exact, "Password", PasswordRequest},
    {Match::Exact, "Command", CommandRequest},
    {Match::Prefix, "ErrorCode", EndCodeRequest},
    {Match::Exact, "LogFileFolder", LogFileFolderRequest},
    {Match::Exact, "NewsRead", NewsReadRequest},
    {Match::Exact, "NewsReadComplete", NewsReadComplete},
    {Match::Exact, "MailRead", MailReadNotice},
    {Match::Exact, "Complete", CompleteNotice},
    {Match::Exact, "MailLogFile", MailLogFileRequest},
    {Match::Exact, "PatioID", PatioIdRequest},
    {Match::Exact, "PatioPassword", PatioPasswordRequest},
    {Match::Exact, "PatioHandle", PatioHandleRequest},
    {Match::Exact, "LogFile", LogFileRequest},
    {Match::Exact, "HPID", HpIdRequest},
    {Match::Exact, "HPPassword", HpPasswordRequest},
    {Match::Exact, "HPLogFile", HpLogFileRequest},
    {Match::Exact, "HPFolder", HpFolderRequest},
    {Match::Exact, "HPSubject", HpSubjectRequest},
    {Match::Exact, "UploadString", UploadStringRequest},
    {Match::Exact, "HPRead", HpReadNotice},
    {Match::Exact, "ForumGoCommand", ForumGoCommandRequest},
    {Match::Exact, "ForumHandle", ForumHandleRequest},
    {Match::Exact, "MailDelete", MailDeleteRequest},
    {Match::Exact, "ForumLogBase", ForumLogBaseRequest},
    {Match::Exact, "ForumIn", ForumInRequest},
    {Match::Prefix, "LIB", LibraryRequest},
    {Match::Prefix, "MESRead", RoomReadNotice},
    {Match::Prefix, "RTN_", PromptReport},
    {Match::Exact, "BMailDown", BMailDownRequest},
    {Match::Exact, "BMailName", BMailNameRequest},
    {Match::Prefix, "ClipName", ClipNameRequest},
    {Match::Prefix, "ClipLogFile", ClipLogFileRequest},
    {Match::Exact, "GetClipSet", GetClipSetRequest, Writes::Own},
    {Match::Prefix, "ClipRead", ClipReadNotice},
};

// An empty word matches no row: FirstByte checks for it, and the other literals are not empty.
// Handlers may therefore cut off their own prefix with substr without a length check.
bool Matches(const DispatchRow& row, const std::string& word) {
  std::string_view lit(row.literal);
  switch (row.match) {
    case Match::FirstByte:
      return !word.empty() && word[0] == lit[0];
    case Match::Prefix:
      return word.compare(0, lit.size(), lit) == 0 && word.size() >= lit.size();
    case Match::Exact:
      return word == lit;
  }
  return false;
}

const std::string& kClipPool = ClippingServiceWord();

}  // namespace

bool DispatchPoke(std::vector<std::string>& itemLines, SessionWindows& ui) {
  std::string word = itemLines.empty() ? std::string() : itemLines.front().substr(0, 255);
  ui.SetDdeDisp(word);
  for (const DispatchRow& row : kDispatch) {
    if (!Matches(row, word)) continue;
    platform::ProfileFile ini = platform::OpenSettings();
    const std::vector<std::string> before = itemLines;
    PokeContext c{Session(), word, itemLines, ui, ini};
    if (row.writes == Writes::Own) {
      row.handler(c);
      return c.answered || itemLines != before;
    }
    platform::ProfileFile::Update update(ini);
    try {
      row.handler(c);
    } catch (...) {
      update.Commit();
      throw;
    }
    update.Commit();
    return c.answered || itemLines != before;
  }
  return false;
}

// ---------------------------------------------------------------- the conversation

void StatusTextRequest(PokeContext& c) { c.ui.SetTermStatus(c.word.substr(1)); }

// Only "Ver_1.17" gets "OK". For any other version the script is told "NG" and the user sees an
// error box.
void VersionRequest(PokeContext& c) {
  if (c.word.substr(4) == "1.17") {
    c.Answer("OK");
    return;
  }
  c.Answer("NG");
  platform::ErrorBox("スクリプトのバージョンが違います"_sj);
}

// Starts the run from the top: round list at entry 0, command cursor at the first pilot line or -1
// without any, and no prompt expected. FirstCommand makes the next PAD-mode "Command" ignore the
// stored cursor.
void PasswordRequest(PokeContext& c) {
  PilotSession& s = c.s;
  s.RoundStep = 0;
  s.PADAnalIndex = s.PADAnalList.empty() ? -1 : 0;
  s.FirstCommand = true;
  c.Answer(s.SessionPassword);
  c.ui.SetTermDispVisible(true);
  s.PromptError = false;
  s.ExpectedPrompt.clear();
  s.PADCommandAt = -1;
  s.PassedOverCount = 0;
}

// Gives no answer; a mismatch is only noted, and the next "Command" acts on it. The expectation is
// cleared either way, so it covers one report, and with none set any prompt is accepted.
void PromptReport(PokeContext& c) {
  if (!c.s.ExpectedPrompt.empty() && c.word != c.s.ExpectedPrompt) {
    c.s.PromptError = true;
    c.ui.SetRtnError("ERROR!!!");
  }
  c.s.ExpectedPrompt.clear();
}

// ---------------------------------------------------------------- "Command"

namespace {

// The walk's answer for the round-list entry now in CurrentObject.
std::string WalkAnswer(PokeContext& c) {
  PilotSession& s = c.s;
  platform::ProfileFile& ini = c.ini;
  const std::string kBillPool = "課金情報"_sj;
  if (s.CurrentObject == kClipPool) {
    std::vector<std::string> mine;
    for (const std::string& name : ServicesOfKind(ini, kKindGeneral))
      if (ini.ReadString(name, "Service", "") == kClipPool && ini.ReadString(name, "User", "") == s.SessionUser)
        mine.push_back(name);
    // The first of the user's clipping entries decides for all of them whether a visit is due, and
    // the loop below gives them all the same date, which keeps them in step.
    if (mine.empty() ||
        !IsAccessDue(ini.ReadString(mine[0], "Access", "A"), ini.ReadString(mine[0], "AccessDate", "88/12/31")))
      return "NOP";
    std::string today = platform::TodayText();
    for (const std::string& name : mine) ini.WriteString(name, "AccessDate", today);
    return "ClipRead";
  }
  if (s.CurrentObject == kBillPool) {
    for (const std::string& name : ServicesOfKind(ini, kKindGeneral)) {
      if (ini.ReadString(name, "Id", "") != s.SessionMemberId || ini.ReadString(name, "Service", "") != kBillPool)
        continue;
      // The pool word gives way to the section name even when the visit is not due. Only the first
      // entry that fits the member is considered.
      s.CurrentObject = name;
      if (!IsAccessDue(ini.ReadString(name, "Access", "A"), ini.ReadString(name, "AccessDate", "88/12/31")))
        return "NOP";
      ini.WriteString(name, "AccessDate", platform::TodayText());
      return "Bill";
    }
    return "NOP";
  }
  std::string kind = ini.ReadString(s.CurrentObject, "Kind", "");
  // A general service is known to the script by its Service value, other services by their kind.
  if (kind == kKindGeneral) return ini.ReadString(s.CurrentObject, "Service", "");
  return kind;
}

}  // namespace

// The order of the checks is the priority: a pending upload comes before everything, then the
// pilot lines, then a prompt error, then the round list. In PAD mode the stepper clears
// PromptError itself and goes on, while during the round list the same flag ends the script.
void CommandRequest(PokeContext& c) {
  PilotSession& s = c.s;
  if (s.UploadIndex != -1) {
    c.Answer("Upload");
    return;
  }
  if (s.PadMode) {
    bool usedUp = NextPADCommand(s, s.FirstCommand, s.CurrentObject, s.PromptError, c.item);
    c.answered = true;  // the stepper always answers, "NOP" at the least
    // Once the list is used up, the next "Command" falls through to the checks below and the round
    // list begins.
    s.PadMode = !usedUp;
    // The queue's files go at the normal end, so an abnormal end keeps the jobs.
    if (usedUp) s.CommandListUsedUp = true;
    s.FirstCommand = false;
    return;
  }
  if (s.PromptError) {
    c.Answer("ErrorExit");
    s.RoundStep = 0;
    return;
  }
  // Entries are stored under the keys "0" to Count - 1: with Count 3, steps 0, 1 and 2 are
  // answered and the fourth "Command" ends the script.
  if (s.RoundStep == c.ini.ReadInteger(s.RoundListSection, "Count", 0)) {
    c.Answer(c.ui.AutoLogoffChecked() ? "Exit" : "ScriptExit");
    s.RoundStep = 0;
    return;
  }
  s.CurrentObject = c.ini.ReadString(s.RoundListSection, platform::IntToStr(s.RoundStep), "");
  std::string answer = WalkAnswer(c);
  c.Answer(answer);
  // Advances on "NOP" too, otherwise an entry that is not due would be asked for forever.
  s.RoundStep = static_cast<std::int16_t>(s.RoundStep + 1);
}

// ---------------------------------------------------------------- the end code

std::string PadBackupName(const std::string& padPath) {
  std::string::size_type dot = padPath.rfind('.');
  if (dot == std::string::npos) return padPath + ".BAK";
  if (dot + 1 == padPath.size()) return padPath + "BAK";
  // A dot in a folder name is not an extension: in "/a.b/REQ" the last separator is at 4 and the
  // dot at 2, so the result is "/a.b/REQ.BAK".
  std::string::size_type sep = padPath.find_last_of("/:");
  if (sep != std::string::npos && sep > dot) return padPath + ".BAK";
  return padPath.substr(0, dot) + ".BAK";
}


namespace {

void RetirePadFile(platform::ProfileFile& ini) {
  std::string pad = PadFilePath(ini);
  // Without a PAD file to rename, the existing backup stays.
  if (pad.empty() || !platform::FileExists(pad)) return;
  std::string backup = PadBackupName(pad);
  if (platform::FileExists(backup)) platform::DeleteFile(backup);
  platform::RenameFile(pad, backup);  // a failed rename is not reported
}

}  // namespace

// Codes 0 and -3 are the normal ends, and only they retire the PAD file or delete the queue files.
// After any other code both stay on disk, so the jobs can be run again.
void EndCodeRequest(PokeContext& c) {
  PilotSession& s = c.s;
  // "ErrorCode" is 9 bytes and the byte after it is skipped, so the number starts at index 10:
  // "ErrorCode=-3" gives -3.
  int n = static_cast<int>(platform::StrToInt(c.word.size() > 10 ? c.word.substr(10) : std::string()));
  if (n == 0 || n == -3) {
    if (s.PADAnalIndex > 0 && s.PadLinesUsed) RetirePadFile(c.ini);
    // The flag is cleared at once because -3 leaves the session open: a later end code must not
    // delete queue files written in the meantime.
    if (s.CommandListUsedUp) {
      DeleteReservationQueueFiles();
      s.CommandListUsedUp = false;
    }
    if (s.PassedOverCount > 0) {
      // Ended normally, but not everything was sent: never a plain success.
      c.ui.SetErrorStatus("オートパイロット終了　送れなかったPADの行があります"_sj, LabelColour::Red);
      platform::Beep(platform::BeepKind::Exclamation);
    } else {
      c.ui.SetErrorStatus("オートパイロット正常終了"_sj, LabelColour::Keep);
      platform::Beep(platform::BeepKind::Asterisk);
    }
  } else {
    c.ui.ShowPilotListWindow();
    std::string text = "オートパイロットが異常終了（"_sj + platform::IntToStr(n) + "）　"_sj;
    if (s.PADAnalIndex > 0) text += "PADファイルは残っています"_sj;
    c.ui.SetErrorStatus(text, LabelColour::Red);
    platform::Beep(platform::BeepKind::Hand);
  }
  if (n == -3) return;  // the session stays open
  c.ui.SetTermDispVisible(false);
  c.ui.SetPhoneStatus("アイドル中"_sj, LabelColour::Black);
  c.ui.SetTermStatus("");
  // The result is ignored on purpose: a log that cannot be written does not stop the controls from
  // being unlocked below.
  AppendSessionLog(LogoutLine(n));
  UnlockSessionControls();
  s.SessionUser.clear();
  if (QuitAfterSession()) c.ui.CloseAfterSession();
}

// ---------------------------------------------------------------- the session log

std::string SessionLogFile() { return platform::ProgramFile("LOG"); }

namespace {

// Date and time are right-aligned to 10 and 8 characters, so log columns line up; an 8-character
// date gets two leading spaces.
std::string Stamp() {
  platform::DateTime now = platform::Now();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%10s %8s", platform::FormatDate(now).c_str(), platform::FormatTime(now).c_str());
  return buf;
}

}  // namespace

// "LOGIN" is followed by two spaces to match the width of "LOGOUT ", which puts the stamps of both
// lines in the same column.
std::string LoginLine(const std::string& pilotName, bool pad, bool autoLogoff) {
  std::string line = "LOGIN  " + Stamp() + " " + pilotName + " ";
  if (pad) line += "PAD ";
  if (autoLogoff) line += "AutoExit";
  return line;
}

std::string LogoutLine(int endCode) { return "LOGOUT " + Stamp() + " ErrorCode = " + platform::IntToStr(endCode); }

bool AppendSessionLog(const std::string& line) { return platform::AppendFileBytes(SessionLogFile(), line + "\r\n"); }

}  // namespace engine
