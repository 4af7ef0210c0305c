#include "catalogue/auto_pilots.h"

#include "catalogue/round_lists.h"
#include "engine/hideterm.h"
#include "engine/section_names.h"
#include "engine/settings_lists.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {

namespace {

const char* const kList = "AutoPilotList";
// An entry "Night" has the section "AutoPilot_Night". The underscore keeps any such name different
// from kList.
const char* const kPrefix = "AutoPilot_";
// TooManyMarksMessage spells this limit out, so the two must change together.
constexpr int kMenuMax = 10;

// The exact text "yes" counts as on; any other value, "Yes" included, is off. `def` decides when
// the key is missing.
bool Yes(const platform::ProfileFile& ini, const std::string& name, const char* key, const char* def) {
  return ini.ReadString(PilotSection(name), key, def) == "yes";
}

const char* YesNo(bool b) { return b ? "yes" : "no"; }

}  // namespace

std::string PilotSection(const std::string& name) { return kPrefix + name; }

bool PrunePilots(platform::ProfileFile& ini, const std::function<bool(const std::string& pilot)>& goes) {
  std::vector<std::string> pilots = engine::ReadList(ini, kList);
  bool removed = false;
  for (std::size_t i = 0; i < pilots.size();) {
    if (!goes(pilots[i])) {
      ++i;
      continue;
    }
    engine::RemoveListItem(ini, kList, static_cast<int>(i));
    pilots.erase(pilots.begin() + static_cast<std::ptrdiff_t>(i));
    removed = true;
  }
  if (removed && pilots.empty()) ini.EraseSection(kList);
  return removed;
}

std::vector<PilotRow> LoadPilotList() {
  platform::ProfileFile ini = platform::OpenSettings();
  std::vector<PilotRow> rows;
  for (const std::string& name : engine::ReadList(ini, kList)) rows.push_back({name, Yes(ini, name, "Menu", "no")});
  return rows;
}

void SavePilotList(const std::vector<std::string>& names) {
  platform::ProfileFile ini = platform::OpenSettings();
  engine::RewriteList(ini, kList, names);
}

// A missing key reads as off here but as on in RunOptions and LoadPilotProperty: for an entry
// without a PAD key this gives pad = false, RunOptions gives true.
PilotOptions ListOptions(const std::string& name) {
  platform::ProfileFile ini = platform::OpenSettings();
  return {Yes(ini, name, "PAD", ""), Yes(ini, name, "AutoLOGOFF", "")};
}

PilotOptions RunOptions(const std::string& name) {
  platform::ProfileFile ini = platform::OpenSettings();
  return {Yes(ini, name, "PAD", "yes"), Yes(ini, name, "AutoLOGOFF", "yes")};
}

PilotProperty LoadPilotProperty(const std::string& name) {
  platform::ProfileFile ini = platform::OpenSettings();
  const std::string s = PilotSection(name);
  PilotProperty p;
  p.roundList = ini.ReadString(s, "RoundList", "");
  p.host = ini.ReadString(s, "Host", "");
  p.user = ini.ReadString(s, "NIFId", "");
  p.pad = Yes(ini, name, "PAD", "yes");
  p.autoLogoff = Yes(ini, name, "AutoLOGOFF", "yes");
  return p;
}

void SavePilotProperty(const std::string& name, const PilotProperty& p) {
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update update(ini);
  const std::string s = PilotSection(name);
  ini.WriteString(s, "RoundList", p.roundList);
  ini.WriteString(s, "Host", p.host);
  ini.WriteString(s, "NIFId", p.user);
  ini.WriteString(s, "PAD", YesNo(p.pad));
  ini.WriteString(s, "AutoLOGOFF", YesNo(p.autoLogoff));
  update.Commit();
}

// Leaves the name in the list and the stored count as they are.
void ErasePilot(const std::string& name) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.EraseSection(PilotSection(name));
}

std::vector<std::string> RoundListChoices() { return LoadRoundListNames(); }

std::vector<std::string> HostChoices() { return engine::MarvoliHosts(); }

std::vector<std::string> UserChoices() { return engine::ReadList(platform::OpenSettings(), "IDList", "Name"); }

// Goes by the listed names, so a section whose entry is no longer in the list is not counted.
int CountMarkedPilots() {
  platform::ProfileFile ini = platform::OpenSettings();
  int n = 0;
  for (const std::string& name : engine::ReadList(ini, kList))
    if (Yes(ini, name, "Menu", "no")) ++n;
  return n;
}

bool IsPilotMarked(const std::string& name) { return Yes(platform::OpenSettings(), name, "Menu", "no"); }

// Leaves PilotMenuCount alone; the caller sets it.
void SetPilotMark(const std::string& name, bool marked) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString(PilotSection(name), "Menu", YesNo(marked));
}

int PilotMenuCount() { return static_cast<int>(platform::OpenSettings().ReadInteger(platform::kMarvoliSection, "PilotMenuCount", 0)); }

void SetPilotMenuCount(int count) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteInteger(platform::kMarvoliSection, "PilotMenuCount", count);
}

MarkPress PressPilotMark(const std::string& name, bool rowMarked) {
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update update(ini);
  const int count = CountMarkedPilots();
  SetPilotMenuCount(count);
  MarkPress press = MarkPress::Refused;
  if (rowMarked) {
    SetPilotMark(name, false);
    SetPilotMenuCount(count - 1);
    press = MarkPress::Unmarked;
  } else if (count < kMenuMax) {
    SetPilotMark(name, true);
    SetPilotMenuCount(count + 1);
    press = MarkPress::Marked;
  }
  update.Commit();
  return press;
}

const std::string& TooManyMarksMessage() { return "メニューへの登録は10個までです"_sj; }

void DeletePilot(const std::string& name) {
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update update(ini);
  if (Yes(ini, name, "Menu", "no"))
    ini.WriteInteger(platform::kMarvoliSection, "PilotMenuCount", ini.ReadInteger(platform::kMarvoliSection, "PilotMenuCount", 0) - 1);
  ini.EraseSection(PilotSection(name));
  update.Commit();
}

// Returns the message for the first rule broken, or nullopt when the entry may be saved. With rows
// A and B and A being edited, the names "A" and "a" pass the duplicate tests, while "B" and "b"
// are refused; for a new entry all four are refused.
std::optional<std::string> CheckPilotProperty(const std::string& name, const PilotProperty& p,
                                              const std::vector<std::string>& rows,
                                              const std::optional<std::string>& selected, bool editing) {
  if (name.empty()) return "アクセスパターンに名前をつけてください"_sj;
  if (p.roundList.empty()) return "巡回リストを選んでください"_sj;
  if (p.host.empty()) return "秀タームのホストを選んでください"_sj;
  if (p.user.empty()) return "NIFTY-ServeのIDを選んでください"_sj;
  const std::string duplicate = "同名のオートパイロット名が存在します。他の名前を指定してください"_sj;
  // Only the entry being edited may keep its name.
  const bool ownName = editing && selected && *selected == name;
  for (const std::string& r : rows)
    if (r == name && !ownName) return duplicate;
  // Names that differ only in letter case share one section.
  for (const std::string& r : rows) {
    // Exact matches were settled by the loop above, so this one looks at differences in case
    // alone.
    if (r == name || !platform::EqualsIgnoreCase(r, name)) continue;
    if (editing && selected && *selected == r) continue;  // the edited entry, renamed in case only
    return duplicate;
  }
  if (!engine::IsUsableSectionName(name, kPrefix)) return engine::UnusableNameMessage(name);
  return std::nullopt;
}

}  // namespace catalogue
