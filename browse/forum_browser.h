#pragma once
// What the forum browser shows and what its room and library commands write:
// the rows built from a forum's or PATIO's captured menus, their marks, the
// read flags, the library explorer's hand-off file and the unread-pointer
// jobs. No Qt here; the window is browse/forum_browser_form.
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace browse {

// "Forum" or "Patio": the kind of the service the browser shows.
extern const char* const kBrowseForum;
extern const char* const kBrowsePatio;

enum class RowMark { None, Read, Unread, Blank };

// One row of the room or library page. A hint row stands in for a missing
// menu: it is no room or library, and no command acts on it.
struct BrowserRow {
  std::string text;
  RowMark mark = RowMark::None;
  bool hint = false;
};

// The mark of room n (library when `library`): blank without a schedule,
// read when its read flag is exactly "yes", unread otherwise.
RowMark MarkOf(const platform::ProfileFile& ini, const std::string& service, bool library, int n);
// The mark a room or library has once the member has read it.
inline RowMark MarkAfterRead(RowMark m) { return m == RowMark::Blank ? RowMark::Blank : RowMark::Read; }

// Rooms 1 up to 20 from the lines of a room menu. A room the menu skips gets
// a placeholder row ("%2d", blank mark); a line that is not a room line ends
// the list.
std::vector<BrowserRow> RoomRows(const std::vector<std::string>& menu, const platform::ProfileFile& ini,
                                 const std::string& service);
// Libraries 1 to 20 from the lines of a library menu, always 20 rows. A line
// whose number columns are not a number is passed over.
std::vector<BrowserRow> LibraryRows(const std::vector<std::string>& menu, const platform::ProfileFile& ini,
                                    const std::string& service);
// The three hint rows shown for a missing menu.
std::vector<BrowserRow> MissingMenuRows(bool library);

struct BrowserContent {
  std::vector<std::string> topNews;
  std::vector<BrowserRow> rooms;
  std::vector<BrowserRow> libraries;  // empty for a PATIO
};
// Reads what the browser shows for a service of the given kind. nullopt when a
// menu exists but cannot be read (the fill then ends without a message). A top
// news file that cannot be read raises platform::Error.
std::optional<BrowserContent> ReadBrowserContent(const platform::ProfileFile& ini, const std::string& service,
                                                 const std::string& kind);

// The base path of the service's captured files for the browse kind.
std::string BrowserLogBase(const platform::ProfileFile& ini, const std::string& service, const std::string& kind);

// The outside program that opens a room's log: the editor when the browser
// program is not set or the command is an edit command, else the browser.
std::string RoomProgram(const platform::ProfileFile& ini, bool editCommand);

// Writes MES<n>AlreadyRead "yes" and recomputes the service's AlreadyRead over
// the 20 room flags.
void MarkRoomRead(platform::ProfileFile& ini, const std::string& service, int n);
// Writes LIB<n>AlreadyRead "yes"; the service's AlreadyRead is left as it is.
void MarkLibraryRead(platform::ProfileFile& ini, const std::string& service, int n);

// How a library listing is opened, by the first switch of [Marvoli] that is on.
enum class LibraryOpener { Viewer, Explorer, OutsideViewer, None };
LibraryOpener LibraryOpenerOf(const platform::ProfileFile& ini);

// The library explorer's hand-off file: the explorer program with ".OPT".
std::string LibExplorerOptFile(const platform::ProfileFile& ini);
// Its three lines for a library row (the menu line less its first 2 bytes).
std::vector<std::string> LibExplorerOptLines(const std::string& listing, const std::string& forumId,
                                             const std::string& row);

// ----- unread-pointer jobs

// Mode 1 reads every message up to n; mode 0 leaves n messages unread.
enum class UnreadMode { LeaveUnread = 0, ReadUpTo = 1 };

// A browser row that names a room (more than 2 bytes, not a hint row).
bool IsNamedRoom(const BrowserRow& row);
// The room's last message number (columns 3-10), nullopt when not a number.
std::optional<long long> RoomLastNumber(const std::string& row);

// The five lines of the job for room k with the number n, the empty line last.
std::vector<std::string> UnreadPointerBlock(const std::string& kind, const std::string& id, int k, long long n,
                                            UnreadMode mode);
// The job's title line in the queue's index.
std::string UnreadPointerTitle(const std::string& kind, const std::string& id, int k, long long n, UnreadMode mode);

// Queues the job for room k (browser row `row`) of the service. In mode 1 the
// number must lie between 0 and the room's last message number; otherwise
// nothing is touched and the result is false. The queue files are written by
// engine::AppendReservationBlock (its errors propagate).
bool QueueUnreadPointer(const platform::ProfileFile& ini, const std::string& service, const std::string& kind,
                        const std::string& row, int k, long long n, UnreadMode mode);

// The count of a count item's caption: bytes 7 to 11, blanks before the
// digits allowed ("未読数  0" gives 0, "         10" gives 10).
std::optional<long long> UnreadCountOfCaption(const std::string& caption);

}  // namespace browse
