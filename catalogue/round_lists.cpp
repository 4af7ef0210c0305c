#include "catalogue/round_lists.h"

#include "catalogue/auto_pilots.h"

#include "engine/catalog.h"
#include "engine/section_names.h"
#include "engine/settings_lists.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {

namespace {

const char* const kNames = "AccessPatern";
const char* const kPrefix = "AccessPatern_";

// Returned by reference so that SetPilotListRefresh can assign through it. It starts out empty,
// and calling an empty std::function throws, so callers test it first.
std::function<void()>& PilotListRefresh() {
  static std::function<void()> refresh;
  return refresh;
}

}  // namespace

const std::string& ClipPoolWord() { return engine::ClippingServiceWord(); }
const std::string& BillingPoolWord() { return "課金情報"_sj; }

std::string RoundListSection(const std::string& name) { return kPrefix + name; }

std::vector<std::string> LoadRoundListNames() { return engine::ReadList(platform::OpenSettings(), kNames); }

void SaveRoundListNames(const std::vector<std::string>& names) {
  platform::ProfileFile ini = platform::OpenSettings();
  engine::RewriteList(ini, kNames, names);
}

void SwapRoundListNames(int a, int b) {
  platform::ProfileFile ini = platform::OpenSettings();
  engine::SwapListItems(ini, kNames, a, b);
}

std::vector<std::string> LoadRoundList(const std::string& name) {
  return engine::ReadList(platform::OpenSettings(), RoundListSection(name));
}

void SaveRoundList(const std::string& name, const std::vector<std::string>& members) {
  platform::ProfileFile ini = platform::OpenSettings();
  engine::RewriteList(ini, RoundListSection(name), members);
}

// The name stays in the index; an edit relies on this, as it rewrites the index afterwards from
// the rows.
void EraseRoundList(const std::string& name) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.EraseSection(RoundListSection(name));
}

std::vector<std::string> FillServiceList() {
  const platform::ProfileFile ini = platform::OpenSettings();
  std::vector<std::string> pool;
  // Each flag lets its pool word in once, at the place of the first such service. A further
  // billing service falls through to the RoundService test, and since WriteGeneralKeys stores "no"
  // for that page, it stays out.
  bool clip = false, bill = false;
  for (const std::string& name : engine::ServicesOfKind(ini, engine::kKindGeneral)) {
    const std::string service = ini.ReadString(name, "Service", "");
    if (service == ClipPoolWord() && !clip) {
      clip = true;
      pool.push_back(ClipPoolWord());
    } else if (service == BillingPoolWord() && !bill) {
      bill = true;
      pool.push_back(BillingPoolWord());
    } else if (ini.ReadString(name, "RoundService", "yes") == "yes") {
      // A service without a RoundService key counts as "yes" and is offered under its own name.
      pool.push_back(name);
    }
  }
  for (const char* kind : {engine::kKindForum, engine::kKindHP, engine::kKindPatio})
    for (const std::string& name : engine::ServicesOfKind(ini, kind)) pool.push_back(name);
  return pool;
}

// Pool order is kept. The comparison is exact, letter case included, and members that the pool
// lacks have no effect.
std::vector<std::string> PruneServiceList(const std::vector<std::string>& pool,
                                          const std::vector<std::string>& members) {
  std::vector<std::string> out;
  for (const std::string& entry : pool) {
    bool member = false;
    for (const std::string& m : members) member = member || m == entry;
    if (!member) out.push_back(entry);
  }
  return out;
}

void DeleteRoundList(const std::string& name) {
  {
    platform::ProfileFile ini = platform::OpenSettings();
    platform::ProfileFile::Update batch(ini);
    ini.EraseSection(RoundListSection(name));
    const std::vector<std::string> names = engine::ReadList(ini, kNames);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] != name) continue;
      engine::RemoveListItem(ini, kNames, static_cast<int>(i));  // kept even when it empties
      break;
    }
    PrunePilots(ini, [&](const std::string& pilot) { return ini.ReadString(PilotSection(pilot), "RoundList", "") == name; });
    batch.Commit();
  }
  if (PilotListRefresh()) PilotListRefresh()();
}

// Passing an empty function uninstalls the callback.
void SetPilotListRefresh(std::function<void()> refresh) { PilotListRefresh() = std::move(refresh); }

void RefreshPilotList() {
  if (PilotListRefresh()) PilotListRefresh()();
}

void RenameRoundListInPilots(const std::string& from, const std::string& to) {
  if (from == to) return;
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update update(ini);
  for (const std::string& pilot : engine::ReadList(ini, "AutoPilotList")) {
    const std::string section = "AutoPilot_" + pilot;
    if (ini.SectionExists(section) && ini.ReadString(section, "RoundList", "") == from)
      ini.WriteString(section, "RoundList", to);
  }
  update.Commit();
}

// Tests run from the plainest refusal to the most special, and the first that applies decides. The
// selected name matters only while editing; for a new list it is ignored.
std::optional<Refusal> CheckRoundListName(const std::string& name, const std::vector<std::string>& names,
                                          const std::optional<std::string>& selected, bool editing) {
  if (name.empty()) return Refusal{"巡回パターンに名前をつけてください"_sj, true};
  const Refusal duplicate{"同名の巡回リスト名があります。他の名前を指定してください"_sj, false};
  // The list being edited may keep its name.
  const bool keepsOwnName = editing && selected && *selected == name;
  for (const std::string& n : names)
    if (n == name && !keepsOwnName) return duplicate;
  // Names that differ only in letter case share one section: another list's
  // members would be overwritten.
  for (const std::string& n : names) {
    if (n == name || !platform::EqualsIgnoreCase(n, name)) continue;
    // Editing "News" into "NEWS" passes here, because the only twin is the list itself. A new list
    // called "NEWS" beside "News" is refused.
    if (editing && selected && *selected == n) continue;  // the edited list itself, renamed in case only
    return duplicate;
  }
  // The prefix goes along because the name is used as a section name only behind it.
  if (!engine::IsUsableSectionName(name, kPrefix)) return Refusal{engine::UnusableNameMessage(name), false};
  return std::nullopt;
}

}  // namespace catalogue
