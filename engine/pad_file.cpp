#include "engine/pad_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace engine {
namespace {

// The last byte of the file, or -1 for an empty file; -2 on a read error.
int LastByte(int fd, off_t size) {
  if (size == 0) return -1;
  unsigned char c = 0;
  if (::pread(fd, &c, 1, size - 1) != 1) return -2;
  return c;
}

}  // namespace

std::string PadFilePath() { return PadFilePath(platform::OpenSettings()); }

std::string PadFilePath(const platform::ProfileFile& ini) {
  return ini.ReadString(platform::kMarvoliSection, "UploadFileFolder", "") + ini.ReadString(platform::kMarvoliSection, "PADFile", "");
}

PadAppend AppendPadBlock(const std::vector<std::string>& lines) { return AppendPadBlockTo(PadFilePath(), lines); }

PadAppend AppendPadBlockTo(const std::string& path, const std::vector<std::string>& lines) {
  if (path.empty() || path.back() == '/') return PadAppend::CannotOpen;
  const std::string sys = platform::SysPath(platform::ResolvePath(path));
  int fd = ::open(sys.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return PadAppend::CannotOpen;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return PadAppend::CannotOpen;
  }
  const off_t oldSize = st.st_size;
  off_t at = oldSize;
  int last = LastByte(fd, oldSize);
  if (last == 0x1A) {
    --at;  // the end-of-file mark gives way to the block
    last = LastByte(fd, at);
  }
  if (last == -2) {
    ::close(fd);
    throw platform::WriteError::For(path);
  }
  const std::string bytes = platform::JoinLinesAfter(last >= 0 ? std::string(1, static_cast<char>(last)) : "", lines);

  bool ok = ::lseek(fd, at, SEEK_SET) == at && platform::WriteAllBytes(fd, bytes);
  if (ok && at < oldSize) ok = ::ftruncate(fd, at + static_cast<off_t>(bytes.size())) == 0;
  if (!ok) {
    // Take the partial block back; the Ctrl+Z mark too, when it was overwritten.
    if (::ftruncate(fd, at) == 0 && at < oldSize) {
      const char eof = 0x1A;
      (void)::pwrite(fd, &eof, 1, at);
    }
    ::close(fd);
    throw platform::WriteError::For(path);
  }
  if (::close(fd) != 0) throw platform::WriteError::For(path);
  return PadAppend::Written;
}

void OpenPadFileInEditor() {
  const std::string editor = platform::OpenSettings().ReadString(platform::kMarvoliSection, "Editor", "");
  platform::RunProgram(editor, {PadFilePath()}, "", platform::ShowCommand::Normal);
}

}  // namespace engine
