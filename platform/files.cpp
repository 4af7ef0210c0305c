#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/text.h"

namespace platform {

std::string SysPath(const std::string& cp932Path) { return Cp932ToUtf8(cp932Path); }
std::string FromSysPath(const std::string& utf8Path) { return Utf8ToCp932(utf8Path); }

namespace {

// An unset variable and an empty one look the same to the callers, so both fall through to the
// next choice.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// UTF-8 folder from the environment, made and returned as CP932 ending in '/'.
// Each folder is looked at and made once: a file opened by bare name costs no
// look at its folder after the first.
std::string SettledFolder(const char* var, const char* xdgVar, const char* homeSub) {
  std::string dir = Env(var);
  if (dir.empty()) {
    std::string xdg = Env(xdgVar);
    if (!xdg.empty()) dir = xdg + "/marvoli";
    else dir = Env("HOME") + "/" + homeSub + "/marvoli";
  }
  static std::mutex m;
  static std::unordered_map<std::string, std::string> made;
  std::lock_guard<std::mutex> lock(m);
  auto it = made.find(dir);
  if (it != made.end()) return it->second;
  std::string cp = WithSlash(FromSysPath(dir));
  if (ForceDirectories(cp)) made.emplace(dir, cp);
  return cp;
}

bool StatPath(const std::string& cp932, struct stat& st) { return ::stat(SysPath(cp932).c_str(), &st) == 0; }

}  // namespace

std::string WindowsDir() { return SettledFolder("MARVOLI_WINDIR", "XDG_CONFIG_HOME", ".config"); }
std::string ProgramDir() { return SettledFolder("MARVOLI_HOME", "XDG_DATA_HOME", ".local/share"); }

const std::string& ProgramBaseName() {
  static const std::string name = "MARVOLI";
  return name;
}

std::string ProgramFile(const std::string& ext) { return ProgramDir() + ProgramBaseName() + "." + ext; }

std::string ResolvePath(const std::string& path) {
  struct stat st;
  if (path.empty() || StatPath(path, st)) return path;
  std::string folder = ExtractFilePath(path);
  std::string name = ExtractFileName(path);
  if (name.empty()) return path;
  std::string resolvedFolder = folder.empty() ? folder : ResolvePath(folder.substr(0, folder.size() - 1)) + "/";
  if (folder == "/") resolvedFolder = "/";
  const FolderNames names(resolvedFolder.empty() ? std::string(".") : resolvedFolder);
  return resolvedFolder + names.Find(name).value_or(name);
}

FolderNames::FolderNames(const std::string& folder) {
  for (const std::string& entry : ListFolder(folder)) {
    exact_.insert(entry);
    folded_.emplace(AsciiUpper(entry), entry);
  }
}

std::optional<std::string> FolderNames::Find(const std::string& name) const {
  if (exact_.count(name)) return name;
  const auto it = folded_.find(AsciiUpper(name));
  if (it == folded_.end()) return std::nullopt;
  return it->second;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return StatPath(ResolvePath(path), st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // The loop above strips trailing slashes so that ResolvePath sees a name; a lone "/" is kept.
  return StatPath(ResolvePath(p), st) && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) { return ::unlink(SysPath(ResolvePath(path)).c_str()) == 0; }

// Both ends are resolved, so an existing target spelled in another case is replaced under its own
// name.
bool RenameFile(const std::string& from, const std::string& to) {
  return ::rename(SysPath(ResolvePath(from)).c_str(), SysPath(ResolvePath(to)).c_str()) == 0;
}

// Holds the whole file in memory. The source's mode is not carried over: a new copy gets 0644, an
// existing target keeps its own.
bool CopyFile(const std::string& from, const std::string& to) {
  auto bytes = ReadFileBytes(from);
  return bytes && WriteFileAtomic(to, *bytes);
}

bool ForceDirectories(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  if (DirectoryExists(p)) return true;
  std::string parent = ExtractFilePath(p);
  // The recursion climbs until it meets an existing folder, the root or a relative path without a
  // parent.
  if (!parent.empty() && parent != "/" && !ForceDirectories(parent)) return false;
  // EEXIST counts as success, as when another process creates the folder after the test above.
  return ::mkdir(SysPath(p).c_str(), 0700) == 0 || errno == EEXIST;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  int fd = ::open(SysPath(ResolvePath(path)).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

namespace {

FileStamp StampOf(const struct stat& st) {
  return FileStamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                   static_cast<long long>(st.st_size),
                   static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                   static_cast<unsigned long long>(st.st_nlink),
                   static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

}  // namespace

bool SysFileStamp(const std::string& sysPath, FileStamp& out) {
  struct stat st;
  if (::stat(sysPath.c_str(), &st) != 0) return false;
  out = StampOf(st);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, unsigned newMode) {
  return WriteFileAtomic(path, bytes, newMode, nullptr);
}

// write may take only part of the bytes, so the loop continues from done. A result of 0 counts as
// failure, since repeating it could go on forever.
bool WriteAllBytes(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

namespace {
// Creates a new file at name, its six characters from `at` on made up as
// mkstemp makes them, with mode (less the umask).
int CreateUnique(char* name, std::size_t at, unsigned mode) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::uint64_t state = [] {
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed))
      seed = static_cast<std::uint64_t>(::getpid()) << 32 ^
             static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return seed;
  }();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // splitmix64
    std::uint64_t v = (state += 0x9E3779B97F4A7C15ULL);
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ULL;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBULL;
    v ^= v >> 31;
    for (std::size_t i = 0; i < 6; ++i, v /= 62) name[at + i] = kChars[v % 62];
    int fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes the pieces in order, as many to a call as the kernel takes.
bool WriteAllPieces(int fd, const std::vector<std::string_view>& pieces) {
  std::vector<iovec> iov;
  iov.reserve(pieces.size());
  for (std::string_view p : pieces)
    if (!p.empty()) iov.push_back({const_cast<char*>(p.data()), p.size()});
  std::size_t i = 0;
  while (i < iov.size()) {
    ssize_t n = ::writev(fd, iov.data() + i, static_cast<int>(std::min<std::size_t>(iov.size() - i, IOV_MAX)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    auto done = static_cast<std::size_t>(n);
    for (; i < iov.size() && done >= iov[i].iov_len; ++i) done -= iov[i].iov_len;
    if (done > 0) {
      iov[i].iov_base = static_cast<char*>(iov[i].iov_base) + done;
      iov[i].iov_len -= done;
    }
  }
  return true;
}
}  // namespace

std::string WriteTemporaryFile(const std::string& sysTarget, const std::string& bytes, unsigned mode,
                               FileStamp* written, const std::string& prefix) {
  return WriteTemporaryFile(sysTarget, std::vector<std::string_view>{bytes}, mode, written, prefix);
}

std::string WriteTemporaryFile(const std::string& sysTarget, const std::vector<std::string_view>& pieces, unsigned mode,
                               FileStamp* written, const std::string& prefix) {
  std::string tmpl = sysTarget.substr(0, sysTarget.rfind('/') + 1) + prefix + "tmp-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = CreateUnique(name.data(), name.size() - 7, mode & 0777);
  if (fd < 0) return {};
  bool ok = WriteAllPieces(fd, pieces);
  struct stat st;
  if (ok && written) ok = ::fstat(fd, &st) == 0;
  if (ok && written) *written = StampOf(st);
  // A change of mode costs an inode update; created with it, the file often
  // has it already (unless the umask took bits away).
  if (ok && (!written || (st.st_mode & 07777) != mode)) ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(name.data());
    return {};
  }
  return std::string(name.data());
}

namespace {

// The descriptors of replaced files, closed on one thread that lives as long
// as the process. Never freed, so exit and static destruction never race it.
struct Releaser {
  static constexpr int kWaiting = 8;  // beyond that the caller closes its own
  std::mutex m;
  std::condition_variable wake;
  int fds[kWaiting];
  int count = 0;
  bool tried = false, running = false;
};

std::atomic<Releaser*> g_releaser{nullptr};

// A forked child has no such thread: what the parent's queue held are copies
// of the parent's descriptors, and the child starts a queue of its own.
void ForgetReleaserInChild() {
  Releaser* old = g_releaser.exchange(nullptr);
  // Locked by a thread that is not in the child: the queue may be half written.
  if (!old || !old->m.try_lock()) return;
  for (int i = 0; i < old->count; ++i) ::close(old->fds[i]);
}

// Registered before main, when no other thread can be forking.
const int g_releaserForks = ::pthread_atfork(nullptr, nullptr, ForgetReleaserInChild);

void CloseReplaced(Releaser* r) {
  std::unique_lock<std::mutex> lock(r->m);
  for (;;) {
    r->wake.wait(lock, [r] { return r->count > 0; });
    int fds[Releaser::kWaiting];
    const int n = r->count;
    std::copy(r->fds, r->fds + n, fds);
    r->count = 0;
    lock.unlock();
    for (int i = 0; i < n; ++i) ::close(fds[i]);
    lock.lock();
  }
}

Releaser* CurrentReleaser() {
  (void)g_releaserForks;
  Releaser* r = g_releaser.load(std::memory_order_acquire);
  if (r) return r;
  auto* made = new Releaser;
  if (g_releaser.compare_exchange_strong(r, made, std::memory_order_acq_rel)) return made;
  delete made;
  return r;
}

// Started with every signal blocked: the process's signals stay with its own threads.
bool StartReleaser(Releaser* r) {
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  bool started = true;
  try {
    std::thread(CloseReplaced, r).detach();
  } catch (const std::system_error&) {
    started = false;
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return started;
}

void CloseLater(int fd) {
  Releaser* r = CurrentReleaser();
  {
    std::lock_guard<std::mutex> lock(r->m);
    if (!r->tried) {
      r->tried = true;
      r->running = StartReleaser(r);
    }
    if (r->running && r->count < Releaser::kWaiting) {
      r->fds[r->count++] = fd;
      fd = -1;
    }
  }
  if (fd < 0) r->wake.notify_one();
  else ::close(fd);
}

}  // namespace

bool ReplaceFileWith(const std::string& sysTemp, const std::string& sysTarget) {
  // Whatever stands at the name, held without opening it for reading, so
  // that the rename does not drop its last reference.
  const int old = ::open(sysTarget.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (::rename(sysTemp.c_str(), sysTarget.c_str()) != 0) {
    if (old >= 0) ::close(old);
    ::unlink(sysTemp.c_str());
    return false;
  }
  if (old >= 0) CloseLater(old);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, unsigned newMode, FileStamp* written) {
  std::string target = SysPath(ResolvePath(path));
  mode_t mode = newMode;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  const std::string temp = WriteTemporaryFile(target, bytes, mode, written);
  return !temp.empty() && ReplaceFileWith(temp, target);
}

bool AppendFileBytes(const std::string& path, const std::string& bytes) {
  int fd = ::open(SysPath(ResolvePath(path)).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = WriteAllBytes(fd, bytes);
  // close stands first in the test so that it runs even after a failed write. Such a failure may
  // leave part of the bytes appended.
  return ::close(fd) == 0 && ok;
}

// Empty lines inside the text are kept: "a\r\n\r\nb" gives "a", "", "b". "a\n" gives just "a", and
// empty input gives no lines.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  size_t i = 0;
  bool pending = false;
  while (i < bytes.size()) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      pending = false;
      // Skips the LF of a CR LF pair, which would otherwise count as a second line end.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
      pending = true;
    }
    ++i;
  }
  if (pending) lines.push_back(cur);
  return lines;
}

std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return SplitLines(*bytes);
}

// SplitLines gives back the same list, provided no line itself contains CR or LF.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string JoinLinesAfter(std::string_view before, const std::vector<std::string>& lines) {
  const bool open = !before.empty() && before.back() != '\n' && before.back() != '\r';
  return open ? "\r\n" + JoinLines(lines) : JoinLines(lines);
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  return WriteFileAtomic(path, JoinLines(lines));
}

// A folder that cannot be opened gives the same empty list as an empty one. The order is that of
// the directory, not sorted.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(SysPath(folder.empty() ? std::string(".") : folder).c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.push_back(FromSysPath(e->d_name));
  }
  ::closedir(d);
  return names;
}

std::string ExtractFileName(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ExtractFilePath(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

// Looks for the dot in the name only, so "a.b/c" has no extension.
std::string ExtractFileExt(const std::string& path) {
  std::string name = ExtractFileName(path);
  size_t p = name.rfind('.');
  return p == std::string::npos ? std::string() : name.substr(p);
}

// ext brings its own dot: "d.x/a.txt" with ".bak" becomes "d.x/a.bak". A name without an extension
// just gets ext appended.
std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  std::string folder = ExtractFilePath(path);
  std::string name = ExtractFileName(path);
  size_t p = name.rfind('.');
  if (p != std::string::npos) name.erase(p);
  return folder + name + ext;
}

std::string WithSlash(const std::string& folder) {
  // An empty folder stays empty; adding a slash would turn it into the root.
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

}  // namespace platform
