#include "engine/captured_logs.h"

#include <stdexcept>

#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace engine {

const std::string& CheckedNamePart(const std::string& name) {
  // A hand-edited settings file must not steer a capture path out of the log folder.
  if (!IsSafeNamePart(name)) throw platform::Error(name + " はファイル名に使えません"_sj);
  return name;
}

namespace {

std::string LogFileFolder(const platform::ProfileFile& ini) {
  return ini.ReadString(platform::kMarvoliSection, "LogFileFolder", "");
}

std::string Suffix(int n, char low, char high) {
  if (n < 1 || n > 20) throw std::out_of_range("log suffix number " + platform::IntToStr(n));
  // The lead character tells the two tens apart and the digit restarts: for rooms, 4 gives "_4",
  // 14 gives "~4" and 20 gives "~A".
  std::string s(1, n <= 10 ? low : high);
  int d = n <= 10 ? n : n - 10;
  s += d == 10 ? 'A' : static_cast<char>('0' + d);
  return s;
}

}  // namespace

bool IsSafeNamePart(const std::string& name) {
  return name.find('/') == std::string::npos && name != "." && name != "..";
}

std::string ForumFormLogBase(const platform::ProfileFile& ini, const std::string& service) {
  // Must be a copy: CheckedNamePart returns a reference to its argument, here a temporary that is
  // gone after this statement.
  const std::string base = CheckedNamePart(ini.ReadString(service, "LogBase", ""));
  std::string path = LogFileFolder(ini) + base;
  // With LogFileFolder "logs/" and LogBase "abc" this gives "logs/abc/abc"; with any other Folder
  // value the path stays "logs/abc".
  if (ini.ReadString(service, "Folder", "yes") == "yes") path += "/" + base;
  return path;
}

std::string ForumLogBase(const platform::ProfileFile& ini, const std::string& service) {
  if (ini.ReadString(service, "Kind", "") == "Patio")
    return LogFileFolder(ini) + "PATIO/" + CheckedNamePart(ini.ReadString(service, "LogFile", ""));
  return ForumFormLogBase(ini, service);
}

std::string ForumLogBase(const std::string& service) {
  platform::ProfileFile ini = platform::OpenSettings();
  return ForumLogBase(ini, service);
}

std::string MesLogSuffix(int n) { return Suffix(n, '_', '~'); }
std::string LibLogSuffix(int n) { return Suffix(n, '#', '$'); }

std::string TopNewsFile(const std::string& b) { return b + "_.$$$"; }
std::string MesMenuFile(const std::string& b) { return b + "_"; }
std::string LibMenuFile(const std::string& b) { return b + "#"; }
std::string MesLogFile(const std::string& b, int room) { return b + MesLogSuffix(room); }
std::string LibLogFile(const std::string& b, int lib) { return b + LibLogSuffix(lib); }

std::string MyForumFile(const platform::ProfileFile& ini, const std::string& memberId) {
  return LogFileFolder(ini) + CheckedNamePart(memberId) + ".mfm";
}

}  // namespace engine
