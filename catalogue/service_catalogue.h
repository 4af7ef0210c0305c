#pragma once
// Catalogue entries as the service dialogs edit them: registering a name in
// [NIFObject], writing each kind's keys, the log folders, the cascade of a
// deletion over round lists and auto-pilots, renaming inside round lists and
// moving a service among those of its kind. No window here; the questions and
// warnings go through platform/messages.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace catalogue {

// The five service words of a General service, in the order of its dialog's pages.
const std::vector<std::string>& GeneralServiceWords();
// "メール", "お知らせ", "クリッピングサービス", "課金情報", "その他のサービス"
enum GeneralPage { kMailPage = 0, kNewsPage = 1, kClipPage = 2, kBillPage = 3, kOtherPage = 4 };

struct ForumEntry {
  std::string name, goWord, logBase, handle;  // handle plain
  bool ownFolder = true;
  std::string schedule = "A";
};
struct PatioEntry {
  std::string name, ownerId, password, handle, logFile;  // password and handle plain
  std::string schedule = "A";
};
struct HPEntry {
  std::string name, id, password, logFileName, folderName;  // password plain
};
struct GeneralEntry {
  std::string name, service;  // service: the kind text
  int page = kMailPage;
  std::string schedule = "A";
  std::string mailLog, billUser, billId, billLog, otherLog;
};

// Read from a service's section (defaults "").
ForumEntry ReadForumEntry(const platform::ProfileFile& ini, const std::string& name);
PatioEntry ReadPatioEntry(const platform::ProfileFile& ini, const std::string& name);
HPEntry ReadHPEntry(const platform::ProfileFile& ini, const std::string& name);
GeneralEntry ReadGeneralEntry(const platform::ProfileFile& ini, const std::string& name);

// Each kind's keys written into [section]; `adding` adds AlreadyRead = "yes"
// where the kind has it.
void WriteForumKeys(platform::ProfileFile& ini, const std::string& section, const ForumEntry& e, bool adding);
void WritePatioKeys(platform::ProfileFile& ini, const std::string& section, const PatioEntry& e, bool adding);
void WriteHPKeys(platform::ProfileFile& ini, const std::string& section, const HPEntry& e);
void WriteGeneralKeys(platform::ProfileFile& ini, const std::string& section, const GeneralEntry& e);

// LogFileFolder, and the folders each kind keeps its logs in (created with
// every missing parent; a failure is not reported).
std::string LogFileFolder(const platform::ProfileFile& ini);
void MakeForumFolder(const platform::ProfileFile& ini, const std::string& logBase);
void MakePatioFolder(const platform::ProfileFile& ini);
void MakeHPFolder(const platform::ProfileFile& ini);
std::string HPFolder(const platform::ProfileFile& ini);  // LogFileFolder + "HP/"

// Whether a name may be a service's: a usable section name (decision on the
// program's own sections) that is no pool word of the round lists, which
// stand for the member's clipping services and billing service.
bool IsUsableServiceName(const std::string& name);
bool IsPoolWord(const std::string& name);

// The service other than `except` whose name equals name ignoring letter case
// but not exactly: the section it would share.
std::optional<std::string> CaseTwinService(const platform::ProfileFile& ini, const std::string& name,
                                           const std::string& except);

// Registers a new service name. 1: new, appended to [NIFObject]; -1: a service
// of that name existed and the member agreed to overwrite it (its section is
// erased, its place kept, and a clipping service's folder release queued);
// 0: declined or refused. A name that only differs in letter case from
// another service would share that service's section and is refused with a
// warning; `renaming` is the service being renamed, whose own section it may
// share. Its writes join the caller's batch.
int RegisterServiceName(const std::string& name, const std::string& renaming = "");

// Writes the keys of one service into [section].
using ServiceKeyWriter = std::function<void(platform::ProfileFile& ini, const std::string& section)>;

// Adding a service: registers the name and writes its keys, in one replace of
// the settings file. Returns RegisterServiceName's answer (nothing is written for 0).
int AddService(const std::string& name, const ServiceKeyWriter& write);

// After OK on an edited service, in one replace of the settings file: the same
// name rewrites its keys; another name registers it, moves the keys (copyKeys:
// the old section is copied, else the new one starts afresh), renames it in
// the round lists and takes the old name out. A name that differs only in
// letter case is the same section to the file, so every key stays and is only
// spelt anew.
struct EditedService {
  bool stored = false;      // false: the member declined the overwrite, nothing changed
  bool renamed = false;     // the service now has the new name
  bool overwrote = false;   // another service of the new name was overwritten
};
EditedService StoreEditedService(const std::string& old, const std::string& now, bool copyKeys,
                                 const ServiceKeyWriter& write);

// Copies every key of [source], with its value, into [destination].
void CopyIniSection(platform::ProfileFile& ini, const std::string& source, const std::string& destination);

// Replaces every member `from` by `to` in all round lists; a pool word is no
// service's and is left alone. Joins the caller's batch.
void RenameInRoundLists(platform::ProfileFile& ini, const std::string& from, const std::string& to);

// The deletion cascade: the clipping release job for a clipping service, the
// section, the [NIFObject] key, every round-list member of that name (never a
// pool word); a round list that this emptied goes with the auto-pilots that
// walk it. A list that had no members before is left alone. keepSection: the
// section is another spelling of a renamed service's own and stays, with no
// release job. EraseServiceEntries joins the caller's batch;
// DeleteServiceEntries is one replace of the settings file.
void EraseServiceEntries(platform::ProfileFile& ini, const std::string& name, bool keepSection = false);
void DeleteServiceEntries(const std::string& name);

// Moves `name` one place up (-1) or down (+1) among the services of `kind` in
// [NIFObject]; false when there is no such neighbour.
bool MoveService(const std::string& name, const std::string& kind, int direction);

// The forum (other than those named in `except`) whose LogBase equals
// logBase ignoring case, as file names are looked up.
std::optional<std::string> ForumUsingLogBase(const std::string& logBase, const std::vector<std::string>& except);

// A forum taken from a MyForum list line: name = bytes 2 to 47 without trailing
// blanks, GO word = byte 48 on, log base = the GO word when it has at most 6
// bytes, else its first 4 and last 2.
struct MyForumPick {
  std::string name, goWord, logBase;
};
MyForumPick PickFromMyForumLine(const std::string& line);

// The overwrite question of RegisterServiceName.
std::string OverwriteQuestion(const std::string& name, const std::string& word);
// The warnings of names that cannot be kept apart.
std::string CaseTwinWarning(const std::string& name, const std::string& other);
std::string SharedLogBaseWarning(const std::string& logBase, const std::string& forum);
std::string UnsafeFileNameWarning(const std::string& field);

}  // namespace catalogue
