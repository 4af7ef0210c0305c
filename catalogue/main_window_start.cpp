#include "catalogue/main_window_start.h"

#include "engine/settings_lists.h"
#include "engine/window_bounds.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {

const char* const kProgramVersion = "1.17";

bool& FirstRun() {
  static bool v = false;
  return v;
}
bool& VersionChanged() {
  static bool v = false;
  return v;
}
// Starts true, unlike the two flags above; the returned reference lets the caller clear it.
bool& FirstActivation() {
  static bool v = true;
  return v;
}

StartRecord RecordStart(platform::ProfileFile& ini) {
  StartRecord r;
  platform::ProfileFile::Update update(ini);
  if (ini.ReadString(platform::kMarvoliSection, "App", "").empty()) {
    ini.WriteString(platform::kMarvoliSection, "App", platform::TodayText());
    r.firstRun = true;
  }
  r.versionChanged = ini.ReadString(platform::kMarvoliSection, "Version", "1.00") != kProgramVersion;
  // (A version already stored is not written again.)
  ini.WriteString(platform::kMarvoliSection, "Version", kProgramVersion);
  update.Commit();
  return r;
}

Bounds ReadMainBounds(const platform::ProfileFile& ini, int screenWidth, int screenHeight) {
  Bounds b = engine::ReadWindowBounds(ini, platform::kMarvoliSection, Bounds{10, 10, 300, 500});
  if (b.height == screenHeight) b.height -= 10;
  if (b.width == screenWidth) b.width -= 10;
  return b;
}

void WriteMainBounds(platform::ProfileFile& ini, const Bounds& b) { engine::WriteWindowBounds(ini, platform::kMarvoliSection, b); }

Bounds FirstRunBounds(int screenWidth, int screenHeight) {
  Bounds b;
  b.height = 400;
  // A 1920 x 1080 screen gives top 340 and left 710.
  b.top = (screenHeight - 400) / 2;
  b.width = 500;
  b.left = (screenWidth - 500) / 2;
  return b;
}

namespace {
std::string& StoredCommandLine() {
  static std::string line;
  return line;
}
}  // namespace

void SetCommandLine(const std::string& cp932Line) { StoredCommandLine() = cp932Line; }
const std::string& CommandLine() { return StoredCommandLine(); }

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += platform::Utf8ToCp932(argv[i]);
  }
  return line;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::string cur;
  for (char c : line) {
    // Without the cast, CP932 bytes above 127 would be negative where char is signed and would
    // count as separators.
    if (static_cast<unsigned char>(c) <= 32) {
      if (!cur.empty()) args.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) args.push_back(cur);
  return args;
}

CommandLineStart ParseCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& autoPilots) {
  CommandLineStart s;
  for (const std::string& a : args) {
    if (a[0] == '"') {
      s.name = a.size() >= 2 ? a.substr(1, a.size() - 2) : std::string();
      for (const std::string& p : autoPilots)
        if (p == s.name) s.accepted = true;
      continue;
    }
    // Switches match in either case: "-p-" gives head "-P" and rest "-", while a bare "-P" leaves
    // the default.
    std::string head = platform::AsciiUpper(a.substr(0, 2));
    std::string rest = a.size() > 2 ? a.substr(2) : std::string();
    if (head == "-P") {
      if (rest == "-") s.pad = false;
    } else if (head == "-E") {
      if (rest == "-") s.autoLogoff = false;
    } else if (head == "-X") {
      s.quit = true;
    }
  }
  return s;
}

CommandLineStart ReadCommandLine(const platform::ProfileFile& ini, std::string_view line) {
  return ParseCommandLine(SplitCommandLine(line), engine::ReadList(ini, "AutoPilotList"));
}

}  // namespace catalogue
