#pragma once
// Backslash escaping of stored names, handles and passwords, and the reversible
// scrambling of member passwords.
#include <string>

namespace engine {

// The rotation of the scrambler within "!" .. "~". Files written with another
// shift cannot be read back.
constexpr int kPasswordShift = 47;

std::string EscapeIniValue(const std::string& plain);
std::string UnescapeIniValue(const std::string& escaped);
std::string ScramblePassword(const std::string& plain);
std::string UnscramblePassword(const std::string& scrambled);

}  // namespace engine
