#pragma once
// The PAD-mode stepper: answers one "Command" from the session's command list
// (the pilot lines of the PAD file and the reservation queue).
#include <string>
#include <vector>

#include "engine/pilot_session.h"

namespace engine {

// The classifier's codes. 21: the line is passed over; 22: past the end.
enum PilotLineCode : int {
  kCodeGoForum = 0, kCodeMes = 1, kCodeSay = 2, kCodeRe = 3, kCodeBul = 4, kCodeCom = 5, kCodeLib = 6,
  kCodeUpload = 7, kCodeDown = 8, kCodeMail = 9, kCodeBMail = 11, kCodeHP = 12, kCodeRead = 13,
  kCodeWrite = 14, kCodeLog = 15, kCodeProf = 17, kCodeComment = 19, kCodePassOver = 21, kCodeEnd = 22,
  kCodeTitle = 23, kCodeRtn = 24, kCodeBody = 25, kCodeWord = 26, kCodeDel = 27, kCodePatio = 28,
};

// The code of one line, and of the line at the command cursor.
int ClassifyPilotLine(const std::string& line);
int ClassifyPilotLine(const PilotSession& s);

// Answers one "Command" in PAD mode: sets item to the answer (a step without an
// answer leaves item as it is), moves the cursors, may set currentObject and
// ExpectedPrompt and clear promptError. True when the command list is used up
// (the answer given on that call still stands). A line that cannot be handed
// out (unreadable upload file, bad body numbers, a line with no step) is passed
// over with the error shown, so the next call goes on after it.
bool NextPADCommand(PilotSession& s, bool first, std::string& currentObject, bool& promptError,
                    std::vector<std::string>& item);

// UploadList := the body range of the "  本文" line at the command cursor, then
// "/POST"; the cursor moves onto the "  /POST" line. Raises ConvertError for
// numbers that are not decimal.
void QueueBodyLines(PilotSession& s);
// UploadList := the file's lines, trailing blank lines dropped, ending in
// exactly one "/POST"; upload cursor 0. Raises platform::Error when the file
// cannot be read.
void LoadUploadFile(PilotSession& s, const std::string& path);

}  // namespace engine
