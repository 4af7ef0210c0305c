#pragma once
// The download request of the list viewer: a block for the PAD file that asks
// the next session to fetch one library entry into the download folder.
#include <functional>
#include <optional>
#include <string>

namespace browse {

// The name proposed from an entry's description: its first 12 bytes (a
// double-byte character is not split), every blank removed, reduced to a bare
// file name.
std::string ProposedDownName(const std::string& description);

// Asks the member for another name: the file-name dialog showing warning,
// with text in its field; nullopt when it was not closed with OK.
using AskDownName = std::function<std::optional<std::string>(const std::string& warning, const std::string& text)>;

enum DownNameCheck { kAskAgain = 0, kGoOn = 1, kCancel = 2 };

// Checks [Marvoli] DownloadFileFolder + name: an existing file is offered for
// deletion (the member's Yes sets replace; the file is deleted only once the
// request is written), a missing one is created and deleted at once to prove
// the name. A name that is not a bare file name is invalid.
DownNameCheck CheckDownFileName(std::string& name, const AskDownName& ask, bool& replace);

struct DownRequest {
  std::string service;     // the forum's service name (its settings section)
  std::string library;     // "LIB " and the library number
  std::string entry;       // the entry number as shown
  std::string description;
};

enum class DownResult { Written, Cancelled, Refused, CannotOpen };

// Checks the name, appends the download block to the PAD file and reports by
// message boxes. Refused as every PAD writer is (RefusedDuringSession) while
// a session runs that takes the PAD file (its end may retire it), and refused
// with a warning for a row without an entry number and for a block the
// session could not read.
DownResult MakeDownPad(const DownRequest& request, const AskDownName& ask);

}  // namespace browse
