#pragma once
// The address book: the shared book "共通" ("COMMON.adr") and one book per
// registered member ("<member ID>.Adr"), text files beside the program, each
// of 1 to 10 named pages of entries. Everything here runs without a screen;
// the window (address_form) shows and edits the open book.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browse/pad_writers.h"

namespace browse {

// Whether the entry's profile was fetched: computed at loading, never stored.
enum class ProfileStatus { Fetched = 0, NoProfile = 1, Unchecked = 2 };

struct AddressEntry {
  std::string name, address, memo1, memo2;  // CP932
  ProfileStatus status = ProfileStatus::Unchecked;
  bool operator==(const AddressEntry&) const = default;
};

struct AddressPage {
  std::string name;
  std::vector<AddressEntry> entries;
  bool operator==(const AddressPage&) const = default;
};

inline constexpr std::size_t kMaxAddressPages = 10;
inline constexpr std::size_t kMaxAddressLine = 255;

// "共通".
const std::string& CommonBookName();
// "標準", the page of a book without file or without page header.
const std::string& DefaultPageName();
// The answer a session captures for a member without profile.
const std::string& NoProfileAnswer();

// The file of a book: the program folder + "COMMON.adr" for the common book,
// else the member ID of the user of that name + ".Adr". Raises platform::Error
// when the member ID could steer the path out of the program folder.
std::string AddressBookPath(const std::string& book);

// Lines of a book file into pages. An entry line before the first page header
// is dropped and counted in strayEntries. Entries of an eleventh or later page
// join the tenth page, so a hand-made file loses no entry.
struct ParsedBook {
  std::vector<AddressPage> pages;
  int strayEntries = 0;
};
ParsedBook ParseAddressBook(const std::vector<std::string>& lines);
// The file's text: per page "[" + name + "]", then its entries as
// name,address,memo1,memo2; each line cut to 255 bytes and ended by CR LF.
std::string FormatAddressBook(const std::vector<AddressPage>& pages);
// The four fields of an entry line (missing ones empty).
AddressEntry ParseEntryLine(const std::string& line);
std::string EntryLine(const AddressEntry& e);

// The profile file of an address ([Marvoli] LogFileFolder + "PROFILE/" +
// address); nullopt when the address could steer the path out of that folder.
std::optional<std::string> ProfilePath(const std::string& logFolder, const std::string& address);
// Reads the profile's first line; raises platform::Error when it exists but
// cannot be read.
ProfileStatus ProfileStatusOf(const std::string& logFolder, const std::string& address);

// Why an entry typed into the entry dialog cannot be kept faithfully by the
// file (the warning's text), or nullopt when it can.
std::optional<std::string> EntryRefusal(const AddressEntry& e);
// The same for a page name.
std::optional<std::string> PageNameRefusal(const std::string& name);

// A list row: the name padded with blanks to 20 bytes (never cut), a blank, memo 1.
std::string AddressRowText(const AddressEntry& e);

// The open book.
class AddressBook {
 public:
  // Reads the book's file; a missing file or one without page header gives
  // the single page "標準". Each entry line before the first header beeps and
  // warns "アドレスファイルの形式が不適切です". Raises platform::Error when the
  // file exists but cannot be read; the open book is then left as it was.
  void Load(const std::string& book);
  // Writes the open book to the book's file through a temporary file renamed
  // over it; raises platform::WriteError when that fails.
  void Save(const std::string& book) const;
  // Discards pages, entries and the clip.
  void Free();

  std::vector<AddressPage> pages;
  std::size_t current = 0;
  std::string currentBookName;           // CP932
  std::vector<AddressEntry> clip;        // cut or copied entries

  AddressPage& Page() { return pages.at(current); }
  const AddressPage& Page() const { return pages.at(current); }
};

// Moves page s to position t of the order before the move (just before the
// page that stood at t, or to the end when t == size). Returns the page's new
// index.
std::size_t MovePage(std::vector<AddressPage>& pages, std::size_t s, std::size_t t);

// Where a dragged tab would be dropped. s: the dragged tab, n: the tab count,
// pressX / x: where the drag started and where the pointer is, width: the tab
// set's width, tabAt(x): the tab at x, or -1. nullopt: the drop is refused.
std::optional<int> TabDropTarget(int s, int n, int pressX, int x, int width, const std::function<int(int)>& tabAt);

// The first entry from start on whose field holds text (bytes, case-sensitive).
enum class SearchField { Name, Address };
std::optional<std::size_t> FindEntry(const std::vector<AddressEntry>& entries, const std::string& text,
                                     SearchField field, std::size_t start);

// Inserting the selected addresses into the PAD maker's recipient text.
struct RecipientInsert {
  std::vector<std::string> texts;  // each text the field is set to, in order (those before a stop stay)
  std::string warning;             // empty, or the warning that stopped it
};
RecipientInsert InsertRecipients(std::string recipients, const std::vector<std::string>& addresses);
// The lines of the profile-fetch request ("*PROF " + each address without
// "@"), refused when one of them is no member ID; no lines when every address
// holds "@".
PadBlock ProfileFetchLines(const std::vector<std::string>& addresses);
// The mail request block to one address.
PadBlock MailRequestLines(const std::string& address);

}  // namespace browse
