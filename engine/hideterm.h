#pragma once
// The terminal's own settings file "HideTerm.INI", only ever read.
#include <string>
#include <vector>

namespace engine {

// Host entries of [HostList] whose ScriptFile is "Marvoli.scr" (ignoring case),
// in file order.
std::vector<std::string> MarvoliHosts();
// Whether one host entry runs our script.
bool IsMarvoliHost(const std::string& host);

}  // namespace engine
