#include "catalogue/env_settings.h"

#include "catalogue/auto_pilots.h"

#include "engine/captured_logs.h"
#include "engine/codecs.h"
#include "engine/settings_lists.h"
#include <algorithm>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {

namespace {

using platform::kMarvoliSection;

bool YesKey(const platform::ProfileFile& ini, const char* key, const char* def) {
  return ini.ReadString(kMarvoliSection, key, def) == "yes";
}

void WriteYes(platform::ProfileFile& ini, const char* key, bool yes) {
  ini.WriteString(kMarvoliSection, key, yes ? "yes" : "no");
}

// Any number other than 0 counts as true, though WriteOne stores only 1 or 0.
bool OneKey(const platform::ProfileFile& ini, const char* section, const char* key, long long def) {
  return ini.ReadInteger(section, key, def) != 0;
}

void WriteOne(platform::ProfileFile& ini, const char* section, const char* key, bool one) {
  ini.WriteString(section, key, one ? "1" : "0");
}

// Drops one final '/'; a path shorter than 3 bytes or an existing folder is left alone.
void MakeFolder(const std::string& path) {
  std::string p = path;
  if (!p.empty() && p.back() == '/') p.pop_back();
  // The length is tested after the slash is dropped, so "C:/" becomes "C:" with 2 bytes and no
  // attempt is made to create a drive root.
  if (p.size() < 3 || platform::DirectoryExists(p)) return;
  if (!platform::ForceDirectories(p)) throw platform::Error(p + " を作成できません"_sj);
}

}  // namespace

// Rows past kMaxMembers are cut from the end without notice, which keeps the table within the
// limit that Add enforces.
void MemberTable::SetRows(std::vector<MemberRow> rows) {
  if (rows.size() > static_cast<std::size_t>(kMaxMembers)) rows.resize(kMaxMembers);
  rows_ = std::move(rows);
}

MemberTable::AddResult MemberTable::Add(const std::string& name, const std::string& id,
                                        const std::string& password, const std::string& mail) {
  auto it = rows_.begin();
  while (it != rows_.end() && it->name != name) ++it;
  // Only a new member needs room: a registered one is updated also when ten are.
  if (it == rows_.end() && Count() >= kMaxMembers) return AddResult::Full;
  if (!IsUsableMemberId(id)) return AddResult::UnsafeId;
  // The session captures the member's mail into this file of the log folder.
  if (!engine::IsSafeNamePart(mail)) return AddResult::UnsafeMail;
  AddResult result = AddResult::Updated;
  if (it == rows_.end()) {
    rows_.push_back(MemberRow{name, "", "", ""});
    it = rows_.end() - 1;
    result = AddResult::Added;
  }
  it->id = id;
  it->password = password;
  it->mail = mail.empty() ? "Mail" : mail;
  return result;
}

// A row outside the table, such as -1, is ignored. After a removal the later rows move up by one,
// so row numbers held by a caller are stale.
void MemberTable::Remove(int row) {
  if (row < 0 || row >= Count()) return;
  rows_.erase(rows_.begin() + row);
}

void MemberTable::SetId(int row, const std::string& id) {
  if (row >= 0 && row < Count()) rows_[row].id = id;
}

void MemberTable::SetPassword(int row, const std::string& password) {
  if (row >= 0 && row < Count()) rows_[row].password = password;
}

bool IsUsableMemberId(const std::string& id) { return engine::IsSafeNamePart(id); }

std::string UnusableMemberIdMessage(const std::string& id) {
  return "NIFTY-Serve ID [" + id + "] はファイル名に使えないため登録できません"_sj;
}

namespace {

std::string DisplayKey(int scheme, DisplayValue value) {
  const char* const names[] = {"Color", "FontSize", "FontColor"};
  return names[static_cast<int>(value)] + platform::IntToStr(scheme);
}

}  // namespace

long long ReadDisplayValue(const platform::ProfileFile& ini, int scheme, DisplayValue value) {
  const char* const defaults[] = {"-6", "9", "0"};
  return ReadStrictInteger(ini, kMarvoliSection, DisplayKey(scheme, value), defaults[static_cast<int>(value)]);
}

DisplaySchemes LoadDisplayColors(const platform::ProfileFile& ini) {
  DisplaySchemes s;
  for (int i = 0; i < 2; ++i) {
    s[i].background = ReadDisplayValue(ini, i, DisplayValue::Background);
    s[i].fontSize = ReadDisplayValue(ini, i, DisplayValue::FontSize);
    s[i].fontColor = ReadDisplayValue(ini, i, DisplayValue::FontColor);
  }
  return s;
}

void SaveDisplayColors(platform::ProfileFile& ini, const DisplaySchemes& schemes) {
  for (int i = 0; i < 2; ++i) {
    ini.WriteString(kMarvoliSection, DisplayKey(i, DisplayValue::Background), platform::IntToStr(schemes[i].background));
    ini.WriteString(kMarvoliSection, DisplayKey(i, DisplayValue::FontSize), platform::IntToStr(schemes[i].fontSize));
    ini.WriteString(kMarvoliSection, DisplayKey(i, DisplayValue::FontColor), platform::IntToStr(schemes[i].fontColor));
  }
}

EnvSettings ReadEnvSettings(const platform::ProfileFile& ini) {
  EnvSettings s;
  s.logFolder = ini.ReadString(kMarvoliSection, "LogFileFolder", "");
  s.uploadFolder = ini.ReadString(kMarvoliSection, "UploadFileFolder", "");
  s.downloadFolder = ini.ReadString(kMarvoliSection, "DownloadFileFolder", "");
  s.padFile = ini.ReadString(kMarvoliSection, "PADFile", "");
  if (s.padFile.empty()) s.padFile = "PAD.";
  const long long count = std::min<long long>(ini.ReadInteger("IDList", "Count", 0), kMaxMembers);
  for (long long i = 0; i < count; ++i) {
    const std::string n = platform::IntToStr(i);
    s.members.push_back(MemberRow{
        ini.ReadString("IDList", "Name" + n, ""), ini.ReadString("IDList", "ID" + n, ""),
        engine::UnscramblePassword(engine::UnescapeIniValue(ini.ReadString("IDList", "Password" + n, ""))),
        ini.ReadString("IDList", "Mail" + n, "Mail")});
  }
  s.hideTerm = ini.ReadString(kMarvoliSection, "HideTerm", "");
  s.browser = ini.ReadString(kMarvoliSection, "Browser", "");
  s.libViewer = ini.ReadString(kMarvoliSection, "LIBViewer", "");
  s.editor = ini.ReadString(kMarvoliSection, "Editor", "");
  s.inportLibViewer = OneKey(ini, kMarvoliSection, "InportLibViewer", 1);
  s.libExpl = OneKey(ini, kMarvoliSection, "LIBEXPL", 0);
  s.exportLibViewer = OneKey(ini, kMarvoliSection, "ExportLibViewer", 0);
  s.padAnalDisp = YesKey(ini, "PADAnalDisp", "yes");
  s.mainCol = platform::IntToStr(ini.ReadInteger(kMarvoliSection, "MainCol", 1));
  // Values other than 0 and 1 leave the default choice.
  s.hideMinimized = ini.ReadInteger(kMarvoliSection, "HideTermExec", 0) == 1;
  s.mailDelete = YesKey(ini, "MailDelete", "no");
  s.toolBar = YesKey(ini, "ToolBar", "yes");
  s.statusPanel = YesKey(ini, "StatusPanel", "yes");
  s.noOpening = !YesKey(ini, "Opening", "yes");
  s.hideBrowserToolBar = !OneKey(ini, "ForumInspectForm", "ToolBar", 1);
  s.bMail = YesKey(ini, "BMail", "yes");
  s.newsRead = YesKey(ini, "NewsRead", "no");
  s.schemes = LoadDisplayColors(ini);
  return s;
}

// Accepts 1 to 4: "4" passes, while "0", "5" and text that is no number do not. The conversion
// error becomes a plain false.
bool IsValidColumnCount(const std::string& text) {
  try {
    const long long n = platform::StrToInt(text);
    return n >= 1 && n <= 4;
  } catch (const platform::ConvertError&) {
    return false;
  }
}

// Makes HP and PATIO only when their lists have rows, and one folder for each forum by its
// LogBase. MakeFolder throws at the first folder that can't be created; those made before it stay.
void CreateLogFolders(const platform::ProfileFile& ini, const std::string& folder, const ServiceLists& lists) {
  const std::string base = platform::WithSlash(folder);
  if (!lists[kHPPage].empty()) MakeFolder(base + "HP/");
  if (!lists[kPatioPage].empty()) MakeFolder(base + "PATIO/");
  for (const ServiceRow& row : lists[kForumPage]) {
    if (ini.ReadString(row.name, "Kind", "") != "Forum") continue;
    const std::string logBase = ini.ReadString(row.name, "LogBase", "");
    // A log base that is no plain name never becomes a folder of its own.
    if (engine::IsSafeNamePart(logBase)) MakeFolder(base + logBase);
  }
}

bool PrunePilotsOfGoneMembers(platform::ProfileFile& ini) {
  const std::vector<std::string> members = engine::ReadList(ini, "IDList", "Name");
  if (members.empty()) return false;
  return PrunePilots(ini, [&](const std::string& pilot) {
    const std::string user = ini.ReadString(PilotSection(pilot), "NIFId", "");
    return std::find(members.begin(), members.end(), user) == members.end();
  });
}

bool StoreEnvSettings(platform::ProfileFile& ini, const EnvSettings& s, const std::string& oldLogFolder,
                      const ServiceLists& lists) {
  // A folder is always stored with its final '/', so file names can be appended.
  const std::string logFolder = platform::WithSlash(s.logFolder);
  if (s.logFolder != oldLogFolder) CreateLogFolders(ini, logFolder, lists);
  // The keys below in one replace; the folders above come first, since a crash
  // between the two leaves only empty folders behind.
  platform::ProfileFile::Update update(ini);
  ini.WriteString(kMarvoliSection, "LOGFileFolder", logFolder);
  ini.WriteString(kMarvoliSection, "UploadFileFolder", platform::WithSlash(s.uploadFolder));
  ini.WriteString(kMarvoliSection, "DownloadFileFolder", platform::WithSlash(s.downloadFolder));
  ini.WriteString(kMarvoliSection, "PADFile", s.padFile);

  const long long oldCount = ini.ReadInteger("IDList", "Count", 0);
  const long long count = static_cast<long long>(s.members.size());
  ini.WriteInteger("IDList", "Count", count);
  for (long long i = 0; i < count; ++i) {
    const MemberRow& m = s.members[static_cast<std::size_t>(i)];
    const std::string n = platform::IntToStr(i);
    // User names are stored as typed, so every reader compares them alike.
    ini.WriteString("IDList", "Name" + n, m.name);
    ini.WriteString("IDList", "ID" + n, m.id);
    ini.WriteString("IDList", "Password" + n, engine::EscapeIniValue(engine::ScramblePassword(m.password)));
    ini.WriteString("IDList", "Mail" + n, m.mail);
  }
  // No password of a member who is gone stays behind in the file.
  for (long long i = count; i < oldCount; ++i) ini.WriteString("IDList", "Password" + platform::IntToStr(i), "");
  const bool pruned = PrunePilotsOfGoneMembers(ini);

  ini.WriteString(kMarvoliSection, "HideTerm", s.hideTerm);
  ini.WriteString(kMarvoliSection, "Browser", s.browser);
  ini.WriteString(kMarvoliSection, "LIBViewer", s.libViewer);
  WriteOne(ini, kMarvoliSection, "InportLibViewer", s.inportLibViewer);
  WriteOne(ini, kMarvoliSection, "LIBEXPL", s.libExpl);
  WriteOne(ini, kMarvoliSection, "ExportLibViewer", s.exportLibViewer);
  ini.WriteString(kMarvoliSection, "Editor", s.editor);
  WriteYes(ini, "PADAnalDisp", s.padAnalDisp);
  ini.WriteInteger(kMarvoliSection, "MainCol", platform::StrToInt(s.mainCol));
  ini.WriteInteger(kMarvoliSection, "HideTermExec", s.hideMinimized ? 1 : 0);
  WriteYes(ini, "MailDelete", s.mailDelete);
  WriteYes(ini, "ToolBar", s.toolBar);
  WriteYes(ini, "StatusPanel", s.statusPanel);
  WriteYes(ini, "Opening", !s.noOpening);
  WriteOne(ini, "ForumInspectForm", "ToolBar", !s.hideBrowserToolBar);
  WriteYes(ini, "BMail", s.bMail);
  WriteYes(ini, "NewsRead", s.newsRead);
  SaveDisplayColors(ini, s.schemes);
  update.Commit();
  return pruned;
}

}  // namespace catalogue
