#pragma once
// Round lists: [AccessPatern] holds their names in display order,
// [AccessPatern_<name>] the members of one list in visiting order.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {

// The two pool words that stand for the session member's clipping services
// and billing service.
const std::string& ClipPoolWord();     // "クリッピングサービス"
const std::string& BillingPoolWord();  // "課金情報"

std::string RoundListSection(const std::string& name);  // "AccessPatern_" + name

std::vector<std::string> LoadRoundListNames();
// Rewrites [AccessPatern] whole.
void SaveRoundListNames(const std::vector<std::string>& names);
// Exchanges keys a and b of [AccessPatern].
void SwapRoundListNames(int a, int b);

std::vector<std::string> LoadRoundList(const std::string& name);
// Rewrites [AccessPatern_<name>] whole.
void SaveRoundList(const std::string& name, const std::vector<std::string>& members);
void EraseRoundList(const std::string& name);

// The pool: the General services in display order (all clipping services as
// one pool word, the first billing service as the other, the rest when their
// RoundService is "yes"), then every Forum, HP and PATIO service.
std::vector<std::string> FillServiceList();
// The pool less every entry that is a member.
std::vector<std::string> PruneServiceList(const std::vector<std::string>& pool,
                                          const std::vector<std::string>& members);

// Erases the list's section, takes its name out of [AccessPatern] and every
// auto-pilot that walks it out of [AutoPilotList], then runs the refresh that
// the auto-pilot list window installed.
void DeleteRoundList(const std::string& name);
// The auto-pilot list window, while it exists, installs its reload here.
void SetPilotListRefresh(std::function<void()> refresh);
// Runs that refresh (after any cascade that may take auto-pilots off the list).
void RefreshPilotList();

// Every listed auto-pilot that walks the list `from` walks `to` instead.
void RenameRoundListInPilots(const std::string& from, const std::string& to);

// The editor's OK check. names: the window's list names; selected: the name of
// the window's selected row, if any; editing: an existing list is edited.
// nullopt when accepted, else the refusal (its text, and whether it is an
// error box rather than a warning).
struct Refusal {
  std::string text;
  bool error = false;
};
std::optional<Refusal> CheckRoundListName(const std::string& name, const std::vector<std::string>& names,
                                          const std::optional<std::string>& selected, bool editing);

}  // namespace catalogue
