#include "catalogue/clip_import.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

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
  // The test keeps substr from throwing on a start beyond the end. Columns 17 to 18 become
  // substr(16, 2).
  if (line.size() < first) return std::string();
  return line.substr(first - 1, last - first + 1);
}

std::string From(const std::string& line, size_t first) {
  return line.size() < first ? std::string() : line.substr(first - 1);
}

// Byte-wise trimming cannot split a character, since no CP932 trail byte equals a space.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Five two-byte characters fill columns 3 to 12; the first two columns are not looked at.
bool IsFolderHead(const std::string& l) { return Bytes(l, 3, 12) == "ホルダー名"_sj; }
bool IsKeywordHead(const std::string& l) { return Bytes(l, 3, 12) == "キーワード"_sj; }
bool IsEndMark(const std::string& l) { return Bytes(l, 3, 10) == "件数表示"_sj; }

// Ten characters each, to match the 20 bytes of columns 17 to 36; the last two are therefore
// shorter than the dialog's labels.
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
    std::string days = platform::Trim(Bytes(lines[i], 17, 18));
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

// Names compared as the settings file and the file system compare them: ignoring ASCII case.
class CaselessNames {
 public:
  bool Has(const std::string& name) const { return keys_.count(platform::AsciiUpper(name)) != 0; }
  void Add(const std::string& name) { keys_.insert(platform::AsciiUpper(name)); }

 private:
  std::unordered_set<std::string> keys_;
};

// "クリップ_" + folder, or the first "(2)", "(3)", ... of it that no other section
// holds; "" when the folder name cannot name a section.
template <typename Taken>
std::string FreeServiceName(const std::string& folder, Taken taken) {
  const std::string base = "クリップ_"_sj + folder;
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "(" + platform::IntToStr(n) + ")";
    if (!engine::IsUsableSectionName(name)) return std::string();
    if (!taken(name)) return name;
  }
}

// What the catalogue holds besides the member's clipping services.
struct Catalogue {
  std::vector<std::string> mine, kept;                       // kept: every other entry, once
  std::vector<std::pair<std::string, std::string>> oldLogs;  // the member's: online folder name, log name
  // Listed services that are not the member's to write into; only names a
  // folder's service could take ("クリップ_...") are kept.
  CaselessNames takenSections;
  CaselessNames mineNames;
  // Log names of every other entry that the member's folders could meet: their
  // old ones and those of "U<u>CLIP...".
  CaselessNames logsInUse;
};

Catalogue ReadCatalogue(const platform::ProfileFile& ini, const std::string& user, int u) {
  Catalogue c;
  CaselessNames& mine = c.mineNames;
  CaselessNames listed;
  const std::vector<std::string> names = engine::AllServices(ini);
  // The facts the main lists ask for too, so the answer kept for them serves here.
  const auto facts = engine::ReadServiceFacts(ini, names);
  auto logFile = [&](std::size_t i) { return facts[i * engine::kFactCount + engine::kFactLogFile].value_or(""); };
  std::vector<std::size_t> others;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (listed.Has(name)) continue;
    listed.Add(name);
    const auto* f = facts.data() + i * engine::kFactCount;
    if (f[engine::kFactKind].value_or("") == engine::kKindGeneral &&
        f[engine::kFactService].value_or("") == ClipPoolWord() && f[engine::kFactUser].value_or("") == user) {
      c.mine.push_back(name);
      mine.Add(name);
      c.oldLogs.emplace_back(ini.ReadString(name, "NIFTYFolderName", ""), logFile(i));
    } else {
      c.kept.push_back(name);
      others.push_back(i);
    }
  }
  const std::string clipPrefix = "クリップ_"_sj;
  auto mayBeFolders = [&](const std::string& name) { return name.compare(0, clipPrefix.size(), clipPrefix) == 0; };
  CaselessNames oldLogs;
  for (const auto& [folderName, oldLog] : c.oldLogs) oldLogs.Add(oldLog);
  const std::string logPrefix = ProposedClipLogFile(u, "");
  for (std::size_t i : others) {
    if (mayBeFolders(names[i])) c.takenSections.Add(names[i]);
    const std::string log = logFile(i);
    if (platform::EqualsIgnoreCase(std::string_view(log).substr(0, logPrefix.size()), logPrefix) || oldLogs.Has(log))
      c.logsInUse.Add(log);
  }
  return c;
}

// Each folder's log name: the one the member's service of that online name
// captured into, else the first free "U<u>CLIP<k>", "U<u>CLIP<k>_2", ...
std::vector<std::string> LogNames(const std::vector<ClipFolder>& folders, const Catalogue& c, int u,
                                  const std::string& logFolder) {
  std::vector<std::string> logs(folders.size());
  CaselessNames given;
  for (size_t k = 0; k < folders.size(); ++k)
    for (const auto& [folderName, oldLog] : c.oldLogs)
      if (logs[k].empty() && folderName == folders[k].name && !oldLog.empty() && engine::IsSafeNamePart(oldLog) &&
          !c.logsInUse.Has(oldLog) && !given.Has(oldLog)) {
        logs[k] = oldLog;
        given.Add(oldLog);
      }
  // A new folder's log name holds no other folder's articles.
  CaselessNames used = c.logsInUse;
  for (const auto& [folderName, oldLog] : c.oldLogs) used.Add(oldLog);
  for (size_t k = 0; k < folders.size(); ++k) {
    const std::string proposed = ProposedClipLogFile(u, platform::IntToStr(static_cast<long long>(k + 1)));
    for (int n = 1; logs[k].empty(); ++n) {
      const std::string log = n == 1 ? proposed : proposed + "_" + platform::IntToStr(n);
      if (!used.Has(log) && !given.Has(log) && !platform::FileExists(logFolder + log)) {
        logs[k] = log;
        given.Add(log);
      }
    }
  }
  return logs;
}

using Keys = std::vector<std::pair<std::string, std::string>>;

// An imported service: its keys in the order they are written.
struct Section {
  std::string name;
  Keys keys;
};

Keys ServiceKeys(const ClipFolder& f, size_t k, const std::string& user, const std::string& log) {
  Keys keys = {{"Kind", "General"},
               {"Service", ClipPoolWord()},
               {"User", user},
               {"Access", "A"},
               {"NIFTYFolder", platform::IntToStr(static_cast<long long>(k + 1))},
               {"NIFTYFolderName", f.name},
               {"LogFile", log},
               {"GetDay", platform::IntToStr(f.days)}};
  for (int p = 0; p < 7; ++p) keys.emplace_back("Paper" + platform::IntToStr(p + 1), f.papers[p] ? "1" : "0");
  for (size_t w = 0; w < f.keywords.size(); ++w) {
    std::string key = "Key" + platform::IntToStr(static_cast<long long>(w + 1));
    keys.emplace_back(key, f.keywords[w]);
    if (w == 0) continue;
    if (f.joins[w] == '-') keys.emplace_back(key + "Not", "1");
    else if (f.joins[w] == ' ') keys.emplace_back(key + "And", "1");
  }
  return keys;
}

// The member's old services erased, the imported ones written anew after every
// other section, then the catalogue list anew after them.
void WriteAfresh(platform::ProfileFile& ini, const Catalogue& c, const std::vector<Section>& written) {
  for (const std::string& name : c.mine) ini.EraseSection(name);
  for (const Section& s : written)
    for (const auto& [key, value] : s.keys) ini.WriteString(s.name, key, value);
  engine::RewriteList(ini, "NIFObject", c.kept);
}

}  // namespace

ClipImportResult ImportClipLog(const std::string& user) {
  platform::ProfileFile ini = platform::OpenSettings();
  const std::string logFolder = ini.ReadString(platform::kMarvoliSection, "LogFileFolder", "");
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

  Catalogue c = ReadCatalogue(ini, user, u);
  std::vector<std::string> sections;
  for (const ClipFolder& f : folders) {
    // Unlisted sections are taken too, unless they are the member's.
    std::string svc = FreeServiceName(f.name, [&](const std::string& name) {
      return c.takenSections.Has(name) || (ini.SectionExists(name) && !c.mineNames.Has(name));
    });
    if (svc.empty()) return {false, CannotImport("フォルダ名 ["_sj + f.name + "] はサービス名に使えません"_sj)};
    c.takenSections.Add(svc);
    sections.push_back(svc);
  }
  const std::vector<std::string> logs = LogNames(folders, c, u, logFolder);
  std::vector<Section> written;
  for (size_t k = 0; k < folders.size(); ++k)
    written.push_back({sections[k], ServiceKeys(folders[k], k, user, logs[k])});
  // The catalogue's order: the member's old clipping services out, the imported ones at the end.
  c.kept.insert(c.kept.end(), sections.begin(), sections.end());
  {
    // One replace: killed at any moment, the file holds the catalogue before or after.
    platform::ProfileFile::Update update(ini);
    WriteAfresh(ini, c, written);
    update.Commit();
  }
  // After the replace: a kill before this leaves the listing, and importing it
  // again gives the same catalogue.
  platform::DeleteFile(path);
  return {true, std::string()};
}

}  // namespace catalogue
