#pragma once
// Start-up of the main window without any window: the first-start and
// version records, the remembered bounds and the command line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/window_bounds.h"
#include "platform/profile.h"

namespace catalogue {

// The version this program is and writes.
extern const char* const kProgramVersion;  // "1.17"

// Program-level start-up state, set by the main window's creation and read
// once by its first activation.
bool& FirstRun();
bool& VersionChanged();
bool& FirstActivation();

struct StartRecord {
  bool firstRun = false;
  bool versionChanged = false;
};
// App empty: today's date is written and the start is a first run. Version is
// compared with ours and stored when it differs; both in one replace.
StartRecord RecordStart(platform::ProfileFile& ini);

using Bounds = engine::WindowBounds;
// [Marvoli] Top, Left, Height, Width with their defaults 10, 10, 300, 500; a
// height or width that equals the screen's is made 10 pixels smaller.
Bounds ReadMainBounds(const platform::ProfileFile& ini, int screenWidth, int screenHeight);
// The four keys in one replace, none when the window did not move.
void WriteMainBounds(platform::ProfileFile& ini, const Bounds& b);
// 500 x 400, centred.
Bounds FirstRunBounds(int screenWidth, int screenHeight);

// The program's command line as one CP932 text (the arguments joined by blanks).
void SetCommandLine(const std::string& cp932Line);
const std::string& CommandLine();
// argv[1..] from UTF-8, joined by blanks.
std::string JoinArguments(int argc, char** argv);

// Runs of characters between separators (codes up to 32).
std::vector<std::string> SplitCommandLine(std::string_view line);

struct CommandLineStart {
  bool accepted = false;  // some quoted argument named an auto-pilot
  std::string name;       // the last quoted argument, its first and last character dropped
  bool pad = true;        // -P- turns it off
  bool autoLogoff = true; // -E- turns it off
  bool quit = false;      // -X
};
CommandLineStart ParseCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& autoPilots);
// The auto-pilots of [AutoPilotList] against the command line.
CommandLineStart ReadCommandLine(const platform::ProfileFile& ini, std::string_view line);

}  // namespace catalogue
