#include "platform/profile.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr std::size_t kNameMax = 127;
constexpr std::size_t kValueMax = 255;

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

std::string NameKey(const std::string& name) { return AsciiUpper(Trim(name.substr(0, std::min(name.size(), kNameMax)))); }

std::string CutName(const std::string& name) { return name.substr(0, std::min(name.size(), kNameMax)); }

// Integer as the profile service reads it: decimal with an optional sign, or
// "0x" hexadecimal; anything else is not a whole number.
bool ParseProfileInteger(const std::string& text, long long& out) {
  std::string s = Trim(text);
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[i] == '-' || s[i] == '+') {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    if (v > 0xFFFFFFFFLL) return false;
  }
  out = neg ? -v : v;
  return true;
}

// Writes made in this process, per file: the file's stamp alone can miss a
// rewrite that reused the inode within the clock's granularity.
std::map<std::string, unsigned long long>& Generations() {
  static std::map<std::string, unsigned long long> g;
  return g;
}

}  // namespace

ProfileFile::ProfileFile(const std::string& name) {
  path_ = name.find('/') == std::string::npos ? WindowsDir() + name : name;
}

ProfileFile OpenSettings() { return ProfileFile("Marvoli.INI"); }

void ProfileFile::Refresh() const {
  struct stat st;
  std::string sys = SysPath(ResolvePath(path_));
  bool exists = ::stat(sys.c_str(), &st) == 0;
  long long mt = exists ? static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec : -1;
  unsigned long long gen = Generations()[path_];
  if (loaded_ && gen != generation_) loaded_ = false;
  generation_ = gen;
  if (loaded_ && exists && st.st_ino == ino_ && st.st_size == size_ && mt == mtimeNs_) return;
  if (loaded_ && !exists && size_ == -1) return;
  lines_.clear();
  loaded_ = true;
  ino_ = exists ? st.st_ino : 0;
  size_ = exists ? st.st_size : -1;
  mtimeNs_ = mt;
  if (!exists) return;
  auto bytes = ReadFileBytes(path_);
  if (!bytes) return;
  for (std::string& raw : SplitLines(*bytes)) {
    Line line;
    line.text = raw;
    std::string t = Trim(raw);
    if (!t.empty() && t[0] == '[') {
      size_t close = t.find(']');
      line.kind = 1;
      line.name = NameKey(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!t.empty() && t[0] != ';') {
      size_t eq = t.find('=');
      if (eq != std::string::npos) {
        line.kind = 2;
        line.name = NameKey(t.substr(0, eq));
      }
    }
    lines_.push_back(std::move(line));
  }
}

int ProfileFile::FindSection(const std::string& upperName) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == 1 && lines_[i].name == upperName) return static_cast<int>(i);
  return -1;
}

std::optional<std::string> ProfileFile::Lookup(const std::string& section, const std::string& key) const {
  Refresh();
  int s = FindSection(NameKey(section));
  if (s < 0) return std::nullopt;
  std::string k = NameKey(key);
  for (size_t i = s + 1; i < lines_.size() && lines_[i].kind != 1; ++i) {
    if (lines_[i].kind != 2 || lines_[i].name != k) continue;
    const std::string& t = lines_[i].text;
    std::string v = Trim(t.substr(t.find('=') + 1));
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    if (v.size() > kValueMax) v.resize(kValueMax);
    return v;
  }
  return std::nullopt;
}

std::string ProfileFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  return Lookup(section, key).value_or(def);
}

bool ProfileFile::ValueExists(const std::string& section, const std::string& key) const {
  return Lookup(section, key).has_value();
}

long long ProfileFile::ReadInteger(const std::string& section, const std::string& key, long long def) const {
  auto v = Lookup(section, key);
  long long out;
  if (!v || !ParseProfileInteger(*v, out)) return def;
  return out;
}

bool ProfileFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> ProfileFile::ReadSection(const std::string& section) const {
  Refresh();
  std::vector<std::string> keys;
  int s = FindSection(NameKey(section));
  if (s < 0) return keys;
  size_t total = 0;
  for (size_t i = s + 1; i < lines_.size() && lines_[i].kind != 1; ++i) {
    if (lines_[i].kind != 2) continue;
    const std::string& t = lines_[i].text;
    std::string name = CutName(Trim(t.substr(0, t.find('='))));
    total += name.size() + 1;
    if (total > 8192) break;
    keys.push_back(name);
  }
  return keys;
}

std::vector<std::string> ProfileFile::ReadSections() const {
  Refresh();
  std::vector<std::string> names;
  for (const Line& l : lines_) {
    if (l.kind != 1) continue;
    std::string t = Trim(l.text);
    size_t close = t.find(']');
    names.push_back(CutName(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
  }
  return names;
}

bool ProfileFile::SectionExists(const std::string& section) const {
  Refresh();
  return FindSection(NameKey(section)) >= 0;
}

void ProfileFile::Fail() const { throw WriteError(path_ + " "_sj + "に書き込めません"_sj); }

void ProfileFile::Store() {
  std::string bytes;
  for (const Line& l : lines_) {
    bytes += l.text;
    bytes += "\r\n";
  }
  if (!WriteFileAtomic(path_, bytes, 0600)) {
    loaded_ = false;
    Fail();
  }
  // lines_ already is what the file holds: only its new stamp is taken.
  ++Generations()[path_];
  generation_ = Generations()[path_];
  struct stat st;
  if (::stat(SysPath(ResolvePath(path_)).c_str(), &st) == 0) {
    ino_ = st.st_ino;
    size_ = st.st_size;
    mtimeNs_ = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  } else {
    loaded_ = false;
  }
}

void ProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::string sec = CutName(section);
  std::string k = CutName(key);
  auto bad = [](const std::string& s) { return s.find('\r') != std::string::npos || s.find('\n') != std::string::npos; };
  // What could not be read back as written is refused rather than stored damaged.
  if (sec.empty() || sec.find(']') != std::string::npos || bad(sec) || Trim(sec) != sec) Fail();
  if (k.empty() || k.find('=') != std::string::npos || bad(k) || Trim(k) != k || k[0] == '[' || k[0] == ';') Fail();
  if (bad(value)) Fail();
  Refresh();
  std::string line = k + "=" + value;
  int s = FindSection(NameKey(sec));
  if (s < 0) {
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{"", 0, ""});
    lines_.push_back(Line{"[" + sec + "]", 1, NameKey(sec)});
    lines_.push_back(Line{line, 2, NameKey(k)});
    Store();
    return;
  }
  std::string up = NameKey(k);
  size_t i = s + 1, lastKey = s;
  for (; i < lines_.size() && lines_[i].kind != 1; ++i) {
    if (lines_[i].kind == 2) {
      if (lines_[i].name == up) {
        // The key keeps the spelling it has in the file.
        const std::string& t = lines_[i].text;
        lines_[i].text = Trim(t.substr(0, t.find('='))) + "=" + value;
        Store();
        return;
      }
      lastKey = i;
    }
  }
  lines_.insert(lines_.begin() + lastKey + 1, Line{line, 2, up});
  Store();
}

void ProfileFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
  WriteString(section, key, IntToStr(value));
}

void ProfileFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void ProfileFile::EraseSection(const std::string& section) {
  std::string sec = CutName(section);
  if (sec.find('\r') != std::string::npos || sec.find('\n') != std::string::npos) Fail();
  Refresh();
  std::string up = NameKey(sec);
  bool changed = false;
  for (int s; (s = FindSection(up)) >= 0;) {
    size_t e = s + 1;
    while (e < lines_.size() && lines_[e].kind != 1) ++e;
    // Keep a blank line that separates the next section.
    lines_.erase(lines_.begin() + s, lines_.begin() + e);
    changed = true;
  }
  if (changed) Store();
}

}  // namespace platform
