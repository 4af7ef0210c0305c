/*
 * Looks up a host in the terminal's INI file and checks its entry step by step, stopping with a
 * message at the first check that fails.
 */
#include "terminal/host_entry.h"

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace terminal {

std::optional<HostEntry> ReadHostEntry(const std::string& host, std::string* error) {
  platform::ProfileFile ini("HideTerm.INI");
  HostEntry e;
  // The list's own spelling is kept, as it names the section read below. If keys differ just in
  // case, the last one wins.
  for (const auto& key : ini.ReadSection("HostList"))
    if (platform::EqualsIgnoreCase(key, host)) e.name = key;
  if (e.name.empty()) {
    *error = "host entry not in [HostList]: " + host;
    return std::nullopt;
  }
  e.scriptFile = ini.ReadString(e.name, "ScriptFile", "");
  if (!platform::EqualsIgnoreCase(e.scriptFile, "Marvoli.scr")) {
    *error = "host entry does not run Marvoli.scr: " + e.name;
    return std::nullopt;
  }
  std::string folder = ini.ReadString(e.name, "SimService", "");
  if (folder.empty()) {
    *error = "host entry names no SimService folder: " + e.name;
    return std::nullopt;
  }
  if (folder[0] != '/') folder = platform::WindowsDir() + folder;
  e.serviceFolder = platform::WithSlash(folder);
  return e;
}

}  // namespace terminal
