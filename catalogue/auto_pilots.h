#pragma once
// Auto-pilots: [AutoPilotList] holds their names in display order,
// [AutoPilot_<name>] one entry (round list, host entry, user, the two run
// options and the menu mark); [Marvoli]PilotMenuCount counts the marked ones.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace catalogue {

std::string PilotSection(const std::string& name);  // "AutoPilot_" + name

struct PilotRow {
  std::string name;
  bool marked = false;  // Menu is "yes"
};
std::vector<PilotRow> LoadPilotList();
// Rewrites [AutoPilotList] whole.
void SavePilotList(const std::vector<std::string>& names);

struct PilotOptions {
  bool pad = false;
  bool autoLogoff = false;
};
// As the list window shows a selected entry: a missing key is "no".
PilotOptions ListOptions(const std::string& name);
// As a run from the menu or a button takes them: a missing key is "yes".
PilotOptions RunOptions(const std::string& name);

struct PilotProperty {
  std::string roundList, host, user;
  bool pad = true, autoLogoff = true;
};
// The entry's values; a missing key reads "" (the two options "yes").
PilotProperty LoadPilotProperty(const std::string& name);
// Writes RoundList, Host, NIFId, PAD and AutoLOGOFF; Menu is left alone.
void SavePilotProperty(const std::string& name, const PilotProperty& p);
void ErasePilot(const std::string& name);

// What the entry dialog offers.
std::vector<std::string> RoundListChoices();  // [AccessPatern] in order
std::vector<std::string> HostChoices();       // HideTerm hosts running "Marvoli.scr"
std::vector<std::string> UserChoices();       // Name<i> of [IDList]

// Marked entries of [AutoPilotList].
int CountMarkedPilots();
bool IsPilotMarked(const std::string& name);
void SetPilotMark(const std::string& name, bool marked);
int PilotMenuCount();
void SetPilotMenuCount(int count);

enum class MarkPress { Unmarked, Marked, Refused };
// A press on an entry's menu mark. The count is first taken from the entries
// themselves and written; then a marked entry (as the row shows it) is
// unmarked, an unmarked one marked unless ten are marked already.
MarkPress PressPilotMark(const std::string& name, bool rowMarked);
const std::string& TooManyMarksMessage();  // "メニューへの登録は10個までです"

// Takes every auto-pilot for which goes(name) holds out of [AutoPilotList],
// later ones moving up; a list left empty is erased. Their own sections stay.
// Returns whether one was taken out.
bool PrunePilots(platform::ProfileFile& ini, const std::function<bool(const std::string& pilot)>& goes);

// Deleting an entry: a marked one lowers PilotMenuCount, its section goes.
// The caller rewrites the list.
void DeletePilot(const std::string& name);

// The entry dialog's OK check, in order: the empty fields, then the name
// against the list window's rows (rows: their names; selected: the selected
// row's name, if any; editing: an existing entry is edited), then the name
// as a section name. nullopt when accepted, else the warning.
std::optional<std::string> CheckPilotProperty(const std::string& name, const PilotProperty& p,
                                              const std::vector<std::string>& rows,
                                              const std::optional<std::string>& selected, bool editing);

}  // namespace catalogue
