#pragma once
// The state of the one auto-pilot session, the request dispatcher that answers
// the terminal script's pokes, and the session start. All texts are CP932.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/session_ui.h"

namespace engine {

// One slot of ClipFolderTable: the online folder name and the log file name.
struct ClipFolder {
  std::string folderName;
  std::string logFile;
};

// Kept for the whole run of the program; StartAutoPilot and "Password" reset
// what a new session needs, the end code leaves most of it as it is.
struct PilotSession {
  std::int16_t RoundStep = 0;     // next entry of the round list
  std::string CurrentObject;      // section of the service being visited, or a pool word
  bool FirstCommand = true;       // the next PAD-mode "Command" is the session's first
  bool PromptError = false;       // a prompt report differed from ExpectedPrompt
  bool PadMode = false;           // "Command" is answered from the pilot lines
  std::string SessionUser;        // user name ([IDList] Name<i>)
  std::string SessionMemberId;
  std::string SessionPassword;    // plain
  std::string SessionMailLog;
  std::string RoundListSection;   // "AccessPatern_" + round list name
  std::string ExpectedPrompt;     // "RTN_" + prompt, "" when none is expected
  std::array<ClipFolder, 4> ClipFolderTable;

  // The auto-pilot list window's hidden lists.
  std::vector<std::string> PADAnalList;  // the command list
  int PADAnalIndex = -1;                 // command cursor, -1 = none
  std::vector<std::string> PADMemo;      // the PAD file's lines (line n is PADMemo[n-1])
  std::vector<std::string> UploadList;   // lines to send for the current write
  int UploadIndex = -1;                  // upload cursor, -1 = nothing pending

  // What the end code needs to know about the run.
  bool PadOption = false;         // the run's PAD option (off: "-P-")
  bool PadLinesUsed = false;      // the PAD option was on and the PAD file's lines are in the command list
  bool CommandListUsedUp = false; // the stepper handed out the whole command list
  int PADCommandAt = -1;          // the command list line last handed out as a command
  int PassedOverCount = 0;        // commands of the run that were not sent
};

// The program's one session.
PilotSession& Session();

// The handler of a poke into DdeServerItem1. itemLines is the item's text after
// the poke (a list of lines); the poked word is its first line, cut to 255
// bytes. A request with an answer replaces itemLines by that one line; a
// request without one leaves itemLines as they are. Exceptions (conversion and
// file errors) propagate to the caller's standard error display, with the item
// unchanged.
// Returns whether the request was answered (also when the answer is the poked
// text itself), so the advise loops hear every answer.
bool DispatchPoke(std::vector<std::string>& itemLines, SessionWindows& ui);

// Opens a session for the auto-pilot `pilotName` ([AutoPilot_<name>]): locks
// the session commands, fills Session(), builds the command list from the PAD
// file and the reservation queue, writes the LOGIN line and starts the terminal
// on the auto-pilot's host entry (its one argument, no quotes). Returns true
// when the session was opened (whether the terminal really runs is not
// checked); false when the start gave up: no member ID or mail log, analysis
// errors, or the analysis window cancelled (the commands are unlocked again).
// A platform error during the start also unlocks them, then propagates.
bool StartAutoPilot(const std::string& pilotName, bool pad, bool autoLogoff, SessionWindows& ui);

// True while a session runs whose PAD option is on: its end may retire the PAD
// file, so nothing may be added to it meanwhile. A run without the PAD option
// leaves the file alone.
bool SessionTakesPadFile();

// True when a line of the command list (Session().PADAnalList) begins with
// "ERROR". When so and [Marvoli]PADAnalDisp is "no" (the analysis window was
// not shown), warns once and shows the analysis window once; otherwise (the
// member has seen the errors) warns that the session was not started.
bool CheckPADErrors(SessionWindows& ui, const std::vector<std::string>& displayLines, ReservationQueue& queue);

// The session log beside the program ("MARVOLI.LOG") and its two lines.
std::string SessionLogFile();
std::string LoginLine(const std::string& pilotName, bool pad, bool autoLogoff);  // without line end
std::string LogoutLine(int endCode);                                            // without line end
// Appends one line (CR LF added), creating the file when missing. False when
// the file could not be written; a session neither starts nor ends differently
// for that.
bool AppendSessionLog(const std::string& line);

// The backup name of a retired PAD file: "X" -> "X.BAK", "X." -> "X.BAK",
// "REQ.TXT" -> "REQ.BAK".
std::string PadBackupName(const std::string& padPath);

}  // namespace engine
