#include "catalogue/clip_import.h"

#include <algorithm>

#include "catalogue/clip_services.h"
#include "catalogue/round_lists.h"
#include "engine/captured_logs.h"
#include "engine/catalog.h"
#include "engine/section_names.h"
#include "engine/settings_lists.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {
namespace {

// Bytes first..last (1-based, inclusive) of a line; shorter lines give less.
std::string Bytes(const std::string& line, size_t first, size_t last) {
  if (line.size() < first) return std::string();
  return line.substr(first - 1, last - first + 1);
}

std::string From(const std::string& line, size_t first) {
  return line.size() < first ? std::string() : line.substr(first - 1);
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Trim(std::string s) {
  s = TrimRight(std::move(s));
  size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

bool IsFolderHead(const std::string& l) { return Bytes(l, 3, 12) == "ホルダー名"_sj; }
bool IsKeywordHead(const std::string& l) { return Bytes(l, 3, 12) == "キーワード"_sj; }
bool IsEndMark(const std::string& l) { return Bytes(l, 3, 10) == "件数表示"_sj; }

const std::string& PaperName(int i) {
  static const std::string names[7] = {"毎日新聞ニュース速報"_sj, "読売新聞ニュース速報"_sj, "朝日新聞ニュース速報"_sj,
                                       "共同通信ニュース速報"_sj, "時事通信ニュース速報"_sj, "共同通信経済ニュース"_sj,
                                       "毎日新聞企業ニュース"_sj};
  return names[i];
}

}  // namespace

bool ParseClipLog(const std::vector<std::string>& lines, std::vector<ClipFolder>& folders) {
  folders.clear();
  size_t i = 0;
  while (i < lines.size()) {
    if (!IsFolderHead(lines[i])) {
      ++i;
      continue;
    }
    ClipFolder f;
    f.name = From(lines[i], 17);
    if (++i >= lines.size()) return false;
    std::string days = Trim(Bytes(lines[i], 17, 18));
    if (days.empty() || days.find_first_not_of("0123456789") != std::string::npos) return false;
    f.days = std::stoi(days);
    for (++i; i < lines.size() && !IsKeywordHead(lines[i]); ++i) {
      std::string source = Bytes(lines[i], 17, 36);
      for (int p = 0; p < 7; ++p)
        if (source == PaperName(p)) f.papers[p] = true;
    }
    if (i >= lines.size()) return false;
    f.keywords.push_back(TrimRight(From(lines[i], 19)));
    f.joins.push_back(0);
    for (++i; i < lines.size() && !IsEndMark(lines[i]); ++i) {
      f.keywords.push_back(TrimRight(From(lines[i], 19)));
      f.joins.push_back(lines[i].size() >= 17 ? lines[i][16] : 0);
    }
    if (i >= lines.size()) return false;
    ++i;
    folders.push_back(std::move(f));
  }
  return true;
}

namespace {

std::string CannotImport(const std::string& why) {
  return "クリッピングサービスの設定状況を取り込めません："_sj + why;
}

bool TakenIgnoringCase(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (platform::EqualsIgnoreCase(n, name)) return true;
  return false;
}

// "クリップ_" + folder, or the first "(2)", "(3)", ... of it that no other section
// holds; "" when the folder name cannot name a section.
std::string FreeServiceName(const std::string& folder, const std::vector<std::string>& taken) {
  const std::string base = "クリップ_"_sj + folder;
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "(" + platform::IntToStr(n) + ")";
    if (!engine::IsUsableSectionName(name)) return std::string();
    if (!TakenIgnoringCase(taken, name)) return name;
  }
}

}  // namespace

ClipImportResult ImportClipLog(const std::string& user) {
  platform::ProfileFile ini = platform::OpenSettings();
  const std::string logFolder = ini.ReadString("Marvoli", "LogFileFolder", "");
  const std::string path = logFolder + "CLIP.LOG";
  auto lines = platform::ReadLines(path);
  if (!lines) throw platform::Error("ファイル "_sj + path + " を開けません"_sj);
  std::vector<ClipFolder> folders;
  if (!ParseClipLog(*lines, folders)) return {false, CannotImport("CLIP.LOG が途中で切れています"_sj)};
  std::vector<std::string> users = engine::ReadList(ini, "IDList", "Name");
  auto found = std::find(users.begin(), users.end(), user);
  // The log names need the member's index.
  if (found == users.end()) return {false, CannotImport("ユーザー名 ["_sj + user + "] が登録されていません"_sj)};
  const int u = static_cast<int>(found - users.begin());

  // The member's own clipping services go; every other entry stays, once.
  const std::string& clip = ClipPoolWord();
  std::vector<std::string> mine, kept;
  std::vector<std::pair<std::string, std::string>> oldLogs;  // online folder name, log name
  for (const std::string& name : engine::AllServices(ini)) {
    if (TakenIgnoringCase(kept, name) || TakenIgnoringCase(mine, name)) continue;
    if (ini.ReadString(name, "Kind", "") == engine::kKindGeneral && ini.ReadString(name, "Service", "") == clip &&
        ini.ReadString(name, "User", "") == user) {
      mine.push_back(name);
      oldLogs.emplace_back(ini.ReadString(name, "NIFTYFolderName", ""), ini.ReadString(name, "LogFile", ""));
    } else {
      kept.push_back(name);
    }
  }
  // Names another section holds (listed or not) are not the member's to write into.
  std::vector<std::string> taken;
  for (const std::string& section : ini.ReadSections())
    if (!TakenIgnoringCase(mine, section)) taken.push_back(section);
  for (const std::string& name : kept) taken.push_back(name);
  std::vector<std::string> logsInUse;
  for (const std::string& name : kept) logsInUse.push_back(ini.ReadString(name, "LogFile", ""));

  std::vector<std::string> sections, logs;
  for (const ClipFolder& f : folders) {
    std::string svc = FreeServiceName(f.name, taken);
    if (svc.empty()) return {false, CannotImport("フォルダ名 ["_sj + f.name + "] はサービス名に使えません"_sj)};
    taken.push_back(svc);
    sections.push_back(svc);
    std::string log;
    for (const auto& [folderName, oldLog] : oldLogs)
      if (log.empty() && folderName == f.name && engine::IsSafeNamePart(oldLog) && !oldLog.empty() &&
          !TakenIgnoringCase(logsInUse, oldLog) && !TakenIgnoringCase(logs, oldLog))
        log = oldLog;
    logs.push_back(log);
  }
  // A new folder's log name holds no other folder's articles.
  std::vector<std::string> allLogs = logsInUse;
  for (const auto& [folderName, oldLog] : oldLogs) allLogs.push_back(oldLog);
  for (size_t k = 0; k < folders.size(); ++k) {
    if (!logs[k].empty()) continue;
    const std::string proposed = ProposedClipLogFile(u, platform::IntToStr(static_cast<long long>(k + 1)));
    for (int n = 1; logs[k].empty(); ++n) {
      const std::string log = n == 1 ? proposed : proposed + "_" + platform::IntToStr(n);
      if (!TakenIgnoringCase(allLogs, log) && !TakenIgnoringCase(logs, log) && !platform::FileExists(logFolder + log))
        logs[k] = log;
    }
  }

  {
    // One replace: killed at any moment, the file holds the catalogue before or after.
    platform::ProfileFile::Update update(ini);
    for (const std::string& name : mine) ini.EraseSection(name);
    for (size_t k = 0; k < folders.size(); ++k) {
      const ClipFolder& f = folders[k];
      const std::string& svc = sections[k];
      ini.WriteString(svc, "Kind", "General");
      ini.WriteString(svc, "Service", clip);
      ini.WriteString(svc, "User", user);
      ini.WriteString(svc, "Access", "A");
      ini.WriteInteger(svc, "NIFTYFolder", static_cast<long long>(k + 1));
      ini.WriteString(svc, "NIFTYFolderName", f.name);
      ini.WriteString(svc, "LogFile", logs[k]);
      ini.WriteInteger(svc, "GetDay", f.days);
      for (int p = 0; p < 7; ++p) ini.WriteInteger(svc, "Paper" + platform::IntToStr(p + 1), f.papers[p] ? 1 : 0);
      for (size_t w = 0; w < f.keywords.size(); ++w) {
        std::string key = "Key" + platform::IntToStr(static_cast<long long>(w + 1));
        ini.WriteString(svc, key, f.keywords[w]);
        if (w == 0) continue;
        if (f.joins[w] == '-') ini.WriteInteger(svc, key + "Not", 1);
        else if (f.joins[w] == ' ') ini.WriteInteger(svc, key + "And", 1);
      }
      kept.push_back(svc);
    }
    // The catalogue's order: the member's old clipping services out, the imported ones at the end.
    engine::RewriteList(ini, "NIFObject", kept);
    update.Commit();
  }
  // After the replace: a kill before this leaves the listing, and importing it
  // again gives the same catalogue.
  platform::DeleteFile(path);
  return {true, std::string()};
}

}  // namespace catalogue
