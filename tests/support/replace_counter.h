#pragma once
// Counts the replaces of one file from now on: each time a file is moved in
// under its name or the name is written afresh, as the kernel reports it.
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class ReplaceCounter {
 public:
  explicit ReplaceCounter(const std::string& path) : name_(path.substr(path.rfind('/') + 1)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::string folder = path.substr(0, path.rfind('/'));
    inotify_add_watch(fd_, folder.empty() ? "/" : folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~ReplaceCounter() { close(fd_); }
  ReplaceCounter(const ReplaceCounter&) = delete;
  ReplaceCounter& operator=(const ReplaceCounter&) = delete;

  // The replaces since the counter was made.
  int Count() {
    alignas(inotify_event) char buf[8192];
    for (;;) {
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        if (ev->len > 0 && name_ == ev->name) ++count_;
      }
    }
    return count_;
  }

 private:
  std::string name_;
  int fd_ = -1;
  int count_ = 0;
};

}  // namespace testing_support
