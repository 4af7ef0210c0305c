#include "engine/section_names.h"

#include "platform/profile.h"
#include "platform/text.h"

namespace engine {

namespace {

const char* const kOwnSections[] = {platform::kMarvoliSection,  "NIFObject",        "NIFObjectName", "IDList",
                                    "AccessPatern", "AutoPilotList", "ForumInspectForm", "ListView",
                                    "AutoPilotForm", "AdrForm",      "PadMake",       "$$$+++KKK"};
const char* const kOwnPrefixes[] = {"AccessPatern_", "AutoPilot_"};
constexpr std::size_t kSectionNameMax = 127;

bool StartsWithIgnoreCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && platform::EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

bool IsUsableSectionName(const std::string& name, const std::string& sectionPrefix) {
  if (name.empty()) return true;
  for (const char* own : kOwnSections)
    if (platform::EqualsIgnoreCase(name, own)) return false;
  for (const char* prefix : kOwnPrefixes)
    if (StartsWithIgnoreCase(name, prefix)) return false;
  // Byte by byte, as the profile file reads a section header: a trail byte 0x5D ends it too.
  for (unsigned char c : name)
    if (c == ']' || c < 0x20 || c == 0x7F) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  // front() and back() need a non-empty name, which the first test of the function ensures.
  if (blank(name.front()) || blank(name.back())) return false;
  // A name that is a single quote character passes, since it encloses nothing.
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front()) return false;
  // The limit covers prefix and name together: "AccessPatern_" takes 13 bytes and leaves 114 for
  // the name.
  return sectionPrefix.size() + name.size() <= kSectionNameMax;
}

std::string UnusableNameMessage(const std::string& name) {
  return "\""_sj + name + "\" は名前に使えません。他の名前を指定してください"_sj;
}

}  // namespace engine
