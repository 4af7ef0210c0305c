#pragma once
// The Windows profile (INI) format: case-insensitive section and key names cut
// to 127 bytes, values read back cut to 255 bytes, the default only for a
// missing key, a pair of enclosing quotes dropped. Every write replaces the
// file atomically before it returns. A reader sees writes made through other
// objects on the same file, since it reloads whenever the file changed.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

class ProfileFile {
 public:
  // A bare name (no '/') lives in the Windows directory; otherwise it is a path.
  // Names and paths are CP932. Opening never fails.
  explicit ProfileFile(const std::string& name);

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  long long ReadInteger(const std::string& section, const std::string& key, long long def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  // Key names in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;
  // Section names in file order.
  std::vector<std::string> ReadSections() const;
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, long long value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void EraseSection(const std::string& section);

  const std::string& Path() const { return path_; }

 private:
  struct Line {
    std::string text;     // the raw line, without its line end
    int kind = 0;         // 0 other, 1 section header, 2 key
    std::string name;     // section or key name, upper-cased for lookup
  };
  std::optional<std::string> Lookup(const std::string& section, const std::string& key) const;
  void Refresh() const;
  void Store();
  [[noreturn]] void Fail() const;
  int FindSection(const std::string& upperName) const;

  std::string path_;     // CP932
  mutable std::vector<Line> lines_;
  mutable bool loaded_ = false;
  mutable ino_t ino_ = 0;
  mutable off_t size_ = -1;
  mutable long long mtimeNs_ = -1;
  mutable unsigned long long generation_ = 0;
};

// The settings file "Marvoli.INI" in the Windows directory.
ProfileFile OpenSettings();

}  // namespace platform
