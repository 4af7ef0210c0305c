#pragma once
// How a forum's or PATIO's captured files are named. The session, the PAD
// analyser and every log reader build the names here, so they always agree.
#include <string>

#include "platform/profile.h"

namespace engine {

// Whether a settings value may become one component of a file path: no '/',
// and not "." or "..". Empty is allowed (the path then simply has no name part).
bool IsSafeNamePart(const std::string& name);
// name itself when it is a safe name part; raises platform::Error otherwise.
const std::string& CheckedNamePart(const std::string& name);

// The base path of a service's captured files, by its Kind:
//   Patio:    LogFileFolder + "PATIO/" + LogFile
//   anything else: the forum form, below.
// Raises platform::Error when LogBase or LogFile is not a safe name part.
std::string ForumLogBase(const platform::ProfileFile& ini, const std::string& service);
std::string ForumLogBase(const std::string& service);
// The forum form whatever the Kind: LogFileFolder + LogBase + "/" + LogBase when
// Folder (default "yes") is exactly "yes", else LogFileFolder + LogBase.
std::string ForumFormLogBase(const platform::ProfileFile& ini, const std::string& service);

// Two-byte suffixes of room / library n, 1 to 20 ("_1".."_9", "_A", "~1".."~9",
// "~A"; "#1".."#9", "#A", "$1".."$9", "$A"). Raises std::out_of_range otherwise.
std::string MesLogSuffix(int n);
std::string LibLogSuffix(int n);

// Files of one forum or PATIO with base path b.
std::string TopNewsFile(const std::string& b);            // b + "_.$$$"
std::string MesMenuFile(const std::string& b);            // b + "_"
std::string LibMenuFile(const std::string& b);            // b + "#"
std::string MesLogFile(const std::string& b, int room);   // b + MesLogSuffix(room)
std::string LibLogFile(const std::string& b, int lib);    // b + LibLogSuffix(lib)

// LogFileFolder + member ID + ".mfm". Raises platform::Error when the member ID
// is not a safe name part.
std::string MyForumFile(const platform::ProfileFile& ini, const std::string& memberId);

}  // namespace engine
