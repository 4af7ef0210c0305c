#pragma once
// The program settings that the settings dialog edits, read from and stored
// to the settings file without any window: folders, the PAD file, the table of
// registered members, the outside programs, the lists' look and the session
// options.
#include <array>
#include <string>
#include <vector>

#include "catalogue/service_lists.h"
#include "platform/profile.h"

namespace catalogue {

constexpr int kMaxMembers = 10;

// One registered member as the dialog holds it: the password in plain text
// ("" when none is saved).
struct MemberRow {
  std::string name;
  std::string id;
  std::string password;
  std::string mail;
  bool operator==(const MemberRow&) const = default;
};

// The dialog's working copy of [IDList].
class MemberTable {
 public:
  enum class AddResult { Added, Updated, Full, UnsafeId, UnsafeMail };

  const std::vector<MemberRow>& Rows() const { return rows_; }
  void SetRows(std::vector<MemberRow> rows);
  int Count() const { return static_cast<int>(rows_.size()); }

  // Adds a member, or updates the first one of the same name (exact); a new
  // member is refused while ten are registered, and any member whose ID cannot
  // be part of a file name, and a mail log name that is no plain file name of
  // the log folder. An empty mail log becomes "Mail".
  AddResult Add(const std::string& name, const std::string& id, const std::string& password,
                const std::string& mail);
  // Later rows move up by one; a row outside the table changes nothing.
  void Remove(int row);
  void SetId(int row, const std::string& id);
  void SetPassword(int row, const std::string& password);

 private:
  std::vector<MemberRow> rows_;
};

// Whether a member ID may become part of a file name (its MyForum list and
// profile are named after it): no '/', not "." or "..".
bool IsUsableMemberId(const std::string& id);
std::string UnusableMemberIdMessage(const std::string& id);

// Background and font colour (the settings file's colour numbers) and font size.
struct DisplayScheme {
  long long background = -6;
  long long fontColor = 0;
  long long fontSize = 9;
  bool operator==(const DisplayScheme&) const = default;
};
using DisplaySchemes = std::array<DisplayScheme, 2>;

// Color<i>, FontSize<i>, FontColor<i> for the main window (0) and the forum
// browser (1); a stored value that is not a number raises platform::ConvertError.
enum class DisplayValue { Background, FontSize, FontColor };
long long ReadDisplayValue(const platform::ProfileFile& ini, int scheme, DisplayValue value);
DisplaySchemes LoadDisplayColors(const platform::ProfileFile& ini);
void SaveDisplayColors(platform::ProfileFile& ini, const DisplaySchemes& schemes);

struct EnvSettings {
  std::string logFolder, uploadFolder, downloadFolder, padFile;
  std::vector<MemberRow> members;
  std::string hideTerm, browser, libViewer, editor;
  bool hideMinimized = false;
  bool inportLibViewer = true, libExpl = false, exportLibViewer = false;
  bool toolBar = true, statusPanel = true;
  std::string mainCol = "1";
  bool hideBrowserToolBar = false;
  bool noOpening = false, mailDelete = false, padAnalDisp = true, bMail = true, newsRead = false;
  DisplaySchemes schemes;
};

// Everything the dialog shows, with the defaults of the settings file; at most
// ten members. Raises platform::ConvertError for a colour or size that is not a
// number.
EnvSettings ReadEnvSettings(const platform::ProfileFile& ini);

// The column count the dialog accepts: a whole number from 1 to 4.
bool IsValidColumnCount(const std::string& text);

// Makes the log sub-folders under a new log folder: HP/ when the HP list has
// rows, PATIO/ when the PATIO list has rows, and each forum's LogBase. Raises
// platform::Error when one cannot be made.
void CreateLogFolders(const platform::ProfileFile& ini, const std::string& folder, const ServiceLists& lists);

// Writes the settings back in the dialog's order: the log sub-folders when the
// log folder changed, the folders, the members (the passwords of members no
// longer in the table are overwritten with the empty text), the pruning of
// auto-pilots whose member is gone, the programs, the options and the colours.
// Returns whether an auto-pilot was removed.
bool StoreEnvSettings(platform::ProfileFile& ini, const EnvSettings& s, const std::string& oldLogFolder,
                      const ServiceLists& lists);

// Removes from [AutoPilotList] the auto-pilots whose NIFId is no stored member;
// nothing when no member is registered. Their own sections stay. Returns
// whether one was removed.
bool PrunePilotsOfGoneMembers(platform::ProfileFile& ini);

}  // namespace catalogue
