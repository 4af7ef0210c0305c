#include "platform/profile_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/profile_cache.h"
#include "platform/text.h"

namespace platform::profile_detail {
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

}  // namespace

bool PathWatch::Add(ProfileFile::Shared* sh) {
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

void PathWatch::WatchFile(ProfileFile::Shared* sh, const std::string* written) {
  // Under the name it has, which may differ in letter case from the one asked for.
  std::string target = written ? *written : sh->sysPath;
  // What was just renamed there is a file of ours, no link: no look needed.
  if (!written) {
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

void PathWatch::UnwatchFile(ProfileFile::Shared* sh) {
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

void PathWatch::Remove(ProfileFile::Shared* sh) {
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

bool PathWatch::Quiet() const {
  return signalled_ && !unread_ && t_watching && g_signals.load(std::memory_order_acquire) == seen_;
}

void PathWatch::Hush() {
  if (!signalled_ || hushed_) return;
  if (::fcntl(fd_, F_SETFL, flags_ & ~O_ASYNC) != 0) return;
  hushed_ = true;
  unread_ = true;
}

void PathWatch::Rouse() {
  if (!hushed_) return;
  hushed_ = false;
  // Without signals every read drains first.
  if (::fcntl(fd_, F_SETFL, flags_ | O_ASYNC) != 0) signalled_ = false;
}

void PathWatch::Drain() {
  // Signals are on again by now: an event this read misses raises one.
  if (!hushed_) unread_ = false;
  seen_ = g_signals.load(std::memory_order_acquire);
  alignas(inotify_event) char buf[16384];
  std::vector<ProfileFile::Shared*> rewatch;
  for (bool more = true; more;) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN)
        for (auto& [wd, w] : byWd_) rewatch.push_back(w.sh);
      break;
    }
    // A read takes every queued event that fits: room left for the longest
    // one means the queue was empty.
    more = sizeof buf - static_cast<size_t>(n) < sizeof(inotify_event) + NAME_MAX + 1;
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

void PathWatch::ForgetInChild() {
  for (auto& [wd, w] : byWd_) {
    w.sh->watched = false;
    w.sh->watchTried = false;
    // A number of the parent's: the child's own watch may get the same.
    w.sh->fileWd = -1;
    // And the child's temporary files are named after it.
    w.sh->spotKnown = false;
  }
  byWd_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  signalled_ = false;
  hushed_ = false;
  unread_ = false;
  t_watching = false;
}

bool PathWatch::Open() {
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

void PathWatch::SignalThisThread() {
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
  flags_ = flags;
  seen_ = g_signals.load(std::memory_order_acquire);
  signalled_ = true;
  t_watching = true;
}

}  // namespace platform::profile_detail
