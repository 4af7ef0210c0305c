#include "engine/catalog.h"

#include "engine/settings_lists.h"
#include "platform/text.h"

namespace engine {

const char* const kKindGeneral = "General";
const char* const kKindForum = "Forum";
const char* const kKindHP = "HP";
const char* const kKindPatio = "Patio";

const std::string& ClippingServiceWord() { return "クリッピングサービス"_sj; }

std::vector<std::string> AllServices(const platform::ProfileFile& ini) { return ReadList(ini, "NIFObject"); }

std::vector<std::optional<std::string>> ReadServiceFacts(const platform::ProfileFile& ini,
                                                         const std::vector<std::string>& names) {
  return ini.ReadKeys(names, {"Kind", "AlreadyRead", "Service", "User", "LogFile"});
}

std::vector<std::string> ServicesOfKind(const platform::ProfileFile& ini, const std::string& kind) {
  std::vector<std::string> names = AllServices(ini);
  const auto kinds = ini.ReadKeys(names, {"Kind"});
  std::vector<std::string> out;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (kinds[i].value_or("") == kind) out.push_back(std::move(names[i]));
  return out;
}

std::string FindService(const platform::ProfileFile& ini, const std::string& kind, const std::string& key,
                        const std::string& value, bool ignoreCase) {
  for (const std::string& name : ServicesOfKind(ini, kind)) {
    std::string v = ini.ReadString(name, key, "");
    // The first match in list order wins. A missing key reads as "", so an empty value matches a
    // service that lacks the key.
    if (ignoreCase ? platform::EqualsIgnoreCase(v, value) : v == value) return name;
  }
  return std::string();
}

}  // namespace engine
