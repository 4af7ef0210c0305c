#pragma once
// The host entry the terminal was started on, from "HideTerm.INI".
#include <optional>
#include <string>

namespace terminal {

struct HostEntry {
  std::string name;           // as listed in [HostList]
  std::string scriptFile;     // [<host>]ScriptFile
  std::string serviceFolder;  // [<host>]SimService, made absolute, ending '/'
};

// nullopt with *error set when the entry is not listed, has no script of ours
// ("Marvoli.scr") or names no service folder. A relative SimService is taken
// from the Windows directory.
std::optional<HostEntry> ReadHostEntry(const std::string& host, std::string* error);

}  // namespace terminal
