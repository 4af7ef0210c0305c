#include "platform/profile.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile_cache.h"
#include "platform/profile_document.h"
#include "platform/profile_watch.h"
#include "platform/text.h"

// The public face of the profile files; the parsed text is profile_document,
// the shared forms profile_cache, the watches on their paths profile_watch.
namespace platform {

using namespace profile_detail;

namespace {
// Writes kept for readers between two fresh reads; a reader further behind reads afresh.
constexpr std::size_t kJournalMax = 4096;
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
  // The path is looked at again, and so is it at the next write.
  sh.spotKnown = false;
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
  if (sh.valid && sh.exists && st == sh.stamp && sh.doc.Holds(*bytes)) {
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
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  return shared_->doc.Values(sections, keys);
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

ProfileFile::Revision ProfileFile::CurrentRevision() const {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  return Revision{shared_->epoch, shared_->journal.size()};
}

std::optional<std::vector<std::pair<std::string, std::string>>> ProfileFile::WritesSince(const Revision& r) const {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  const Shared& sh = *shared_;
  if (r.epoch != sh.epoch || r.writes > sh.journal.size()) return std::nullopt;
  return std::vector<std::pair<std::string, std::string>>(sh.journal.begin() + static_cast<long>(r.writes),
                                                          sh.journal.end());
}

bool ProfileFile::SameName(std::string_view a, std::string_view b) { return profile_detail::SameName(a, b); }

void ProfileFile::Fail() const { throw WriteError::For(path_); }

// Called with the cache lock held, after the parsed form was changed: one
// write of the file and one rename; the form is already what the file holds.
void ProfileFile::Store() {
  Shared& sh = *shared_;
  if (sh.holds > 0) return;
  PathWatch& watch = PathWatch::Get();
  if (sh.watched) {
    if (!watch.Quiet()) watch.Drain();
    sh.reported = 0;
    sh.movesIn = 0;
  }
  // Nothing reported since the last write: the path leads where it led then,
  // to the file of that write with the mode it was given.
  const bool known = sh.watched && !sh.changed && sh.spotKnown;
  sh.spotKnown = false;
  // Our own write's events (and the watch let go below) raise no signal each:
  // the Drain after the rename reads them, and whatever came from outside
  // meanwhile. On a failure the next read drains.
  struct Hushed {
    PathWatch& w;
    ~Hushed() { w.Rouse(); }
  } hushed{watch};
  if (sh.watched) watch.Hush();
  // The file about to be replaced: its watch would report the replacement.
  // (Left to the kernel, it would go only when the replaced file is let go,
  // on another thread, and report that at any moment after.)
  if (sh.watched) watch.UnwatchFile(&sh);
  if (!known) {
    sh.target = WriteTarget(SysPath(ResolvePath(path_)));
    sh.tempPrefix = TempPrefix(sh.target);
    sh.mode = 0600;
    struct stat old;
    if (::stat(sh.target.c_str(), &old) == 0) sh.mode = old.st_mode & 07777;
  }
  long long at = RealTimeNs();
  FileStamp st;
  const std::string temp = WriteTemporaryFile(sh.target, sh.doc.Pieces(), sh.mode, &st, sh.tempPrefix);
  if (temp.empty() || !ReplaceFileWith(temp, sh.target)) {
    // The form no longer matches the file: the next read parses it again.
    sh.valid = false;
    Fail();
  }
  const bool changedBefore = sh.changed;
  // Watched before the look below: if that look finds our file, the watch is
  // on it and reports whatever replaces it after.
  if (sh.watched) watch.WatchFile(&sh, known ? &sh.target : nullptr);
  // The rename moved the change time on; the rest of the stamp is what was written.
  FileStamp renamed;
  const bool ours = SysFileStamp(sh.target, renamed) && renamed.device == st.device &&
                    renamed.inode == st.inode && renamed.size == st.size && renamed.mtimeNs == st.mtimeNs;
  if (ours) st = renamed;
  sh.Accept(true, st, at);
  if (sh.watched) {
    // Nothing but the rename of this write happened to the file: it holds
    // what was written, however close in time a stamp could not tell. (A
    // move in from elsewhere just after ours may be reported as one with it.)
    watch.Rouse();
    watch.Drain();
    if (ours && sh.watched && sh.reported == IN_MOVED_TO && sh.movesIn == 1 && !changedBefore) {
      sh.changed = false;
      sh.spotKnown = true;
    }
  }
}

namespace {
bool HasLineBreak(const std::string& s) { return s.find('\r') != std::string::npos || s.find('\n') != std::string::npos; }
// What could not be read back as written is refused rather than stored damaged.
bool WritableSection(const std::string& sec) {
  return !sec.empty() && sec.find(']') == std::string::npos && !HasLineBreak(sec) && TrimView(sec) == sec;
}
bool WritableKey(const std::string& k) {
  return !k.empty() && k.find('=') == std::string::npos && !HasLineBreak(k) && TrimView(k) == k && k[0] != '[' &&
         k[0] != ';';
}
}  // namespace

void ProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::string sec = CutName(section);
  std::string k = CutName(key);
  if (!WritableSection(sec) || !WritableKey(k) || HasLineBreak(value)) Fail();
  std::string stored = StoredValue(value);
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  if (shared_->unreadable) Fail();
  // A value already stored is not written again.
  if (!ApplyWrite(shared_->doc, sec, k, stored)) return;
  if (shared_->journal.size() >= kJournalMax) shared_->Restart();
  shared_->journal.emplace_back(sec, k);
  if (shared_->holds > 0) shared_->pending.push_back({false, sec, k, stored, {}});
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
  if (HasLineBreak(sec)) Fail();
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  if (shared_->unreadable) Fail();
  if (!shared_->doc.Erase(sec)) return;
  shared_->Restart();
  if (shared_->holds > 0) shared_->pending.push_back({true, sec, "", "", {}});
  Store();
}

void ProfileFile::WriteSection(const std::string& section,
                               const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string sec = CutName(section);
  if (HasLineBreak(sec) || (!keys.empty() && !WritableSection(sec))) Fail();
  std::vector<std::pair<std::string, std::string>> lines;
  lines.reserve(keys.size());
  for (const auto& [key, value] : keys) {
    std::string k = CutName(key);
    if (!WritableKey(k) || HasLineBreak(value)) Fail();
    lines.emplace_back(std::move(k), StoredValue(value));
  }
  std::lock_guard<std::mutex> lock(CacheMutex());
  Refresh();
  if (shared_->unreadable) Fail();
  if (!shared_->doc.Rewrite(sec, lines)) return;
  shared_->Restart();
  if (shared_->holds > 0) shared_->pending.push_back({true, sec, "", "", std::move(lines)});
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
