#pragma once
// Folders and files. Paths are CP932 with '/' as separator; they become UTF-8
// only where they reach a system call. Opening, testing, deleting and renaming
// resolve an existing file's name ignoring case, as the Windows file system does;
// a new file gets its name as written.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// CP932 path -> UTF-8 path for the operating system, and back.
std::string SysPath(const std::string& cp932Path);
std::string FromSysPath(const std::string& utf8Path);

// The Windows directory ($MARVOLI_WINDIR, $XDG_CONFIG_HOME/marvoli, ~/.config/marvoli)
// and the program folder ($MARVOLI_HOME, $XDG_DATA_HOME/marvoli, ~/.local/share/marvoli),
// both ending in '/', created with mode 0700 when missing.
std::string WindowsDir();
std::string ProgramDir();
// A file beside the program: "MARVOLI." + ext.
std::string ProgramFile(const std::string& ext);
// The program's base name, "MARVOLI".
const std::string& ProgramBaseName();

// The existing file or folder whose last component matches path's ignoring ASCII
// case (the exact name first); path itself when nothing matches.
std::string ResolvePath(const std::string& path);

// A folder's entries read once, for finding many names in it as ResolvePath
// finds one: the exact name first, else the first entry equal to it ignoring
// ASCII case.
class FolderNames {
 public:
  explicit FolderNames(const std::string& folder);
  std::optional<std::string> Find(const std::string& name) const;

 private:
  std::set<std::string> exact_;
  std::map<std::string, std::string> folded_;
};

bool FileExists(const std::string& path);       // a regular file
bool DirectoryExists(const std::string& path);
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool CopyFile(const std::string& from, const std::string& to);
// Creates the folder and its parents (mode 0700 for new ones).
bool ForceDirectories(const std::string& path);

// Whole-file access; nullopt when the file cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Replaces the file through a temporary file in the same folder. A new file gets
// newMode; an existing one keeps its mode.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, unsigned newMode = 0644);

// What tells one version of a file from another: a replacement changes the
// inode, a rewrite in place the size or the modification time, and any change
// the change time, which no program can set back.
struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = -1, mtimeNs = -1;
  unsigned long long links = 0;
  long long ctimeNs = -1;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file at a system (UTF-8) path; false when there is none.
bool SysFileStamp(const std::string& sysPath, FileStamp& out);
// WriteFileAtomic that also gives the stamp of what it wrote.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, unsigned newMode, FileStamp* written);
// Writes all of bytes to an open descriptor, going on after an interruption.
bool WriteAllBytes(int fd, const std::string& bytes);
// A new temporary file beside sysTarget (a system path) holding bytes, with
// mode: its system path, or "" when it could not be written whole (nothing is
// left behind). written, when given, gets its stamp, which a rename keeps
// (all but the change time). Its name is prefix + "tmp-" + six characters.
std::string WriteTemporaryFile(const std::string& sysTarget, const std::string& bytes, unsigned mode,
                               FileStamp* written = nullptr, const std::string& prefix = ".");
// The same with the bytes given as pieces, written in order.
std::string WriteTemporaryFile(const std::string& sysTarget, const std::vector<std::string_view>& pieces, unsigned mode,
                               FileStamp* written = nullptr, const std::string& prefix = ".");
// The last step of a replace: moves the temporary file sysTemp (a system path)
// over sysTarget, or removes it when that fails. The file replaced is let go
// on a thread of its own, since its last close frees its pages, which costs
// about as much as writing it.
bool ReplaceFileWith(const std::string& sysTemp, const std::string& sysTarget);
// Appends, creating the file when missing.
bool AppendFileBytes(const std::string& path, const std::string& bytes);

// Lines split at CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& bytes);
std::optional<std::vector<std::string>> ReadLines(const std::string& path);
// Lines joined, each ended with CR LF.
std::string JoinLines(const std::vector<std::string>& lines);
// The lines joined to follow existing text ending in `before` (its last bytes
// or all of it): a line end first when that text lacks one.
std::string JoinLinesAfter(std::string_view before, const std::vector<std::string>& lines);
bool WriteLines(const std::string& path, const std::vector<std::string>& lines);

// Names (CP932) of the entries of a folder, "." and ".." left out.
std::vector<std::string> ListFolder(const std::string& folder);

// Path pieces, '/' as separator.
std::string ExtractFileName(const std::string& path);   // after the last '/'
std::string ExtractFilePath(const std::string& path);   // up to and with the last '/'
std::string ExtractFileExt(const std::string& path);    // from the last '.' of the name, with it
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// A folder text with a '/' at its end (unchanged when empty or already there).
std::string WithSlash(const std::string& folder);

}  // namespace platform
