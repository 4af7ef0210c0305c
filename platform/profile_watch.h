#pragma once
// inotify watches along the path of each shared form: while none reports a
// change, a read of the file needs not even a stat. For profile.cpp and the
// parts beside it only; every call here is made with CacheMutex held.
#include <string>
#include <unordered_map>

#include "platform/profile.h"

namespace platform::profile_detail {

// inotify watches on every folder along the path of each shared form. An
// event names the folder entry that changed; only the entry on the path counts
// (compared ignoring case, as names are resolved).
class PathWatch {
 public:
  static PathWatch& Get() {
    static PathWatch w;
    return w;
  }

  bool Add(ProfileFile::Shared* sh);

  // The file itself, whichever name a change comes through; written, when
  // given, is where this process just renamed a new file of its own.
  void WatchFile(ProfileFile::Shared* sh, const std::string* written = nullptr);
  void UnwatchFile(ProfileFile::Shared* sh);

  void Remove(ProfileFile::Shared* sh);

  // Nothing was queued since the last Drain, as far as this thread can tell
  // without asking the kernel.
  bool Quiet() const;

  // Takes what the kernel reported and marks the forms concerned.
  void Drain();

  // While a write of our own runs, its events raise no signal; Rouse turns
  // them on again and leaves Quiet false until the next Drain, which reads
  // what was queued meanwhile (anything queued after Rouse signals).
  void Hush();
  void Rouse();

  // A forked child must not take the parent's events.
  void ForgetInChild();

 private:
  struct Watched {
    ProfileFile::Shared* sh;
    std::string name;
    bool folder;  // the name is a folder on the path, not the file
  };

  bool Open();
  // Only where SIGIO is free for this use and reaches this thread.
  void SignalThisThread();

  int fd_ = -1;
  bool failed_ = false;
  bool signalled_ = false;
  bool hushed_ = false;
  bool unread_ = false;  // events may wait that raised no signal
  int flags_ = 0;        // the descriptor's status flags while it signals
  unsigned seen_ = 0;
  std::unordered_multimap<int, Watched> byWd_;
};

}  // namespace platform::profile_detail
