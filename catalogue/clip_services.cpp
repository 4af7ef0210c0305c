#include "catalogue/clip_services.h"

#include <utility>

#include "catalogue/round_lists.h"
#include "catalogue/service_catalogue.h"
#include "engine/captured_logs.h"
#include "engine/section_names.h"
#include "engine/settings_lists.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace catalogue {
namespace {

std::string N(int n) { return platform::IntToStr(n); }

// Matches Key1 to Key7 in any letter case, but not Key2And or Key2Not. SaveClipService uses it to
// leave the keywords behind when a record moves.
bool IsKeywordKey(const std::string& key) {
  for (int n = 1; n <= 7; ++n)
    if (platform::EqualsIgnoreCase(key, "Key" + N(n))) return true;
  return false;
}

// A day count that the record can hold as an integer.
bool IsDayCount(const std::string& s) {
  // Nine digits reach at most 999999999, which fits a 32-bit integer. Signs, blanks and an empty
  // text are refused.
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

ClipFields ReadClipFields(const platform::ProfileFile& ini, const std::string& section) {
  ClipFields f;
  f.user = ini.ReadString(section, "User", "");
  f.folder = ini.ReadString(section, "NIFTYFolder", "-1");
  f.folderName = ini.ReadString(section, "NIFTYFolderName", "");
  f.logFile = ini.ReadString(section, "LogFile", "");
  f.days = platform::IntToStr(ini.ReadInteger(section, "GetDay", 7));
  for (int n = 1; n <= 7; ++n) {
    f.keywords[n - 1] = ini.ReadString(section, "Key" + N(n), "");
    f.papers[n - 1] = ini.ReadInteger(section, "Paper" + N(n), 1) != 0;
    // Keyword 1 has nothing before it to be joined to, so its two flags stay false.
    if (n == 1) continue;
    f.andJoin[n - 1] = ini.ReadInteger(section, "Key" + N(n) + "And", 0) != 0;
    f.notJoin[n - 1] = ini.ReadInteger(section, "Key" + N(n) + "Not", 0) != 0;
  }
  f.access = ini.ReadString(section, "Access", "A");
  return f;
}

int FindClipService(const platform::ProfileFile& ini, const std::string& user, const std::string& folder) {
  // A later match overwrites an earlier one, so the whole list is walked. An entry without a
  // folder key counts as folder "-1".
  int found = -1;
  const std::vector<std::string> names = engine::ReadList(ini, "NIFObject");
  for (size_t i = 0; i < names.size(); ++i)
    if (ini.ReadString(names[i], "User", "") == user && ini.ReadString(names[i], "NIFTYFolder", "-1") == folder)
      found = static_cast<int>(i);
  return found;
}

bool IsFullWidthKeyword(const std::string& text) {
  // Looks at the first byte of each byte pair; an empty text passes.
  for (size_t i = 0; i < text.size(); i += 2)
    if (static_cast<unsigned char>(text[i]) < 0x80) return false;
  return true;
}

// Rows A, B joined by AND, and C with its box checked give the expressions "A,B" and "C" and a
// keyword count of 3.
ClipExpressions BuildClipExpressions(const ClipKeywordRows& rows) {
  ClipExpressions r;
  r.expressions.push_back(rows.keywords[0]);
  r.keywordCount = 1;
  for (int n = 2; n <= 7; ++n) {
    const int k = n - 1;
    // A checked box wins over both radios, and AND wins over NOT.
    if (rows.startsNew[k]) r.expressions.emplace_back();
    else if (rows.andJoin[k]) r.expressions.back() += ",";
    else if (rows.notJoin[k]) r.expressions.back() += " NOT ";
    if (!rows.keywords[k].empty()) {
      r.expressions.back() += rows.keywords[k];
      ++r.keywordCount;
    }
  }
  return r;
}

std::vector<std::string> SentExpressions(const std::vector<std::string>& expressions) {
  std::vector<std::string> sent;
  for (const std::string& e : expressions) {
    // The same cut-off as in ClipSetLines, so CheckClipInput measures just the expressions that go
    // out.
    if (e.empty() || sent.size() == 7) break;
    sent.push_back(e);
  }
  return sent;
}

std::optional<ClipRefusal> CheckClipInput(const platform::ProfileFile& ini, const ClipInput& in, int index) {
  auto refuse = [](ClipCheck c, const std::string& m) { return std::optional<ClipRefusal>(ClipRefusal{c, m}); };
  if (in.user.empty()) return refuse(ClipCheck::User, "ユーザー名を入力してください"_sj);
  if (in.folder < 1 || in.folder > 3) return refuse(ClipCheck::Folder, "フォルダ番号を指定してください"_sj);
  if (in.logFile.empty()) return refuse(ClipCheck::LogFile, "ログファイル名を入力してください"_sj);
  // The session captures into this file of the log folder.
  if (!engine::IsSafeNamePart(in.logFile))
    return refuse(ClipCheck::LogFile, UnsafeFileNameWarning("「ログファイル名」"_sj));
  if (in.folderName.empty()) return refuse(ClipCheck::FolderName, "フォルダ名を入力してください"_sj);
  if (in.folderName.size() > 20)
    return refuse(ClipCheck::FolderNameLength, "フォルダ名は全角10文字以下で指定してください"_sj);
  // The days go online as typed and are stored as an integer: only a whole number can be both.
  if (!IsDayCount(in.days)) return refuse(ClipCheck::Days, "記事の保存日数を指定してください"_sj);
  if (in.rows.keywords[0].empty())
    return refuse(ClipCheck::FirstKeyword, "最初のキーワードは必ず入力してください"_sj);
  for (const std::string& k : in.rows.keywords)
    if (k.size() > 20) return refuse(ClipCheck::KeywordLength, "キーワードは全角10文字以下で指定してください"_sj);
  for (const std::string& k : in.rows.keywords)
    if (!k.empty() && k.size() < 3)
      return refuse(ClipCheck::KeywordShort, "キーワードは全角２文字以上で指定してください"_sj);
  bool anyPaper = false;
  for (bool p : in.papers) anyPaper = anyPaper || p;
  if (!anyPaper) return refuse(ClipCheck::Papers, "検索紙を選択してください"_sj);
  for (const std::string& e : SentExpressions(BuildClipExpressions(in.rows).expressions))
    if (e.size() > 20) return refuse(ClipCheck::ExpressionLength, "検索文字列が全角10文字を越えています"_sj);
  // The name becomes the service's own section.
  if (in.name.empty()) return refuse(ClipCheck::ServiceName, "サービスの名前を入力してください"_sj);
  if (!IsUsableServiceName(in.name)) return refuse(ClipCheck::ServiceName, engine::UnusableNameMessage(in.name));
  const std::vector<std::string> names = engine::ReadList(ini, "NIFObject");
  const std::string edited = index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
  for (size_t i = 0; i < names.size(); ++i)
    if (static_cast<int>(i) != index && names[i] == in.name)
      return refuse(ClipCheck::SameName, "同名のサービスが存在します"_sj);
  // Names that differ only in letter case would share one section.
  if (const auto twin = CaseTwinService(ini, in.name, edited))
    return refuse(ClipCheck::SameName, CaseTwinWarning(in.name, *twin));
  return std::nullopt;
}

void SaveClipService(platform::ProfileFile& ini, const ClipInput& in, int index, const std::string& schedule) {
  platform::ProfileFile::Update batch(ini);
  const std::string& name = in.name;
  std::vector<std::pair<std::string, std::string>> kept;
  std::string renamedFrom;
  if (index < 0) {
    engine::AppendListItem(ini, "NIFObject", name);
  } else {
    const std::string old = ini.ReadString("NIFObject", N(index), "");
    // The record's other keys (read mark, access date, ...) move with it; the
    // keywords are written anew below, so a cleared one is gone.
    for (const std::string& key : ini.ReadSection(old))
      if (!IsKeywordKey(key)) kept.emplace_back(key, ini.ReadString(old, key, ""));
    ini.EraseSection(old);
    ini.WriteString("NIFObject", N(index), name);
    if (old != name) renamedFrom = old;
  }
  for (const auto& [key, value] : kept) ini.WriteString(name, key, value);
  ini.WriteString(name, "Kind", "General");
  ini.WriteString(name, "Service", ClipPoolWord());
  ini.WriteString(name, "User", in.user);
  ini.WriteString(name, "NIFTYFolder", N(in.folder));
  ini.WriteString(name, "NIFTYFolderName", in.folderName);
  ini.WriteString(name, "LogFile", in.logFile);
  ini.WriteInteger(name, "GetDay", platform::StrToInt(in.days));
  for (int n = 1; n <= 7; ++n)
    if (!in.rows.keywords[n - 1].empty()) ini.WriteString(name, "Key" + N(n), in.rows.keywords[n - 1]);
  for (int n = 2; n <= 7; ++n) {
    ini.WriteInteger(name, "Key" + N(n) + "And", in.rows.andJoin[n - 1] ? 1 : 0);
    ini.WriteInteger(name, "Key" + N(n) + "Not", in.rows.notJoin[n - 1] ? 1 : 0);
  }
  for (int n = 1; n <= 7; ++n) ini.WriteInteger(name, "Paper" + N(n), in.papers[n - 1] ? 1 : 0);
  for (const std::string& svc : engine::ReadList(ini, "NIFObject"))
    if (ini.ReadString(svc, "User", "") == in.user && ini.ReadString(svc, "Service", "") == ClipPoolWord())
      ini.WriteString(svc, "Access", schedule);
  // As every other rename does: the round lists that walked the service walk it under its new name.
  if (!renamedFrom.empty()) RenameInRoundLists(ini, renamedFrom, name);
  batch.Commit();
}

// Two look-ups: the index gives the service name, and that name is the section holding the folder
// name.
std::string StoredClipFolderName(const platform::ProfileFile& ini, int index) {
  if (index < 0) return std::string();
  return ini.ReadString(ini.ReadString("NIFObject", N(index), ""), "NIFTYFolderName", "");
}

// User index 2 and folder "1" give "U2CLIP1".
std::string ProposedClipLogFile(int userIndex, const std::string& folder) {
  return "U" + N(userIndex) + "CLIP" + folder;
}

}  // namespace catalogue
