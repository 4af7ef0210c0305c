#include "catalogue/service_catalogue.h"

#include <algorithm>

#include "catalogue/auto_pilots.h"
#include "catalogue/clip_reservations.h"
#include "catalogue/round_lists.h"
#include "engine/captured_logs.h"
#include "engine/catalog.h"
#include "engine/codecs.h"
#include "engine/section_names.h"
#include "engine/settings_lists.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {

using platform::IntToStr;

namespace {

const char* const kNIFObject = "NIFObject";

const char* YesNo(bool b) { return b ? "yes" : "no"; }

std::string Read(const platform::ProfileFile& ini, const std::string& section, const char* key,
                 const std::string& def = "") {
  return ini.ReadString(section, key, def);
}

// The index doubles as a GeneralPage value, -1 standing for an unknown word.
int PageOfWord(const std::string& word) {
  const auto& words = GeneralServiceWords();
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i] == word) return static_cast<int>(i);
  return -1;
}

}  // namespace

const std::vector<std::string>& GeneralServiceWords() {
  // The order must match GeneralPage, since PageOfWord turns a position here straight into a page
  // number.
  static const std::vector<std::string> words = {"メール"_sj, "お知らせ"_sj, "クリッピングサービス"_sj, "課金情報"_sj,
                                                 "その他のサービス"_sj};
  return words;
}

ForumEntry ReadForumEntry(const platform::ProfileFile& ini, const std::string& name) {
  ForumEntry e;
  e.name = name;
  e.goWord = Read(ini, name, "Id");
  e.logBase = Read(ini, name, "LogBase");
  // Handles and passwords are stored escaped and held plain in the structs; each reader unescapes
  // what the matching writer escapes.
  e.handle = engine::UnescapeIniValue(Read(ini, name, "Handle"));
  // Missing means a folder of its own, as every log reader takes it.
  e.ownFolder = Read(ini, name, "Folder", "yes") == "yes";
  e.schedule = Read(ini, name, "Access");
  return e;
}

PatioEntry ReadPatioEntry(const platform::ProfileFile& ini, const std::string& name) {
  PatioEntry e;
  e.name = name;
  e.ownerId = Read(ini, name, "Id");
  e.handle = engine::UnescapeIniValue(Read(ini, name, "Handle"));
  e.password = engine::UnescapeIniValue(Read(ini, name, "Password"));
  e.logFile = Read(ini, name, "LogFile");
  e.schedule = Read(ini, name, "Access");
  return e;
}

HPEntry ReadHPEntry(const platform::ProfileFile& ini, const std::string& name) {
  HPEntry e;
  e.name = name;
  e.id = Read(ini, name, "Id");
  e.password = engine::UnescapeIniValue(Read(ini, name, "Password"));
  e.logFileName = Read(ini, name, "LogFileName");
  e.folderName = Read(ini, name, "FolderName");
  return e;
}

GeneralEntry ReadGeneralEntry(const platform::ProfileFile& ini, const std::string& name) {
  GeneralEntry e;
  e.name = name;
  e.service = Read(ini, name, "Service");
  // Unlike the other kinds, a general service without an Access key is taken as "A", visited every
  // time.
  e.schedule = Read(ini, name, "Access", "A");
  const int page = PageOfWord(e.service);
  // An unknown service word shows the mail page, but the switch below tests the raw page, so -1
  // matches no case and the log fields stay empty.
  e.page = page < 0 ? kMailPage : page;
  switch (page) {
    case kMailPage: e.mailLog = Read(ini, name, "LogFile"); break;
    case kBillPage:
      e.billUser = Read(ini, name, "User");
      e.billId = Read(ini, name, "Id");
      e.billLog = Read(ini, name, "LogFile");
      break;
    case kOtherPage: e.otherLog = Read(ini, name, "LogFile"); break;
    default: break;
  }
  return e;
}

void WriteForumKeys(platform::ProfileFile& ini, const std::string& s, const ForumEntry& e, bool adding) {
  ini.WriteString(s, "Kind", engine::kKindForum);
  ini.WriteString(s, "Id", e.goWord);
  ini.WriteString(s, "LogBase", e.logBase);
  ini.WriteString(s, "Handle", engine::EscapeIniValue(e.handle));
  ini.WriteString(s, "Folder", YesNo(e.ownFolder));
  // Written only on registration, so a later edit leaves the stored AlreadyRead value as it is.
  if (adding) ini.WriteString(s, "AlreadyRead", "yes");
  ini.WriteString(s, "Access", e.schedule);
}

void WritePatioKeys(platform::ProfileFile& ini, const std::string& s, const PatioEntry& e, bool adding) {
  ini.WriteString(s, "Kind", engine::kKindPatio);
  ini.WriteString(s, "Id", e.ownerId);
  // Both branches write the same three values in a different order; AlreadyRead is the only key
  // that belongs to adding alone.
  if (adding) {
    ini.WriteString(s, "LogFile", e.logFile);
    ini.WriteString(s, "Password", engine::EscapeIniValue(e.password));
    ini.WriteString(s, "Handle", engine::EscapeIniValue(e.handle));
    ini.WriteString(s, "AlreadyRead", "yes");
  } else {
    ini.WriteString(s, "Handle", engine::EscapeIniValue(e.handle));
    ini.WriteString(s, "LogFile", e.logFile);
    ini.WriteString(s, "Password", engine::EscapeIniValue(e.password));
  }
  ini.WriteString(s, "Access", e.schedule);
}

void WriteHPKeys(platform::ProfileFile& ini, const std::string& s, const HPEntry& e) {
  ini.WriteString(s, "Kind", engine::kKindHP);
  ini.WriteString(s, "Id", e.id);
  ini.WriteString(s, "Password", engine::EscapeIniValue(e.password));
  ini.WriteString(s, "LogFileName", e.logFileName);
  ini.WriteString(s, "FolderName", e.folderName);
}

// The service word is stored as given while page selects the remaining keys, so the caller must
// keep the two in agreement. Of the pages handled here only mail gets RoundService "yes", which is
// what makes FillServiceList offer it by name. The clipping page gets just the three common keys
// from this function.
void WriteGeneralKeys(platform::ProfileFile& ini, const std::string& s, const GeneralEntry& e) {
  ini.WriteString(s, "Kind", engine::kKindGeneral);
  ini.WriteString(s, "Service", e.service);
  ini.WriteString(s, "Access", e.schedule);
  switch (e.page) {
    case kMailPage:
      ini.WriteString(s, "LogFile", e.mailLog);
      ini.WriteString(s, "RoundService", "yes");
      break;
    case kNewsPage:
      ini.WriteString(s, "LogFile", "NEWS");
      ini.WriteString(s, "RoundService", "no");
      break;
    case kBillPage:
      ini.WriteString(s, "LogFile", e.billLog);
      ini.WriteString(s, "Id", e.billId);
      ini.WriteString(s, "User", e.billUser);
      ini.WriteString(s, "RoundService", "no");
      break;
    case kOtherPage:
      ini.WriteString(s, "LogFile", e.otherLog);
      ini.WriteString(s, "RoundService", "no");
      break;
    default: break;
  }
}

std::string LogFileFolder(const platform::ProfileFile& ini) { return ini.ReadString(platform::kMarvoliSection, "LogFileFolder", ""); }

void MakeForumFolder(const platform::ProfileFile& ini, const std::string& logBase) {
  const std::string folder = LogFileFolder(ini) + logBase;
  if (!platform::DirectoryExists(folder)) platform::ForceDirectories(folder);
}
void MakePatioFolder(const platform::ProfileFile& ini) { platform::ForceDirectories(LogFileFolder(ini) + "PATIO/"); }
std::string HPFolder(const platform::ProfileFile& ini) { return LogFileFolder(ini) + "HP/"; }
void MakeHPFolder(const platform::ProfileFile& ini) { platform::ForceDirectories(HPFolder(ini)); }

std::string OverwriteQuestion(const std::string& name, const std::string& word) {
  return name + " と同名の"_sj + word + "が存在します。上書きしますか"_sj;
}

std::string CaseTwinWarning(const std::string& name, const std::string& other) {
  return "\""_sj + name + "\"は登録済みのサービス\""_sj + other +
         "\"と英字の大文字・小文字だけが違います。別の名前にしてください"_sj;
}

std::string SharedLogBaseWarning(const std::string& logBase, const std::string& forum) {
  return "ログファイルベース名\""_sj + logBase + "\"はフォーラム\""_sj + forum +
         "\"が使っています。別の名前にしてください"_sj;
}

std::string UnsafeFileNameWarning(const std::string& field) {
  return field + "に「/」は使えません。また「.」「..」だけの名前にはできません"_sj;
}

bool IsPoolWord(const std::string& name) { return name == ClipPoolWord() || name == BillingPoolWord(); }

bool IsUsableServiceName(const std::string& name) { return engine::IsUsableSectionName(name) && !IsPoolWord(name); }

std::optional<std::string> CaseTwinService(const platform::ProfileFile& ini, const std::string& name,
                                           const std::string& except) {
  for (const std::string& n : engine::ReadList(ini, kNIFObject))
    if (n != name && n != except && platform::EqualsIgnoreCase(n, name)) return n;
  return std::nullopt;
}

int RegisterServiceName(const std::string& name, const std::string& renaming) {
  platform::ProfileFile ini = platform::OpenSettings();
  const std::vector<std::string> names = engine::ReadList(ini, kNIFObject);
  for (const std::string& n : names) {
    if (n != name) continue;
    const std::string word = ini.ReadString("NIFObjectName", "Kind", "");
    if (platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::OkCancel,
                             OverwriteQuestion(name, word)) != platform::MsgAnswer::Ok)
      return 0;
    // The overwritten folder goes offline as a deleted one does.
    if (ini.ReadString(name, "Service", "") == ClipPoolWord())
      ReserveClipRelease(ini.ReadString(name, "NIFTYFolderName", ""), ini.ReadString(name, "User", ""));
    ini.EraseSection(name);
    return -1;
  }
  // Section names ignore case: another service spelt so would share its keys.
  if (const auto twin = CaseTwinService(ini, name, renaming)) {
    platform::Warn(CaseTwinWarning(name, *twin));
    return 0;
  }
  engine::AppendListItem(ini, kNIFObject, name);
  return 1;
}

int AddService(const std::string& name, const ServiceKeyWriter& write) {
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update batch(ini);
  const int r = RegisterServiceName(name);
  if (r == 0) return 0;
  write(ini, name);
  batch.Commit();
  return r;
}

EditedService StoreEditedService(const std::string& old, const std::string& now, bool copyKeys,
                                 const ServiceKeyWriter& write) {
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update batch(ini);
  EditedService result;
  if (now == old) {
    write(ini, old);
    batch.Commit();
    result.stored = true;
    return result;
  }
  const bool sameSection = platform::EqualsIgnoreCase(old, now);
  const int r = RegisterServiceName(now, old);
  if (r == 0) return result;
  if (sameSection) {
    engine::RenameSection(ini, old, now);
  } else if (copyKeys) {
    CopyIniSection(ini, old, now);
    ini.EraseSection(old);
  }
  write(ini, now);
  RenameInRoundLists(ini, old, now);
  EraseServiceEntries(ini, old, sameSection);
  batch.Commit();
  result.stored = result.renamed = true;
  result.overwrote = r == -1;
  return result;
}

// Keys that the destination already has are overwritten when the source has them too, and
// otherwise stay.
void CopyIniSection(platform::ProfileFile& ini, const std::string& source, const std::string& destination) {
  for (const std::string& key : ini.ReadSection(source))
    ini.WriteString(destination, key, ini.ReadString(source, key, ""));
}

void RenameInRoundLists(platform::ProfileFile& ini, const std::string& from, const std::string& to) {
  // A round list's pool word stands for services of a kind, not for a service of that name.
  if (IsPoolWord(from)) return;
  for (const std::string& list : engine::ReadList(ini, "AccessPatern")) {
    const std::string section = RoundListSection(list);
    const long long count = ini.ReadInteger(section, "Count", 0);
    for (long long j = 0; j < count; ++j)
      if (ini.ReadString(section, IntToStr(j), "") == from) ini.WriteString(section, IntToStr(j), to);
  }
}

void DeleteServiceEntries(const std::string& name) {
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update batch(ini);
  EraseServiceEntries(ini, name);
  batch.Commit();
}

void EraseServiceEntries(platform::ProfileFile& ini, const std::string& name, bool keepSection) {
  if (!keepSection) {
    if (ini.ReadString(name, "Service", "") == ClipPoolWord())
      ReserveClipRelease(ini.ReadString(name, "NIFTYFolderName", ""), ini.ReadString(name, "User", ""));
    ini.EraseSection(name);
  }
  const std::vector<std::string> names = engine::ReadList(ini, kNIFObject);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] != name) continue;
    engine::RemoveListItem(ini, kNIFObject, static_cast<int>(i));
    break;
  }
  // A round list's pool word stands for services of a kind, not for a service of that name.
  if (IsPoolWord(name)) return;

  std::vector<std::string> lists = engine::ReadList(ini, "AccessPatern");
  std::vector<std::string> emptied;
  for (std::size_t k = 0; k < lists.size();) {
    const std::string list = lists[k];
    const std::string section = RoundListSection(list);
    std::vector<std::string> members;
    const long long count = ini.ReadInteger(section, "Count", 1);
    for (long long j = 0; j < count; ++j) members.push_back(ini.ReadString(section, IntToStr(j), ""));
    bool removed = false;
    for (std::size_t j = 0; j < members.size();) {
      if (members[j] != name) {
        ++j;
        continue;
      }
      for (std::size_t m = j; m + 1 < members.size(); ++m)
        ini.WriteString(section, IntToStr(static_cast<long long>(m)), members[m + 1]);
      members.erase(members.begin() + static_cast<std::ptrdiff_t>(j));
      removed = true;
    }
    if (removed) ini.WriteInteger(section, "Count", static_cast<long long>(members.size()));
    // Only a list that this deletion emptied goes; one that was empty before stays.
    if (!removed || !members.empty()) {
      ++k;
      continue;
    }
    ini.EraseSection(section);
    emptied.push_back(list);
    engine::RemoveListItem(ini, "AccessPatern", static_cast<int>(k));
    lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(k));
  }
  PrunePilots(ini, [&](const std::string& pilot) {
    const std::string list = ini.ReadString(PilotSection(pilot), "RoundList", "");
    return std::find(emptied.begin(), emptied.end(), list) != emptied.end();
  });
  if (lists.empty()) ini.EraseSection("AccessPatern");
  else ini.WriteInteger("AccessPatern", "Count", static_cast<long long>(lists.size()));
}

bool MoveService(const std::string& name, const std::string& kind, int direction) {
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update batch(ini);
  const std::vector<std::string> names = engine::ReadList(ini, kNIFObject);
  const long long n = static_cast<long long>(names.size());
  long long i = 0;
  while (i < n && names[static_cast<std::size_t>(i)] != name) ++i;
  if (i == n) return false;
  for (long long j = i + direction; j >= 0 && j < n; j += direction) {
    if (ini.ReadString(names[static_cast<std::size_t>(j)], "Kind", "") != kind) continue;
    engine::SwapListItems(ini, kNIFObject, static_cast<int>(i), static_cast<int>(j));
    batch.Commit();
    return true;
  }
  return false;
}

// Returns the first match in list order. Names in except are compared exactly, unlike the log
// bases; a forum being edited is named there so that it does not collide with itself.
std::optional<std::string> ForumUsingLogBase(const std::string& logBase, const std::vector<std::string>& except) {
  platform::ProfileFile ini = platform::OpenSettings();
  for (const std::string& forum : engine::ServicesOfKind(ini, engine::kKindForum)) {
    bool skip = false;
    for (const std::string& e : except) skip = skip || e == forum;
    if (!skip && platform::EqualsIgnoreCase(ini.ReadString(forum, "LogBase", ""), logBase)) return forum;
  }
  return std::nullopt;
}

MyForumPick PickFromMyForumLine(const std::string& line) {
  MyForumPick p;
  if (line.size() > 1) {
    // The first byte is not part of the name. The field is cut to its width before the padding
    // blanks are stripped, and a line of one byte or none leaves the name empty.
    p.name = platform::SafeCut(std::string_view(line).substr(1), 46);
    while (!p.name.empty() && p.name.back() == ' ') p.name.pop_back();
  }
  // A line of 47 bytes or fewer has no GO word, which leaves the log base empty as well.
  if (line.size() > 47) p.goWord = line.substr(47);
  if (p.goWord.size() <= 6) {
    p.logBase = p.goWord;
  } else {
    // Neither piece may split a double-byte character.
    const std::size_t n = p.goWord.size();
    // At least 7 bytes are present here, so n - 2 cannot wrap. "FPCABCDE" gives "FPCA" + "DE". If
    // the byte at n - 2 is the second half of a character, only the last byte is taken and the
    // base comes out shorter.
    const std::size_t tail = platform::IsTrailByteAt(p.goWord, n - 2) ? n - 1 : n - 2;
    p.logBase = platform::SafeCut(p.goWord, 4) + p.goWord.substr(tail);
  }
  return p;
}

}  // namespace catalogue
