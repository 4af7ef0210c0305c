#include "platform/file_group.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace platform {

std::optional<std::string> ApplyFileChanges(const std::vector<FileChange>& changes, unsigned newMode) {
  struct Step {
    std::string target;                // system path
    std::string temp;                  // "" for a deletion
    std::optional<std::string> before;  // what the target held
  };
  std::vector<Step> steps;
  auto dropTemps = [&steps] {
    for (const Step& s : steps)
      if (!s.temp.empty()) ::unlink(s.temp.c_str());
  };
  for (const FileChange& c : changes) {
    Step s;
    s.target = SysPath(ResolvePath(c.path));
    struct stat st {};
    mode_t mode = newMode;
    if (::lstat(s.target.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) {
        dropTemps();
        return c.path;
      }
      mode = st.st_mode & 07777;
      s.before = ReadFileBytes(c.path);
      if (!s.before) {
        dropTemps();
        return c.path;
      }
    }
    if (c.bytes) {
      s.temp = WriteTemporaryFile(s.target, *c.bytes, mode);
      if (s.temp.empty()) {
        dropTemps();
        return c.path;
      }
    }
    steps.push_back(std::move(s));
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    bool ok = s.temp.empty() ? (::unlink(s.target.c_str()) == 0 || errno == ENOENT)
                             : ReplaceFileWith(s.temp, s.target);
    if (ok) continue;
    for (std::size_t j = i + 1; j < steps.size(); ++j)
      if (!steps[j].temp.empty()) ::unlink(steps[j].temp.c_str());
    for (std::size_t j = i; j-- > 0;) {
      const std::string back = FromSysPath(steps[j].target);
      if (steps[j].before) WriteFileAtomic(back, *steps[j].before, newMode);
      else ::unlink(steps[j].target.c_str());
    }
    return changes[i].path;
  }
  return std::nullopt;
}

}  // namespace platform
