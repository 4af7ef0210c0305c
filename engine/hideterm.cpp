/*
 * Picks out of the terminal's host list the entries whose own section names our script, building a
 * new settings object on each call so that no host state is kept in between.
 */
#include "engine/hideterm.h"

#include "platform/profile.h"
#include "platform/text.h"

namespace engine {

namespace {
// Without a ScriptFile key the read gives "", which does not match.
bool RunsOurScript(const platform::ProfileFile& ini, const std::string& host) {
  return platform::EqualsIgnoreCase(ini.ReadString(host, "ScriptFile", ""), "Marvoli.scr");
}
}  // namespace

std::vector<std::string> MarvoliHosts() {
  platform::ProfileFile ini("HideTerm.INI");
  std::vector<std::string> hosts;
  for (const std::string& host : ini.ReadSection("HostList"))
    if (RunsOurScript(ini, host)) hosts.push_back(host);
  return hosts;
}

bool IsMarvoliHost(const std::string& host) {
  platform::ProfileFile ini("HideTerm.INI");
  return RunsOurScript(ini, host);
}

}  // namespace engine
