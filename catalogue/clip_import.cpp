#include "catalogue/clip_import.h"

#include <algorithm>

#include "catalogue/clip_services.h"
#include "catalogue/round_lists.h"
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

bool ImportClipLog(const std::string& user) {
  platform::ProfileFile ini = platform::OpenSettings();
  std::string path = ini.ReadString("Marvoli", "LogFileFolder", "") + "CLIP.LOG";
  auto lines = platform::ReadLines(path);
  if (!lines) throw platform::Error("ファイル "_sj + path + " を開けません"_sj);
  std::vector<ClipFolder> folders;
  if (!ParseClipLog(*lines, folders)) return false;
  // Every folder must make a section of its own, or nothing is changed.
  std::vector<std::string> sections;
  for (const ClipFolder& f : folders) {
    std::string svc = "クリップ_"_sj + f.name;
    if (!engine::IsUsableSectionName(svc)) return false;
    for (const std::string& other : sections)
      if (platform::EqualsIgnoreCase(other, svc)) return false;
    sections.push_back(svc);
  }
  std::vector<std::string> users = engine::ReadList(ini, "IDList", "Name");
  auto found = std::find(users.begin(), users.end(), user);
  // The log names need the member's index.
  if (found == users.end()) return false;
  const int u = static_cast<int>(found - users.begin());

  const std::string& clip = ClipPoolWord();
  std::vector<std::string> kept;
  for (const std::string& name : engine::AllServices(ini)) {
    if (ini.ReadString(name, "Service", "") == clip && ini.ReadString(name, "User", "") == user) ini.EraseSection(name);
    else kept.push_back(name);
  }
  for (size_t k = 0; k < folders.size(); ++k) {
    const ClipFolder& f = folders[k];
    const std::string& svc = sections[k];
    std::string n = platform::IntToStr(static_cast<long long>(k + 1));
    ini.WriteString(svc, "Kind", "General");
    ini.WriteString(svc, "Service", clip);
    ini.WriteString(svc, "User", user);
    ini.WriteString(svc, "Access", "A");
    ini.WriteInteger(svc, "NIFTYFolder", static_cast<long long>(k + 1));
    ini.WriteString(svc, "NIFTYFolderName", f.name);
    ini.WriteString(svc, "LogFile", ProposedClipLogFile(u, n));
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
  platform::DeleteFile(path);
  return true;
}

}  // namespace catalogue
