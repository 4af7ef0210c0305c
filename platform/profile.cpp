#include "platform/profile.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr std::size_t kNameMax = 127;
constexpr std::size_t kValueMax = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string_view CutView(std::string_view name) { return name.substr(0, std::min(name.size(), kNameMax)); }

std::string NameKey(std::string_view name) { return AsciiUpper(TrimView(CutView(name))); }

std::string CutName(const std::string& name) { return std::string(CutView(name)); }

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


enum class Kind : unsigned char { Other, Header, Key };

struct Line {
  std::string text;  // the raw line, without its line end
  std::string name;  // section or key name, upper-cased for lookup
  Kind kind = Kind::Other;
};

Line Classify(std::string_view raw) {
  Line line{std::string(raw), std::string(), Kind::Other};
  std::string_view t = TrimView(raw);
  if (!t.empty() && t[0] == '[') {
    size_t close = t.find(']');
    line.kind = Kind::Header;
    line.name = NameKey(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  } else if (!t.empty() && t[0] != ';') {
    size_t eq = t.find('=');
    if (eq != std::string_view::npos) {
      line.kind = Kind::Key;
      line.name = NameKey(t.substr(0, eq));
    }
  }
  return line;
}

// One section: its header and the lines up to the next header, with the first
// line of each key name indexed.
struct Section {
  Line header;
  std::vector<Line> body;
  std::unordered_map<std::string, size_t> keys;

  void Add(Line line) {
    if (line.kind == Kind::Key) keys.emplace(line.name, body.size());
    body.push_back(std::move(line));
  }
  const Line* Find(const std::string& upperKey) const {
    auto it = keys.find(upperKey);
    return it == keys.end() ? nullptr : &body[it->second];
  }
  // A new key goes after the section's last key, before any blank or comment
  // lines that end it.
  void InsertKey(Line line) {
    size_t at = body.size();
    while (at > 0 && body[at - 1].kind != Kind::Key) --at;
    for (auto& [name, index] : keys)
      if (index >= at) ++index;
    keys.emplace(line.name, at);
    body.insert(body.begin() + static_cast<long>(at), std::move(line));
  }
};

// The file as lines, grouped by section, in file order.
struct Doc {
  std::vector<Line> preamble;  // before the first header
  std::vector<Section> sections;
  std::unordered_map<std::string, size_t> index;  // the first section of each name

  void Clear() {
    preamble.clear();
    sections.clear();
    index.clear();
  }
  void Reindex() {
    index.clear();
    for (size_t i = 0; i < sections.size(); ++i) index.emplace(sections[i].header.name, i);
  }
  Section* Find(const std::string& upperName) {
    auto it = index.find(upperName);
    return it == index.end() ? nullptr : &sections[it->second];
  }
  const Section* Find(const std::string& upperName) const { return const_cast<Doc*>(this)->Find(upperName); }

  // Lines end at CR LF, LF or CR; a final line end adds no empty line.
  void Parse(const std::string& bytes) {
    Clear();
    size_t i = 0, n = bytes.size();
    while (i < n) {
      size_t e = i;
      while (e < n && bytes[e] != '\r' && bytes[e] != '\n') ++e;
      Line line = Classify(std::string_view(bytes).substr(i, e - i));
      if (line.kind == Kind::Header) {
        index.emplace(line.name, sections.size());
        sections.push_back(Section{std::move(line), {}, {}});
      } else if (sections.empty()) {
        preamble.push_back(std::move(line));
      } else {
        sections.back().Add(std::move(line));
      }
      if (e < n && bytes[e] == '\r' && e + 1 < n && bytes[e + 1] == '\n') ++e;
      i = e + 1;
    }
  }

  std::string Join(size_t sizeHint) const {
    std::string out;
    out.reserve(sizeHint + 64);
    auto put = [&out](const Line& l) {
      out += l.text;
      out += "\r\n";
    };
    for (const Line& l : preamble) put(l);
    for (const Section& s : sections) {
      put(s.header);
      for (const Line& l : s.body) put(l);
    }
    return out;
  }

  const Line* LastLine() const {
    if (sections.empty()) return preamble.empty() ? nullptr : &preamble.back();
    const Section& s = sections.back();
    return s.body.empty() ? &s.header : &s.body.back();
  }
  void AppendLine(Line line) {
    if (sections.empty()) preamble.push_back(std::move(line));
    else sections.back().Add(std::move(line));
  }
};

long long RealTimeNs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// How long after its modification time a file can still change without the
// time moving on: a clock tick of the file system, or two whole seconds on one
// that keeps whole seconds only.
long long StampGranularityNs(long long mtimeNs) {
  return mtimeNs % 1000000000LL == 0 ? 3000000000LL : 100000000LL;
}

}  // namespace

// One file's parsed form. Every object of the path shares it, so the file is
// parsed once per change; a change from outside shows in the file's stamp.
struct ProfileFile::Shared {
  std::string sysPath;  // the path as given, for the system
  bool valid = false;   // doc is what the file held at stamp
  bool exists = false;
  FileStamp stamp;
  // Read long enough after its modification time that any later change moves
  // the stamp; until then a new object compares the file's bytes.
  bool settled = false;
  std::string bytes;  // the file's text as last read or written
  Doc doc;

  // From the current text of the file, read after its stamp was taken.
  void Load(bool fileExists, const FileStamp& st, long long readAtNs, std::string text) {
    doc.Parse(text);
    Accept(fileExists, st, readAtNs, std::move(text));
  }
  void Accept(bool fileExists, const FileStamp& st, long long readAtNs, std::string text) {
    exists = fileExists;
    stamp = st;
    bytes = std::move(text);
    settled = !exists || readAtNs - st.mtimeNs > StampGranularityNs(st.mtimeNs);
    valid = true;
  }
};

namespace {

std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}

// The shared forms by path. Forms no object holds are dropped once the cache
// has grown, so a long run that opens many files keeps only a few.
}  // namespace

std::shared_ptr<ProfileFile::Shared> ProfileFile::SharedFor(const std::string& path) {
  static std::unordered_map<std::string, std::shared_ptr<ProfileFile::Shared>> cache;
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  if (cache.size() >= 32) std::erase_if(cache, [](const auto& kv) { return kv.second.use_count() == 1; });
  auto shared = std::make_shared<ProfileFile::Shared>();
  shared->sysPath = SysPath(path);
  cache.emplace(path, shared);
  return shared;
}

namespace {

std::string ValueOf(const Line& line) {
  std::string_view t = line.text;
  std::string_view v = TrimView(t.substr(t.find('=') + 1));
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  // As everywhere else, the cut never splits a double-byte character.
  return v.size() > kValueMax ? SafeCut(v, kValueMax) : std::string(v);
}

// What the reader gives back as written: trimming and one pair of enclosing
// quotes would change a value with blanks at either end or enclosing quotes,
// so such a value gets one more pair.
std::string StoredValue(const std::string& value) {
  bool blankEnd = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  bool enclosed = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
  return blankEnd || enclosed ? "\"" + value + "\"" : value;
}

}  // namespace

ProfileFile::ProfileFile(const std::string& name) {
  path_ = name.find('/') == std::string::npos ? WindowsDir() + name : name;
  shared_ = SharedFor(path_);
}

ProfileFile OpenSettings() { return ProfileFile("Marvoli.INI"); }

// Called with the cache lock held.
void ProfileFile::Refresh() const {
  Shared& sh = *shared_;
  long long at = RealTimeNs();
  FileStamp st;
  bool exists = SysFileStamp(sh.sysPath, st);
  // A name that differs in letter case from the file's is resolved as the
  // file system does it.
  std::string resolved = exists ? std::string() : ResolvePath(path_);
  if (!exists && resolved != path_) exists = SysFileStamp(SysPath(resolved), st);
  bool first = !seen_;
  seen_ = true;
  if (sh.valid && !exists && !sh.exists) return;
  if (sh.valid && exists && sh.exists && st == sh.stamp && (sh.settled || !first)) return;
  if (!exists) {
    sh.Load(false, FileStamp{}, at, std::string());
    return;
  }
  auto bytes = ReadFileBytes(path_);
  if (!bytes) {
    // Unreadable: no keys, and the next read tries again.
    sh.Load(false, FileStamp{}, at, std::string());
    sh.valid = false;
    return;
  }
  // The stamp could not tell: the same text needs no new parse.
  if (sh.valid && sh.exists && st == sh.stamp && *bytes == sh.bytes) {
    sh.Accept(true, st, at, std::move(*bytes));
    return;
  }
  sh.Load(true, st, at, std::move(*bytes));
}

std::optional<std::string> ProfileFile::Lookup(const std::string& section, const std::string& key) const {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  const Section* s = shared_->doc.Find(NameKey(section));
  if (!s) return std::nullopt;
  const Line* line = s->Find(NameKey(key));
  if (!line) return std::nullopt;
  return ValueOf(*line);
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
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  std::vector<std::string> keys;
  const Section* s = shared_->doc.Find(NameKey(section));
  if (!s) return keys;
  size_t total = 0;
  for (const Line& line : s->body) {
    if (line.kind != Kind::Key) continue;
    std::string_view t = line.text;
    std::string name = CutName(Trim(t.substr(0, t.find('='))));
    total += name.size() + 1;
    if (total > 8192) break;
    keys.push_back(std::move(name));
  }
  return keys;
}

std::vector<std::string> ProfileFile::ReadSections() const {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  std::vector<std::string> names;
  for (const Section& s : shared_->doc.sections) {
    std::string_view t = TrimView(s.header.text);
    size_t close = t.find(']');
    names.push_back(CutName(std::string(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1))));
  }
  return names;
}

bool ProfileFile::SectionExists(const std::string& section) const {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  return shared_->doc.Find(NameKey(section)) != nullptr;
}

void ProfileFile::Fail() const { throw WriteError(path_ + " "_sj + "に書き込めません"_sj); }

// Called with the cache lock held, after the parsed form was changed: one
// write of the file and one rename; the form is already what the file holds.
void ProfileFile::Store() {
  Shared& sh = *shared_;
  std::string bytes = sh.doc.Join(sh.bytes.size());
  long long at = RealTimeNs();
  FileStamp st;
  if (!WriteFileAtomic(path_, bytes, 0600, &st)) {
    // The form no longer matches the file: the next read parses it again.
    sh.valid = false;
    Fail();
  }
  sh.Accept(true, st, at, std::move(bytes));
}

void ProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::string sec = CutName(section);
  std::string k = CutName(key);
  auto bad = [](const std::string& s) { return s.find('\r') != std::string::npos || s.find('\n') != std::string::npos; };
  // What could not be read back as written is refused rather than stored damaged.
  if (sec.empty() || sec.find(']') != std::string::npos || bad(sec) || Trim(sec) != sec) Fail();
  if (k.empty() || k.find('=') != std::string::npos || bad(k) || Trim(k) != k || k[0] == '[' || k[0] == ';') Fail();
  if (bad(value)) Fail();
  std::string stored = StoredValue(value);
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  Doc& doc = shared_->doc;
  std::string upSec = NameKey(sec);
  std::string upKey = NameKey(k);
  Section* s = doc.Find(upSec);
  if (!s) {
    const Line* last = doc.LastLine();
    if (last && !TrimView(last->text).empty()) doc.AppendLine(Line{});
    doc.index.emplace(upSec, doc.sections.size());
    doc.sections.push_back(Section{Line{"[" + sec + "]", upSec, Kind::Header}, {}, {}});
    doc.sections.back().Add(Line{k + "=" + stored, upKey, Kind::Key});
  } else if (auto it = s->keys.find(upKey); it != s->keys.end()) {
    // The key keeps the spelling it has in the file.
    Line& line = s->body[it->second];
    std::string_view t = line.text;
    line.text = Trim(t.substr(0, t.find('='))) + "=" + stored;
  } else {
    s->InsertKey(Line{k + "=" + stored, upKey, Kind::Key});
  }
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
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  Doc& doc = shared_->doc;
  std::string up = NameKey(sec);
  size_t before = doc.sections.size();
  std::erase_if(doc.sections, [&up](const Section& s) { return s.header.name == up; });
  if (doc.sections.size() == before) return;
  doc.Reindex();
  Store();
}

}  // namespace platform
