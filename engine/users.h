#pragma once
// The table of registered members, [IDList].
#include <string>

namespace engine {

struct UserInfo {
  std::string memberId;
  std::string password;  // plain
  std::string mailLog;
};

// The first member whose Name<i> equals name exactly; three empty texts when
// there is none.
UserInfo LookupUser(const std::string& name);
void LookupUser(const std::string& name, std::string& memberId, std::string& password, std::string& mailLog);

}  // namespace engine
