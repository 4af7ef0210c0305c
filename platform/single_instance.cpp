#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {

std::string DdeDir() {
  std::string dir;
  if (const char* d = std::getenv("MARVOLI_DDE_DIR"); d && *d) dir = d;
  else if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) dir = std::string(r) + "/marvoli-dde";
  else dir = "/tmp/marvoli-dde-" + std::to_string(::getuid());
  std::string cp = WithSlash(FromSysPath(dir));
  ForceDirectories(cp);
  // The lock and the socket live here: in a shared place such as /tmp the
  // folder must be our own real folder, or another user could take them over.
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    throw Error(cp + " は安全なフォルダではありません"_sj);
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
    throw Error(cp + " は安全なフォルダではありません"_sj);
  return cp;
}

bool AcquireSingleInstance() {
  std::string lock = SysPath(DdeDir() + "instance.lock");
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  return true;  // fd stays open: the lock ends with the process
}

}  // namespace platform
