#include "platform/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// A trimmed name at most 127 bytes long, folded as the profile service
// compares names (ASCII letters outside double-byte characters), with its hash.
struct Folded {
  char b[kNameMax];
  std::size_t n = 0;
  std::uint64_t hash = 1469598103934665603ULL;

  explicit Folded(std::string_view s) {
    for (std::size_t i = 0; i < s.size() && n < kNameMax; ++i) {
      char c = s[i];
      if (IsLeadByte(c)) {
        Put(c);
        if (i + 1 < s.size()) Put(s[++i]);
        continue;
      }
      Put(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
  }
  void Put(char c) {
    b[n++] = c;
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  bool operator==(const Folded& o) const { return n == o.n && std::memcmp(b, o.b, n) == 0; }
};

// The part of a section or key name that counts: cut to 127 bytes, then trimmed.
std::string_view NameView(std::string_view name) { return TrimView(CutView(name)); }

// One line: where its text is, what it is and where its name lies in it.
struct Rec {
  std::uint32_t off = 0, len = 0;
  std::uint32_t nameOff = 0, nameLen = 0;
  Kind kind = Kind::Other;
  bool added = false;  // in the texts changed since the last read or write
};

Rec Classify(std::string_view raw) {
  Rec r;
  r.len = static_cast<std::uint32_t>(raw.size());
  std::string_view t = TrimView(raw);
  auto nameAt = [&](std::string_view name) {
    std::string_view v = NameView(name);
    r.nameOff = static_cast<std::uint32_t>(v.data() - raw.data());
    r.nameLen = static_cast<std::uint32_t>(v.size());
  };
  if (!t.empty() && t[0] == '[') {
    size_t close = t.find(']');
    r.kind = Kind::Header;
    nameAt(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  } else if (!t.empty() && t[0] != ';') {
    size_t eq = t.find('=');
    if (eq != std::string_view::npos) {
      r.kind = Kind::Key;
      nameAt(t.substr(0, eq));
    }
  }
  return r;
}

// Names by hash, in file order within one hash.
using NameIndex = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

void SortIndex(NameIndex& index) {
  std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void AddToIndex(NameIndex& index, std::uint64_t hash, std::uint32_t value) {
  auto at = std::upper_bound(index.begin(), index.end(), hash, [](std::uint64_t h, const auto& e) { return h < e.first; });
  index.insert(at, {hash, value});
}

// The first entry whose name, as nameOf gives it, folds to q.
template <typename NameOf>
const std::uint32_t* FindInIndex(const NameIndex& index, const Folded& q, NameOf nameOf) {
  auto it = std::lower_bound(index.begin(), index.end(), q.hash, [](const auto& e, std::uint64_t h) { return e.first < h; });
  for (; it != index.end() && it->first == q.hash; ++it)
    if (Folded(nameOf(it->second)) == q) return &it->second;
  return nullptr;
}

struct Section {
  std::uint32_t header = 0;          // line id
  // Until the first look inside, the body is only where its bytes lie in the
  // file's text: a file is read for a few sections at a time.
  bool parsed = false;
  std::uint32_t begin = 0, end = 0;
  std::vector<std::uint32_t> body;   // line ids up to the next header
  NameIndex keys;                    // key lines by name
};

// Calls f(start, length, next line's start) for each line of text[from, to),
// which ends at a line break or at to; CR LF, LF and CR each end a line.
template <typename F>
void ForEachLine(const std::string& t, std::size_t from, std::size_t to, F f) {
  const char* p = t.data();
  std::size_t i = from;
  while (i < to) {
    std::size_t e = i;
    while (e < to && p[e] != '\r' && p[e] != '\n') ++e;
    std::size_t next = e + 1;
    if (e < to && p[e] == '\r' && e + 1 < to && p[e + 1] == '\n') ++next;
    f(i, e - i, std::min(next, to));
    i = next;
  }
}

bool IsHeaderLine(const char* p, std::size_t len) {
  std::size_t i = 0;
  while (i < len && IsBlank(p[i])) ++i;
  return i < len && p[i] == '[';
}

// The file as lines grouped by section, in file order. Line texts stay in the
// file's bytes as read or last written; a changed line's new text is kept
// beside them until the next write gathers both.
class Doc {
 public:
  const std::string& Text() const { return text_; }

  // Only the section headers are looked at here; a section's lines are
  // classified and indexed at the first look inside it.
  void Parse(std::string bytes) {
    text_ = std::move(bytes);
    added_.clear();
    recs_.clear();
    preamble_.clear();
    sections_.clear();
    index_.clear();
    ForEachLine(text_, 0, text_.size(), [&](std::size_t at, std::size_t len, std::size_t next) {
      if (IsHeaderLine(text_.data() + at, len)) {
        std::uint32_t id = AddRec(at, len);
        if (!sections_.empty()) sections_.back().end = static_cast<std::uint32_t>(at);
        index_.push_back({Folded(Name(id)).hash, static_cast<std::uint32_t>(sections_.size())});
        Section s;
        s.header = id;
        s.begin = s.end = static_cast<std::uint32_t>(next);
        sections_.push_back(std::move(s));
      } else if (sections_.empty()) {
        preamble_.push_back(AddRec(at, len));
      }
    });
    if (!sections_.empty()) sections_.back().end = static_cast<std::uint32_t>(text_.size());
    SortIndex(index_);
  }

  std::string_view Line(std::uint32_t id) const {
    const Rec& r = recs_[id];
    return std::string_view(r.added ? added_ : text_).substr(r.off, r.len);
  }
  std::string_view Name(std::uint32_t id) const { return Line(id).substr(recs_[id].nameOff, recs_[id].nameLen); }
  Kind KindOf(std::uint32_t id) const { return recs_[id].kind; }

  const std::vector<Section>& Sections() const { return sections_; }
  Section* Find(std::string_view section) {
    const std::uint32_t* at =
        FindInIndex(index_, Folded(NameView(section)), [this](std::uint32_t s) { return Name(sections_[s].header); });
    return at ? &sections_[*at] : nullptr;
  }
  const std::uint32_t* FindKey(Section& s, std::string_view key) {
    Open(s);
    return FindInIndex(s.keys, Folded(NameView(key)), [this](std::uint32_t id) { return Name(id); });
  }
  // The section's lines up to the next header.
  const std::vector<std::uint32_t>& Body(Section& s) {
    Open(s);
    return s.body;
  }

  // A new line of text; its id.
  std::uint32_t NewLine(std::string_view text) {
    recs_.push_back(Rec{});
    std::uint32_t id = static_cast<std::uint32_t>(recs_.size() - 1);
    SetLine(id, text);
    return id;
  }
  // The line takes a new text of the same kind and name.
  void SetLine(std::uint32_t id, std::string_view text) {
    Rec r = Classify(text);
    r.off = static_cast<std::uint32_t>(added_.size());
    r.added = true;
    added_.append(text);
    recs_[id] = r;
  }

  std::string_view LastLine() {
    if (sections_.empty()) return preamble_.empty() ? std::string_view() : Line(preamble_.back());
    Section& s = sections_.back();
    Open(s);
    return Line(s.body.empty() ? s.header : s.body.back());
  }
  void AppendLine(std::uint32_t id) {
    if (sections_.empty()) {
      preamble_.push_back(id);
      return;
    }
    Open(sections_.back());
    AddLine(sections_.back(), id, true);
  }
  void AppendSection(std::uint32_t header) {
    AddToIndex(index_, Folded(Name(header)).hash, static_cast<std::uint32_t>(sections_.size()));
    Section s;
    s.header = header;
    s.parsed = true;
    sections_.push_back(std::move(s));
  }
  // A new key goes after the section's last key, before any blank or comment
  // lines that end it.
  void InsertKey(Section& s, std::uint32_t id) {
    Open(s);
    size_t at = s.body.size();
    while (at > 0 && recs_[s.body[at - 1]].kind != Kind::Key) --at;
    s.body.insert(s.body.begin() + static_cast<long>(at), id);
    AddToIndex(s.keys, Folded(Name(id)).hash, id);
  }
  void AddKey(Section& s, std::uint32_t id) {
    Open(s);
    AddLine(s, id, true);
  }
  Section& LastSection() { return sections_.back(); }

  // Every section of the name; false when there was none.
  bool Erase(std::string_view section) {
    Folded q(NameView(section));
    size_t before = sections_.size();
    std::erase_if(sections_, [&](const Section& s) { return Folded(Name(s.header)) == q; });
    if (sections_.size() == before) return false;
    index_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
      index_.push_back({Folded(Name(sections_[i].header)).hash, static_cast<std::uint32_t>(i)});
    SortIndex(index_);
    return true;
  }

  // The file's new text; the lines then refer to it alone.
  const std::string& Join() {
    std::string out;
    out.reserve(text_.size() + added_.size() + 64);
    // Lines renumbered in file order: those of erased sections go.
    std::vector<Rec> recs;
    recs.reserve(recs_.size());
    std::vector<std::uint32_t> renumbered(recs_.size());
    auto put = [&](std::uint32_t& id) {
      Rec r = recs_[id];
      r.off = static_cast<std::uint32_t>(out.size());
      r.added = false;
      out += Line(id);
      out += "\r\n";
      renumbered[id] = static_cast<std::uint32_t>(recs.size());
      recs.push_back(r);
      id = renumbered[id];
    };
    for (std::uint32_t& id : preamble_) put(id);
    for (Section& s : sections_) {
      put(s.header);
      if (!s.parsed) {
        // Its lines as they are, each ended with CR LF.
        std::uint32_t begin = static_cast<std::uint32_t>(out.size());
        ForEachLine(text_, s.begin, s.end, [&](std::size_t at, std::size_t len, std::size_t) {
          out.append(text_, at, len);
          out += "\r\n";
        });
        s.begin = begin;
        s.end = static_cast<std::uint32_t>(out.size());
        continue;
      }
      for (std::uint32_t& id : s.body) put(id);
      for (auto& key : s.keys) key.second = renumbered[key.second];
    }
    recs_ = std::move(recs);
    added_.clear();
    text_ = std::move(out);
    return text_;
  }

 private:
  std::uint32_t AddRec(std::size_t at, std::size_t len) {
    Rec r = Classify(std::string_view(text_).substr(at, len));
    r.off = static_cast<std::uint32_t>(at);
    recs_.push_back(r);
    return static_cast<std::uint32_t>(recs_.size() - 1);
  }

  void Open(Section& s) {
    if (s.parsed) return;
    s.parsed = true;
    ForEachLine(text_, s.begin, s.end,
                [&](std::size_t at, std::size_t len, std::size_t) { AddLine(s, AddRec(at, len), false); });
    SortIndex(s.keys);
  }

  void AddLine(Section& s, std::uint32_t id, bool keepSorted) {
    if (recs_[id].kind == Kind::Key) {
      std::uint64_t h = Folded(Name(id)).hash;
      if (keepSorted) AddToIndex(s.keys, h, id);
      else s.keys.push_back({h, id});
    }
    s.body.push_back(id);
  }

  std::string text_;
  std::string added_;
  std::vector<Rec> recs_;
  std::vector<std::uint32_t> preamble_;
  std::vector<Section> sections_;
  NameIndex index_;  // sections by name
};

// The change a write makes to the parsed form; false when the file already
// holds the key with that value, written so.
bool ApplyWrite(Doc& doc, const std::string& sec, const std::string& k, const std::string& stored) {
  std::string line = k + "=" + stored;
  Section* s = doc.Find(sec);
  if (!s) {
    if (!TrimView(doc.LastLine()).empty()) doc.AppendLine(doc.NewLine(""));
    doc.AppendSection(doc.NewLine("[" + sec + "]"));
    doc.AddKey(doc.LastSection(), doc.NewLine(line));
  } else if (const std::uint32_t* id = doc.FindKey(*s, k)) {
    // The key keeps the spelling it has in the file.
    std::string_view t = doc.Line(*id);
    std::string now = Trim(t.substr(0, t.find('='))) + "=" + stored;
    if (now == t) return false;
    doc.SetLine(*id, now);
  } else {
    doc.InsertKey(*s, doc.NewLine(line));
  }
  return true;
}

// Where a write of the file goes: the final target of a symbolic link, as
// QSaveFile writes it, so the link and the file it names stay what they are.
std::string WriteTarget(const std::string& sysPath) {
  std::string p = sysPath;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return p;
    to.resize(static_cast<std::size_t>(n));
    p = to[0] == '/' ? to : p.substr(0, p.rfind('/') + 1) + to;
  }
  return p;
}

// Our temporary files beside a settings file are named after it and the
// writing process: "." + name + "." + pid + ".tmp-" + six characters.
std::string TempStem(const std::string& target) {
  return "." + target.substr(target.rfind('/') + 1).substr(0, 100) + ".";
}
std::string TempPrefix(const std::string& target) { return TempStem(target) + std::to_string(::getpid()) + "."; }

// The temporary files that a write killed midway left beside target: those
// of a process that is gone (or of an earlier process that had our number).
void RemoveStaleTemporaries(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string stem = TempStem(target);
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string_view name(e->d_name);
    if (name.size() <= stem.size() || name.substr(0, stem.size()) != stem) continue;
    std::string_view rest = name.substr(stem.size());
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9 || rest.substr(digits).size() != 11 || rest.substr(digits, 5) != ".tmp-") continue;
    pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, digits))));
    if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
    ::unlink((folder + std::string(name)).c_str());
  }
  ::closedir(d);
}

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
  std::string path;     // the path as given (CP932)
  std::string sysPath;  // the same, for the system
  bool valid = false;   // doc is what the file held at stamp
  bool exists = false;
  // The file is there but could not be read: a write would replace what it holds.
  bool unreadable = false;
  FileStamp stamp;
  // Read long enough after its modification time that any later change moves
  // the stamp; until then a new object compares the file's bytes.
  bool settled = false;
  // The kernel reports changes along the path: until one arrives (changed),
  // the file is as at the last look and a read needs not even a stat.
  bool watchTried = false;
  bool watched = false;
  bool changed = true;
  unsigned reported = 0;  // what the events on the file's name said, since cleared
  unsigned movesIn = 0;   // how many of them were a file moved in under the name
  int fileWd = -1;        // the watch on the file itself
  Doc doc;
  // Writes held back by an Update, made again on a new text of the file.
  struct Pending {
    bool erase = false;
    std::string section, key, stored;
  };
  std::vector<Pending> pending;
  int holds = 0;

  void Replay() {
    for (const Pending& p : pending) {
      if (p.erase) doc.Erase(p.section);
      else ApplyWrite(doc, p.section, p.key, p.stored);
    }
  }

  // The stamp was taken before the file's text was read.
  void Load(bool fileExists, const FileStamp& st, long long readAtNs, std::string text) {
    doc.Parse(std::move(text));
    Accept(fileExists, st, readAtNs);
    Replay();
  }
  void Accept(bool fileExists, const FileStamp& st, long long readAtNs) {
    exists = fileExists;
    stamp = st;
    settled = !exists || readAtNs - st.mtimeNs > StampGranularityNs(st.mtimeNs);
    valid = true;
    unreadable = false;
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

namespace {

// Bumped by SIGIO, which the kernel sends to the watching thread as it queues
// an event: while it stands still, that thread need not even ask.
std::atomic<unsigned> g_signals{0};
thread_local bool t_watching = false;

void OnSigio(int) { g_signals.fetch_add(1, std::memory_order_release); }

bool LocalFileSystem(const std::string& folder) {
  struct statfs fs;
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  // Where every change passes through this machine's kernel.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2/3/4
    case 0x01021994:  // tmpfs
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0xF2F52010:  // f2fs
      return true;
    default:
      return false;
  }
}

bool IsLink(const std::string& sysPath) {
  struct stat st;
  return ::lstat(sysPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// inotify watches on every folder along the path of each shared form. An
// event names the folder entry that changed; only the entry on the path counts
// (compared ignoring case, as names are resolved).
class PathWatch {
 public:
  static PathWatch& Get() {
    static PathWatch w;
    return w;
  }

  bool Add(ProfileFile::Shared* sh) {
    const std::string& path = sh->sysPath;
    if (path.empty() || path[0] != '/' || !Open()) return false;
    std::string folder = path.substr(0, path.rfind('/'));
    if (!LocalFileSystem(folder.empty() ? "/" : folder)) return false;
    std::string rest = path;
    bool leaf = true;
    while (rest.size() > 1) {
      size_t slash = rest.rfind('/');
      std::string name = rest.substr(slash + 1);
      std::string dir = slash == 0 ? "/" : rest.substr(0, slash);
      // A change where a link points reaches none of these folders.
      if ((leaf && IsLink(rest)) || IsLink(dir)) {
        Remove(sh);
        return false;
      }
      int wd = ::inotify_add_watch(fd_, dir.c_str(),
                                   IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                                       IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
      if (wd < 0) {
        Remove(sh);
        return false;
      }
      if (!name.empty()) byWd_.emplace(wd, Watched{sh, name, !leaf});
      leaf = false;
      rest = dir;
    }
    return true;
  }

  // The file itself, whichever name a change comes through.
  void WatchFile(ProfileFile::Shared* sh) {
    // Under the name it has, which may differ in letter case from the one asked for.
    std::string target = sh->sysPath;
    struct stat st;
    bool there = ::lstat(target.c_str(), &st) == 0;
    if (!there) {
      target = SysPath(ResolvePath(sh->path));
      there = ::lstat(target.c_str(), &st) == 0;
    }
    if (there && S_ISLNK(st.st_mode)) {
      // The file became a link: stat it from now on.
      Remove(sh);
      sh->watched = false;
      return;
    }
    int wd = ::inotify_add_watch(fd_, target.c_str(),
                                 IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF);
    if (wd == sh->fileWd) return;
    // Another file now stands at the path.
    UnwatchFile(sh);
    if (wd < 0) return;
    sh->fileWd = wd;
    byWd_.emplace(wd, Watched{sh, std::string(), false});
  }
  void UnwatchFile(ProfileFile::Shared* sh) {
    if (sh->fileWd < 0) return;
    int wd = sh->fileWd;
    sh->fileWd = -1;
    auto range = byWd_.equal_range(wd);
    for (auto it = range.first; it != range.second;) {
      if (it->second.sh == sh) it = byWd_.erase(it);
      else ++it;
    }
    if (byWd_.count(wd) == 0) ::inotify_rm_watch(fd_, wd);
  }

  void Remove(ProfileFile::Shared* sh) {
    sh->fileWd = -1;
    std::vector<int> wds;
    for (auto it = byWd_.begin(); it != byWd_.end();) {
      if (it->second.sh != sh) {
        ++it;
        continue;
      }
      wds.push_back(it->first);
      it = byWd_.erase(it);
    }
    for (int wd : wds)
      if (byWd_.count(wd) == 0) ::inotify_rm_watch(fd_, wd);
  }

  // Nothing was queued since the last Drain, as far as this thread can tell
  // without asking the kernel.
  bool Quiet() const { return signalled_ && t_watching && g_signals.load(std::memory_order_acquire) == seen_; }

  // Takes what the kernel reported and marks the forms concerned.
  void Drain() {
    seen_ = g_signals.load(std::memory_order_acquire);
    alignas(inotify_event) char buf[16384];
    std::vector<ProfileFile::Shared*> rewatch;
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN)
          for (auto& [wd, w] : byWd_) rewatch.push_back(w.sh);
        break;
      }
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        if (ev->mask & IN_Q_OVERFLOW) {
          // Events were lost, a folder's move among them perhaps: the watches
          // may no longer stand on the path.
          for (auto& [wd, w] : byWd_) rewatch.push_back(w.sh);
          continue;
        }
        auto range = byWd_.equal_range(ev->wd);
        for (auto it = range.first; it != range.second;) {
          ProfileFile::Shared* sh = it->second.sh;
          bool gone = ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT);
          if (ev->len == 0 || EqualsIgnoreCase(std::string_view(ev->name), it->second.name)) {
            sh->changed = true;
            sh->reported |= ev->mask;
            if ((ev->mask & IN_MOVED_TO) && !it->second.folder) ++sh->movesIn;
            // Another folder now stands on the path: the watches below are on the old one.
            if (it->second.folder && (ev->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)))
              rewatch.push_back(sh);
          }
          if (gone && it->second.name.empty()) {
            // The file's own watch: the file was replaced; the next look watches the new one.
            if (sh->fileWd == ev->wd) sh->fileWd = -1;
            if (ev->mask & IN_IGNORED) {
              it = byWd_.erase(it);
              continue;
            }
          } else if (gone) {
            // A folder on the path went away, moved or lost its watch.
            rewatch.push_back(sh);
          }
          ++it;
        }
      }
    }
    // Watched afresh before the next look, so nothing after that look goes unreported.
    for (ProfileFile::Shared* sh : rewatch) {
      if (!sh->watchTried) continue;
      Remove(sh);
      sh->watchTried = false;
      sh->watched = false;
      sh->changed = true;
    }
  }

  // A forked child must not take the parent's events.
  void ForgetInChild() {
    for (auto& [wd, w] : byWd_) {
      w.sh->watched = false;
      w.sh->watchTried = false;
      // A number of the parent's: the child's own watch may get the same.
      w.sh->fileWd = -1;
    }
    byWd_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    signalled_ = false;
    t_watching = false;
  }

 private:
  struct Watched {
    ProfileFile::Shared* sh;
    std::string name;
    bool folder;  // the name is a folder on the path, not the file
  };

  bool Open() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      failed_ = true;
      return false;
    }
    // A fork waits until no thread is inside a settings file call.
    static bool once = [] {
      ::pthread_atfork([] { CacheMutex().lock(); }, [] { CacheMutex().unlock(); },
                       [] {
                         CacheMutex().unlock();
                         PathWatch::Get().ForgetInChild();
                       });
      return true;
    }();
    (void)once;
    SignalThisThread();
    return true;
  }

  // Only where SIGIO is free for this use and reaches this thread.
  void SignalThisThread() {
    struct sigaction old {};
    sigset_t blocked;
    if (::sigaction(SIGIO, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) return;
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGIO)) return;
    struct sigaction sa {};
    sa.sa_handler = OnSigio;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    if (::sigaction(SIGIO, &sa, nullptr) != 0) return;
    f_owner_ex owner{F_OWNER_TID, static_cast<pid_t>(::syscall(SYS_gettid))};
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETOWN_EX, &owner) != 0 || ::fcntl(fd_, F_SETFL, flags | O_ASYNC) != 0) return;
    seen_ = g_signals.load(std::memory_order_acquire);
    signalled_ = true;
    t_watching = true;
  }

  int fd_ = -1;
  bool failed_ = false;
  bool signalled_ = false;
  unsigned seen_ = 0;
  std::unordered_multimap<int, Watched> byWd_;
};

}  // namespace

std::shared_ptr<ProfileFile::Shared> ProfileFile::SharedFor(const std::string& path) {
  static std::unordered_map<std::string, std::shared_ptr<ProfileFile::Shared>> cache;
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  if (cache.size() >= 32) {
    std::erase_if(cache, [](const auto& kv) {
      if (kv.second.use_count() != 1) return false;
      PathWatch::Get().Remove(kv.second.get());
      return true;
    });
  }
  auto shared = std::make_shared<ProfileFile::Shared>();
  shared->path = path;
  shared->sysPath = SysPath(path);
  RemoveStaleTemporaries(WriteTarget(SysPath(ResolvePath(path))));
  cache.emplace(path, shared);
  return shared;
}

namespace {

std::string ValueOf(std::string_view t) {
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

void InOneSettingsReplace(const std::function<void()>& writes) {
  ProfileFile ini = OpenSettings();
  ProfileFile::Update update(ini);
  writes();
  update.Commit();
}

// Called with the cache lock held.
void ProfileFile::Refresh() const {
  Shared& sh = *shared_;
  PathWatch& watch = PathWatch::Get();
  if (sh.watched && !watch.Quiet()) watch.Drain();
  if (!sh.watchTried) {
    // Watching starts before the look below, so no change after it goes unreported.
    sh.watchTried = true;
    sh.watched = watch.Add(&sh);
    sh.changed = true;
  }
  // The kernel reported a change: the stamp alone cannot clear it.
  bool told = false;
  if (sh.watched) {
    if (!sh.changed && sh.valid) {
      seen_ = true;
      return;
    }
    told = sh.valid;
    sh.changed = false;
    watch.WatchFile(&sh);
  }
  long long at = RealTimeNs();
  FileStamp st;
  bool exists = SysFileStamp(sh.sysPath, st);
  // A name that differs in letter case from the file's is resolved as the
  // file system does it.
  std::string resolved = exists ? std::string() : ResolvePath(path_);
  if (!exists && resolved != path_) exists = SysFileStamp(SysPath(resolved), st);
  // A change made through another name of the file reaches no folder watched here.
  if (exists && st.links > 1 && sh.watched) {
    watch.Remove(&sh);
    sh.watched = false;
  }
  bool first = !seen_;
  seen_ = true;
  if (sh.valid && !exists && !sh.exists) return;
  if (sh.valid && exists && sh.exists && st == sh.stamp && (sh.settled || !first) && !told) return;
  if (!exists) {
    sh.Load(false, FileStamp{}, at, std::string());
    return;
  }
  auto bytes = ReadFileBytes(path_);
  if (!bytes) {
    // Unreadable: no keys, and the next read tries again.
    sh.Load(false, FileStamp{}, at, std::string());
    sh.valid = false;
    // (A folder at the path cannot be replaced: the write fails there.)
    sh.unreadable = !DirectoryExists(path_);
    return;
  }
  // The stamp could not tell: the same text needs no new parse.
  if (sh.valid && sh.exists && st == sh.stamp && *bytes == sh.doc.Text()) {
    sh.Accept(true, st, at);
    return;
  }
  sh.Load(true, st, at, std::move(*bytes));
}

// Called with the cache lock held.
std::optional<std::string> ProfileFile::Find(const std::string& section, const std::string& key) const {
  Doc& doc = shared_->doc;
  Section* s = doc.Find(section);
  if (!s) return std::nullopt;
  const std::uint32_t* line = doc.FindKey(*s, key);
  if (!line) return std::nullopt;
  return ValueOf(doc.Line(*line));
}

std::optional<std::string> ProfileFile::Lookup(const std::string& section, const std::string& key) const {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  return Find(section, key);
}

std::vector<std::optional<std::string>> ProfileFile::ReadKeys(const std::vector<std::string>& sections,
                                                              const std::vector<std::string>& keys) const {
  std::vector<std::optional<std::string>> values;
  values.reserve(sections.size() * keys.size());
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  for (const std::string& section : sections)
    for (const std::string& key : keys) values.push_back(Find(section, key));
  return values;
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
  Doc& doc = shared_->doc;
  Section* s = doc.Find(section);
  if (!s) return keys;
  size_t total = 0;
  for (std::uint32_t id : doc.Body(*s)) {
    if (doc.KindOf(id) != Kind::Key) continue;
    std::string_view t = doc.Line(id);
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
  const Doc& doc = shared_->doc;
  for (const Section& s : doc.Sections()) {
    std::string_view t = TrimView(doc.Line(s.header));
    size_t close = t.find(']');
    names.push_back(CutName(std::string(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1))));
  }
  return names;
}

bool ProfileFile::SectionExists(const std::string& section) const {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  return shared_->doc.Find(section) != nullptr;
}

void ProfileFile::Fail() const { throw WriteError(path_ + " "_sj + "に書き込めません"_sj); }

// Called with the cache lock held, after the parsed form was changed: one
// write of the file and one rename; the form is already what the file holds.
void ProfileFile::Store() {
  Shared& sh = *shared_;
  if (sh.holds > 0) return;
  PathWatch& watch = PathWatch::Get();
  if (sh.watched) {
    watch.Drain();
    // The file about to be replaced: its watch would report the replacement.
    watch.UnwatchFile(&sh);
    sh.reported = 0;
    sh.movesIn = 0;
  }
  long long at = RealTimeNs();
  const std::string target = WriteTarget(SysPath(ResolvePath(path_)));
  unsigned mode = 0600;
  struct stat old;
  if (::stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;
  FileStamp st;
  const std::string temp = WriteTemporaryFile(target, sh.doc.Join(), mode, &st, TempPrefix(target));
  if (temp.empty() || ::rename(temp.c_str(), target.c_str()) != 0) {
    if (!temp.empty()) ::unlink(temp.c_str());
    // The form no longer matches the file: the next read parses it again.
    sh.valid = false;
    Fail();
  }
  // The rename moved the change time on; the rest of the stamp is what was written.
  FileStamp renamed;
  if (SysFileStamp(target, renamed) && renamed.device == st.device && renamed.inode == st.inode &&
      renamed.size == st.size && renamed.mtimeNs == st.mtimeNs)
    st = renamed;
  sh.Accept(true, st, at);
  if (sh.watched) {
    // Nothing but the rename of this write happened to the file: it holds
    // what was written, however close in time a stamp could not tell.
    bool changedBefore = sh.changed;
    watch.WatchFile(&sh);
    watch.Drain();
    if (sh.watched && sh.reported == IN_MOVED_TO && sh.movesIn == 1 && !changedBefore) sh.changed = false;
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
  std::string stored = StoredValue(value);
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  if (shared_->unreadable) Fail();
  // A value already stored is not written again.
  if (!ApplyWrite(shared_->doc, sec, k, stored)) return;
  if (shared_->holds > 0) shared_->pending.push_back({false, sec, k, stored});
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
  if (shared_->unreadable) Fail();
  if (!shared_->doc.Erase(sec)) return;
  if (shared_->holds > 0) shared_->pending.push_back({true, sec, "", ""});
  Store();
}

ProfileFile::Update::Update(ProfileFile& file) : file_(file) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  ++file_.shared_->holds;
  mark_ = file_.shared_->pending.size();
}

ProfileFile::Update::~Update() {
  if (done_) return;
  std::lock_guard<std::mutex> lock(CacheMutex());
  Shared& sh = *file_.shared_;
  --sh.holds;
  if (sh.pending.size() == mark_) return;
  // What this Update held back goes; what an Update around it holds stays,
  // made again on the file as it is at the next read.
  sh.pending.resize(mark_);
  sh.valid = false;
}

void ProfileFile::Update::Commit() {
  if (done_) return;
  done_ = true;
  std::lock_guard<std::mutex> lock(CacheMutex());
  Shared& sh = *file_.shared_;
  // Inside another Update the writes stay held until that one commits.
  if (--sh.holds > 0 || sh.pending.empty()) return;
  // A change from outside in the meantime is kept: the writes are made again on it.
  file_.Refresh();
  sh.pending.clear();
  if (sh.unreadable) {
    sh.valid = false;
    file_.Fail();
  }
  file_.Store();
}

}  // namespace platform
