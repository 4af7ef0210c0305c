#pragma once
// The Windows profile (INI) format: case-insensitive section and key names cut
// to 127 bytes, values read back cut to 255 bytes, the default only for a
// missing key, a pair of enclosing quotes dropped. Every write replaces the
// file atomically before it returns; a write of the value already stored
// leaves the file alone. A reader sees writes made through other
// objects on the same file and, at its next read, any change made from outside.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
  // Many values at one look at the file, as ReadString gives them: element
  // i * keys.size() + j is key j of section i, nullopt when it is missing.
  std::vector<std::optional<std::string>> ReadKeys(const std::vector<std::string>& sections,
                                                   const std::vector<std::string>& keys) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, long long value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void EraseSection(const std::string& section);
  // The section erased, then written anew with these keys and values in
  // order, as EraseSection and then WriteString of each would leave the file,
  // in one replace; a name or value that WriteString refuses changes nothing.
  // Readers of WritesSince see it as an erase.
  void WriteSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& keys);

  const std::string& Path() const { return path_; }

  // Where the file's parsed form stands now. A reader that keeps what it read
  // takes the revision before reading and later asks what was written since.
  struct Revision {
    std::uint64_t epoch = 0;
    std::size_t writes = 0;
  };
  Revision CurrentRevision() const;
  // The section and key of each write made in this process since r, in
  // order; nullopt when the form was read afresh since (a change from
  // outside, an Update dropped), a section was erased, or too many writes were
  // made to keep.
  std::optional<std::vector<std::pair<std::string, std::string>>> WritesSince(const Revision& r) const;
  // Whether two section or key names name the same one, as the profile
  // service compares them (cut to 127 bytes, trimmed, ASCII case ignored
  // outside double-byte characters).
  static bool SameName(std::string_view a, std::string_view b);

  // While an Update lives, the writes and erases made through any object of
  // the file are held back and reach it together, in one replace, at Commit;
  // every reader in this process sees them at once. An Update that ends
  // without Commit (an exception on the way) leaves the file as it was.
  // Updates nest: an inner one's Commit leaves its writes held until the
  // outermost commits; an inner one that ends without Commit drops its own
  // writes and keeps those of the Updates around it.
  class Update {
   public:
    explicit Update(ProfileFile& file);
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;
    // Raises the write error; the file is then as it was before the Update.
    void Commit();

   private:
    ProfileFile& file_;
    bool done_ = false;
    std::size_t mark_ = 0;  // the held writes made before this Update began
  };

  // The parsed form that the objects of one file share (profile_cache.h).
  struct Shared;

 private:
  static std::shared_ptr<Shared> SharedFor(const std::string& path);
  std::optional<std::string> Lookup(const std::string& section, const std::string& key) const;
  std::optional<std::string> Find(const std::string& section, const std::string& key) const;
  void Refresh() const;
  void Store();
  [[noreturn]] void Fail() const;

  std::string path_;  // CP932
  // The parsed file, shared by every object of this path in the process.
  std::shared_ptr<Shared> shared_;
  // Whether this object has read the file once: a first read also verifies a
  // stamp too recent to tell versions apart.
  mutable bool seen_ = false;
};

// The settings file "Marvoli.INI" in the Windows directory.
ProfileFile OpenSettings();

// The program's own section of the settings file, [Marvoli]; also the base
// name of the file itself.
inline constexpr const char* kMarvoliSection = "Marvoli";

// Runs writes with an Update of the settings file around it: what it writes
// reaches the file in one replace when it returns, nothing when it raises.
void InOneSettingsReplace(const std::function<void()>& writes);

}  // namespace platform
