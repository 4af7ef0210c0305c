// The detail requests that follow an answer of "Command", and the script's
// reports of what it captured. Every request works on whatever CurrentObject
// holds at that moment.
#include "engine/session_requests.h"

#include <cstdio>
#include <stdexcept>

#include "engine/captured_logs.h"
#include "engine/catalog.h"
#include "engine/codecs.h"
#include "engine/schedules.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace engine {

namespace {

std::string Cur(PokeContext& c, const char* key, const std::string& def = std::string()) {
  return c.ini.ReadString(c.s.CurrentObject, key, def);
}

std::string Setting(PokeContext& c, const char* key, const std::string& def = std::string()) {
  return c.ini.ReadString(platform::kMarvoliSection, key, def);
}

// The first [NIFObject] service, in catalogue order, for which pred holds gets
// AlreadyRead "no" and the lists are reloaded; later ones are left alone.
template <typename Pred>
void MarkFirstService(PokeContext& c, Pred pred) {
  for (const std::string& name : AllServices(c.ini)) {
    if (!pred(name)) continue;
    c.ini.WriteString(name, "AlreadyRead", "no");
    c.ui.ReloadServiceLists();
    return;
  }
}

// The next line to send; the cursor moves on, to -1 after the last line.
void HandOutUploadLine(PokeContext& c) {
  PilotSession& s = c.s;
  if (s.UploadIndex < 0 || s.UploadIndex >= static_cast<int>(s.UploadList.size())) {
    // Nothing pending: an empty line, and nothing stays pending.
    s.UploadIndex = -1;
    c.Answer("");
    return;
  }
  c.Answer(s.UploadList[s.UploadIndex]);
  ++s.UploadIndex;
  if (s.UploadIndex >= static_cast<int>(s.UploadList.size())) s.UploadIndex = -1;
}

// The slot digit after a clipping word's prefix.
const ClipFolder& ClipSlot(PokeContext& c, std::size_t at) {
  static const ClipFolder kEmpty;
  // One byte, read as the platform reads an integer (its conversion error included).
  std::string digit = c.word.size() > at ? c.word.substr(at, 1) : std::string();
  long long k = platform::StrToInt(digit);
  if (k >= static_cast<long long>(c.s.ClipFolderTable.size())) return kEmpty;
  return c.s.ClipFolderTable[k];
}

// Browser row n - 1 of a list gets the unread mark, when the browser shows the
// service being read (and the main window's forum list has a selection).
void MarkBrowserRow(PokeContext& c, BrowserList list, const std::string& n) {
  if (!c.ui.ForumListHasSelection() || !c.ui.ForumBrowserOpen() || c.ui.ForumBrowserCaption() != c.s.CurrentObject)
    return;
  long long row = platform::StrToInt(n) - 1;
  c.ui.MarkBrowserRowUnread(list, static_cast<int>(row));
}

}  // namespace

// ---------------------------------------------------------------- notices, log folder

void LogFileFolderRequest(PokeContext& c) { c.Answer(Setting(c, "LogFileFolder")); }

void NewsReadRequest(PokeContext& c) { c.Answer(Setting(c, "NewsRead", "no")); }

void NewsReadComplete(PokeContext& c) {
  const std::string kNews = "お知らせ"_sj;
  MarkFirstService(c, [&](const std::string& name) { return c.ini.ReadString(name, "Service", "") == kNews; });
}

// ---------------------------------------------------------------- mail

void MailReadNotice(PokeContext& c) {
  const std::string kMail = "メール"_sj;
  std::vector<std::string> rows = c.ui.ServiceRows(ServiceList::General);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (c.ini.ReadString(rows[i], "Service", "") != kMail) continue;
    if (c.ini.ReadString(rows[i], "LogFile", "") != c.s.SessionMailLog) continue;
    c.ui.MarkServiceRowUnread(ServiceList::General, i);
    c.ini.WriteString(rows[i], "AlreadyRead", "no");
  }
}

void MailLogFileRequest(PokeContext& c) { c.Answer(CheckedNamePart(c.s.SessionMailLog)); }

void MailDeleteRequest(PokeContext& c) { c.Answer(Setting(c, "MailDelete", "no")); }

void BMailDownRequest(PokeContext& c) { c.Answer(Setting(c, "BMail", "yes") == "yes" ? "yes" : "no"); }

void BMailNameRequest(PokeContext& c) {
  std::string folder = Setting(c, "DownloadFileFolder");
  for (long long i = 0;; ++i) {
    std::string name = folder + "MAIL" + platform::IntToStr(i) + ".BIN";
    if (!platform::FileExists(name)) {
      c.Answer(name);
      return;
    }
  }
}

// ---------------------------------------------------------------- any service

void CompleteNotice(PokeContext& c) {
  c.ini.WriteString(c.s.CurrentObject, "AlreadyRead", "no");
  c.ui.ReloadServiceLists();
}

// A PATIO's and a clipping service's log name become part of the capture path
// below the log folder (other services name a file relative to it, or a full
// path of their own).
void LogFileRequest(PokeContext& c) {
  std::string name = Cur(c, "LogFile");
  if (Cur(c, "Kind") == kKindPatio || Cur(c, "Service") == ClippingServiceWord()) CheckedNamePart(name);
  c.Answer(name);
}

// ---------------------------------------------------------------- PATIO

void PatioIdRequest(PokeContext& c) { c.Answer(Cur(c, "Id")); }
void PatioPasswordRequest(PokeContext& c) { c.Answer(UnescapeIniValue(Cur(c, "Password"))); }
void PatioHandleRequest(PokeContext& c) { c.Answer(UnescapeIniValue(Cur(c, "Handle"))); }

// ---------------------------------------------------------------- HP

void HpIdRequest(PokeContext& c) { c.Answer(Cur(c, "Id")); }
void HpPasswordRequest(PokeContext& c) { c.Answer(UnescapeIniValue(Cur(c, "Password"))); }
void HpLogFileRequest(PokeContext& c) { c.Answer(CheckedNamePart(Cur(c, "LogFileName"))); }
void HpFolderRequest(PokeContext& c) { c.Answer(Cur(c, "FolderName")); }

// The title is the first upload line of an HP write; handing out the last line
// ends the upload as "UploadString" does.
void HpSubjectRequest(PokeContext& c) { HandOutUploadLine(c); }
void UploadStringRequest(PokeContext& c) { HandOutUploadLine(c); }

void HpReadNotice(PokeContext& c) {
  std::vector<std::string> rows = c.ui.ServiceRows(ServiceList::HP);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    if (rows[i] == c.s.CurrentObject) c.ui.MarkServiceRowUnread(ServiceList::HP, i);
  c.ini.WriteString(c.s.CurrentObject, "AlreadyRead", "no");
}

// ---------------------------------------------------------------- forum

void ForumGoCommandRequest(PokeContext& c) {
  std::string go = platform::AsciiUpper(Cur(c, "Id"));
  if (c.s.PadMode || IsAccessDue(Cur(c, "Access"), Cur(c, "AccessDate")))
    c.Answer(go);
  else
    c.Answer("ForumExit");
}

void ForumHandleRequest(PokeContext& c) { c.Answer(UnescapeIniValue(Cur(c, "Handle"))); }

void ForumLogBaseRequest(PokeContext& c) { c.Answer(ForumFormLogBase(c.ini, c.s.CurrentObject)); }

void ForumInRequest(PokeContext& c) {
  c.ini.WriteString(c.s.CurrentObject, "AccessDate", platform::TodayText());
  const DueLists due = DueRoomsAndLibraries(c.ini, c.s.CurrentObject);
  c.Answer(("M" + due.rooms + "L" + due.libraries).substr(0, 255));
}

namespace {

const std::string kAccessDate = "AccessDate";

// The library's log is deleted before the settings are replaced (at the
// request's end): a crash between the two leaves Lib<n>Reload set and the old
// date, so the next request deletes nothing more and asks for the same list.
// The other order could leave the flag cleared and the old log kept.
void LibraryDate(PokeContext& c, const std::string& n) {
  const std::string& cur = c.s.CurrentObject;
  std::string reloadKey = "Lib" + n + "Reload";
  if (c.ini.ReadBool(cur, reloadKey, false)) {
    c.ini.WriteBool(cur, reloadKey, false);
    std::string base = ForumFormLogBase(c.ini, cur);
    long long lib = platform::StrToInt(n);
    std::string suffix;
    try {
      suffix = LibLogSuffix(static_cast<int>(lib));
    } catch (const std::out_of_range&) {
      // No such library, so no log of it.
    }
    if (!suffix.empty() && platform::FileExists(base + suffix)) platform::DeleteFile(base + suffix);
  }
  std::string dateKey = "LIB" + n + "AccessDate";
  std::string old = c.ini.ReadString(cur, dateKey, "");
  c.ini.WriteString(cur, dateKey, platform::TodayText());
  if (old.empty()) {
    c.Answer("");
    return;
  }
  platform::DateTime d = platform::FromDaySerial(platform::StrToDate(old) - 1);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", d.year % 100, d.month, d.day);
  c.Answer(buf);
}

}  // namespace

void LibraryRequest(PokeContext& c) {
  const std::string& w = c.word;
  if (w.size() >= 3 + kAccessDate.size() && w.compare(w.size() - kAccessDate.size(), kAccessDate.size(), kAccessDate) == 0) {
    LibraryDate(c, w.substr(3, w.size() - 3 - kAccessDate.size()));
    return;
  }
  if (w.compare(0, 7, "LIBRead") == 0) {
    std::string n = w.substr(7);
    MarkBrowserRow(c, BrowserList::Lib, n);
    c.ini.WriteString(c.s.CurrentObject, "LIB" + n + "AlreadyRead", "no");
  }
}

void RoomReadNotice(PokeContext& c) {
  std::string n = c.word.substr(7);
  MarkBrowserRow(c, BrowserList::Mes, n);
  const std::string& cur = c.s.CurrentObject;
  c.ini.WriteString(cur, "MES" + n + "AlreadyRead", "no");
  c.ini.WriteString(cur, "AlreadyRead", "no");
  c.ini.WriteString(cur, "MES" + n + "AccessDate", platform::TodayText());
  c.ui.ReloadServiceLists();
}

// ---------------------------------------------------------------- clipping

void ClipNameRequest(PokeContext& c) { c.Answer(ClipSlot(c, 8).folderName); }
// The log name becomes a file name in the log folder.
void ClipLogFileRequest(PokeContext& c) { c.Answer(CheckedNamePart(ClipSlot(c, 11).logFile)); }

void GetClipSetRequest(PokeContext& c) {
  c.ui.ImportClipSet();
  // The import numbers the folders anew: the clipping requests that follow go by the new numbers.
  FillClipFolderTable(c.s, c.ini);
}

void ClipReadNotice(PokeContext& c) {
  std::string name = c.word.size() > 9 ? c.word.substr(9) : std::string();
  MarkFirstService(c, [&](const std::string& svc) {
    return c.ini.ReadString(svc, "NIFTYFolderName", "") == name && c.ini.ReadString(svc, "User", "") == c.s.SessionUser;
  });
}

}  // namespace engine
