#pragma once
// Names that the member gives to services, round lists and auto-pilots become
// settings sections (as they stand, or after "AccessPatern_" / "AutoPilot_")
// and values of other sections. A name is usable only when its section cannot
// be another one and the profile format stores it faithfully.
#include <string>

namespace engine {

// False for a name that equals (ignoring case) a section of the program's own
// ("Marvoli", "NIFObject", "NIFObjectName", "IDList", "AccessPatern",
// "AutoPilotList", the window sections), begins with "AccessPatern_" or
// "AutoPilot_" (ignoring case), holds ']' or a control character, has blanks
// at either end or a pair of enclosing quotes (the profile reader drops both),
// or makes sectionPrefix + name longer than 127 bytes. The empty name is the
// caller's own check and passes here.
bool IsUsableSectionName(const std::string& name, const std::string& sectionPrefix = "");

// The warning for a refused name.
std::string UnusableNameMessage(const std::string& name);

}  // namespace engine
