#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"

namespace platform {

std::string DdeDir() {
  std::string dir;
  if (const char* d = std::getenv("MARVOLI_DDE_DIR"); d && *d) dir = d;
  else if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) dir = std::string(r) + "/marvoli-dde";
  else dir = "/tmp/marvoli-dde-" + std::to_string(::getuid());
  std::string cp = WithSlash(FromSysPath(dir));
  ForceDirectories(cp);
  ::chmod(SysPath(cp).c_str(), 0700);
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
