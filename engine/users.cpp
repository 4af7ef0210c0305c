/*
 * Finds a member by name in the numbered entries of [IDList] and decodes the stored password. The
 * settings are opened anew for each lookup; the second overload spreads the result over three
 * references, which become empty when nobody matches.
 */
#include "engine/users.h"

#include "engine/codecs.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace engine {

UserInfo LookupUser(const std::string& name) {
  platform::ProfileFile ini = platform::OpenSettings();
  UserInfo none;
  if (ini.ReadInteger("IDList", "Count", 0) <= 0) return none;
  for (long long i = 0;; ++i) {
    std::string n = platform::IntToStr(i);
    if (ini.ReadString("IDList", "Name" + n, "") == name) {
      UserInfo u;
      u.memberId = ini.ReadString("IDList", "ID" + n, "");
      // The ini escaping is the outer layer, so it comes off before the unscrambling.
      u.password = UnscramblePassword(UnescapeIniValue(ini.ReadString("IDList", "Password" + n, "")));
      u.mailLog = ini.ReadString("IDList", "Mail" + n, "Mail");
      return u;
    }
    // Tested after the comparison, so a Count of 3 tries entries 0 to 2.
    if (i >= ini.ReadInteger("IDList", "Count", 0) - 1) return none;
  }
}

void LookupUser(const std::string& name, std::string& memberId, std::string& password, std::string& mailLog) {
  UserInfo u = LookupUser(name);
  memberId = u.memberId;
  password = u.password;
  mailLog = u.mailLog;
}

}  // namespace engine
