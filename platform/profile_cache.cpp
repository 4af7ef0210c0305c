#include "platform/profile_cache.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/profile_watch.h"

namespace platform {
namespace profile_detail {
namespace {

// How long after its modification time a file can still change without the
// time moving on: a clock tick of the file system, or two whole seconds on one
// that keeps whole seconds only.
long long StampGranularityNs(long long mtimeNs) {
  return mtimeNs % 1000000000LL == 0 ? 3000000000LL : 100000000LL;
}

// Our temporary files beside a settings file are named after it and the
// writing process: "." + name + "." + pid + ".tmp-" + six characters.
std::string TempStem(const std::string& target) {
  return "." + target.substr(target.rfind('/') + 1).substr(0, 100) + ".";
}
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

}  // namespace

std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}


long long RealTimeNs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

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

std::string TempPrefix(const std::string& target) { return TempStem(target) + std::to_string(::getpid()) + "."; }


}  // namespace profile_detail

using namespace profile_detail;

void ProfileFile::Shared::Replay() {
  for (const Pending& p : pending) {
    if (p.erase) doc.Rewrite(p.section, p.lines);
    else ApplyWrite(doc, p.section, p.key, p.stored);
  }
}

void ProfileFile::Shared::Restart() {
  static std::uint64_t epochs = 0;
  epoch = ++epochs;
  journal.clear();
}

void ProfileFile::Shared::Load(bool fileExists, const FileStamp& st, long long readAtNs, std::string text) {
  Restart();
  doc.Parse(std::move(text));
  Accept(fileExists, st, readAtNs);
  Replay();
}

void ProfileFile::Shared::Accept(bool fileExists, const FileStamp& st, long long readAtNs) {
  exists = fileExists;
  stamp = st;
  settled = !exists || readAtNs - st.mtimeNs > StampGranularityNs(st.mtimeNs);
  valid = true;
  unreadable = false;
}

// The shared forms by path. Forms no object holds are dropped once the cache
// has grown, so a long run that opens many files keeps only a few.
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
  shared->Restart();
  shared->path = path;
  shared->sysPath = SysPath(path);
  RemoveStaleTemporaries(WriteTarget(SysPath(ResolvePath(path))));
  cache.emplace(path, shared);
  return shared;
}

}  // namespace platform
