#include "browse/address_book.h"

#include <algorithm>

#include "browse/pad_writers.h"
#include "engine/captured_logs.h"
#include "engine/pad_analyser.h"
#include "engine/users.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace browse {

const std::string& CommonBookName() { return "共通"_sj; }
const std::string& DefaultPageName() { return "標準"_sj; }
const std::string& NoProfileAnswer() { return "－該当する利用者のプロフィールはありません－"_sj; }

std::string AddressBookPath(const std::string& book) {
  if (book == CommonBookName()) return platform::ProgramDir() + "COMMON.adr";
  return platform::ProgramDir() + engine::CheckedNamePart(engine::LookupUser(book).memberId) + ".Adr";
}

namespace {

// A match has at least two bytes, since a lone "[" also ends in "[". ParseAddressBook relies on
// that when it takes size() - 2; "[]" is a page with an empty name.
bool IsPageHeader(const std::string& line) { return !line.empty() && line.front() == '[' && line.back() == ']'; }

// The field that ends at the next comma, moving pos past it; the rest of the
// line when there is none.
std::string NextField(const std::string& line, std::size_t& pos) {
  // A position of size() + 1 means the line is used up, while size() still yields the empty field
  // after a trailing comma. For "a,b" the second call leaves pos at 4, and a third returns an
  // empty field.
  if (pos > line.size()) return {};
  const std::size_t comma = line.find(',', pos);
  std::string field = line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
  pos = comma == std::string::npos ? line.size() + 1 : comma + 1;
  return field;
}

std::string FileLine(const std::string& s) { return platform::SafeCut(s, kMaxAddressLine); }

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

// Memo 2 takes the rest of the line, commas included: "a,b,c,d,e" gives memo 2 "d,e". That is why
// EntryRefusal lets commas through in memo 2 but not in the address or memo 1.
AddressEntry ParseEntryLine(const std::string& line) {
  AddressEntry e;
  std::size_t pos = 0;
  e.name = NextField(line, pos);
  e.address = NextField(line, pos);
  e.memo1 = NextField(line, pos);
  // With fewer than three commas pos is already size() + 1, where substr would throw.
  if (pos <= line.size()) e.memo2 = line.substr(pos);
  return e;
}

std::string EntryLine(const AddressEntry& e) { return e.name + "," + e.address + "," + e.memo1 + "," + e.memo2; }

ParsedBook ParseAddressBook(const std::vector<std::string>& lines) {
  ParsedBook book;
  for (const std::string& raw : lines) {
    const std::string line = FileLine(raw);
    // A line that is neither a header nor holds a comma, such as a blank one, is skipped without
    // being counted.
    if (IsPageHeader(line)) {
      // The book never holds more than ten pages: later pages' entries stay in the tenth.
      if (book.pages.size() < kMaxAddressPages) book.pages.push_back({line.substr(1, line.size() - 2), {}});
    } else if (line.find(',') != std::string::npos) {
      if (book.pages.empty()) ++book.strayEntries;
      else book.pages.back().entries.push_back(ParseEntryLine(line));
    }
  }
  return book;
}

std::string FormatAddressBook(const std::vector<AddressPage>& pages) {
  std::vector<std::string> lines;
  for (const AddressPage& p : pages) {
    lines.push_back(FileLine("[" + p.name + "]"));
    for (const AddressEntry& e : p.entries) lines.push_back(FileLine(EntryLine(e)));
  }
  return platform::JoinLines(lines);
}

std::optional<std::string> ProfilePath(const std::string& logFolder, const std::string& address) {
  // An empty address would name the PROFILE folder itself.
  if (address.empty() || !engine::IsSafeNamePart(address)) return std::nullopt;
  return logFolder + "PROFILE/" + address;
}

namespace {

// The profile folder's file names, read once for a whole book: looking each
// entry's file up by itself would read the folder once per entry.
class ProfileFolder {
 public:
  explicit ProfileFolder(const std::string& logFolder) : folder_(logFolder + "PROFILE/"), names_(folder_) {}
  ProfileStatus StatusOf(const std::string& address) const {
    if (!ProfilePath("", address)) return ProfileStatus::Unchecked;
    const std::optional<std::string> name = names_.Find(address);
    if (!name) return ProfileStatus::Unchecked;
    const std::string path = folder_ + *name;
    if (!platform::FileExists(path)) return ProfileStatus::Unchecked;  // a folder of that name
    const std::optional<std::string> bytes = platform::ReadFileBytes(path);
    if (!bytes) throw platform::Error(path + " を読み込めません"_sj);
    const std::size_t end = bytes->find_first_of("\r\n");
    const std::string first = platform::SafeCut(bytes->substr(0, end), kMaxAddressLine);
    return first == NoProfileAnswer() ? ProfileStatus::NoProfile : ProfileStatus::Fetched;
  }

 private:
  std::string folder_;
  platform::FolderNames names_;
};

}  // namespace

// Lists the whole folder for one address. For many addresses keep one ProfileFolder, as Load does.
ProfileStatus ProfileStatusOf(const std::string& logFolder, const std::string& address) {
  return ProfileFolder(logFolder).StatusOf(address);
}

// A comma in the name is not tested here: TNewAdrForm::Button1Click refuses it before calling
// this.
std::optional<std::string> EntryRefusal(const AddressEntry& e) {
  if (e.address.find(',') != std::string::npos || e.memo1.find(',') != std::string::npos)
    return "アドレスとメモ１には「,」は使用できません"_sj;
  if (HasLineBreak(e.name) || HasLineBreak(e.address) || HasLineBreak(e.memo1) || HasLineBreak(e.memo2))
    return "改行は使用できません"_sj;
  const std::string line = EntryLine(e);
  // The line includes three commas, so 252 bytes of fields make exactly the 255 allowed.
  if (line.size() > kMaxAddressLine) return "名前・アドレス・メモは合わせて252バイトまでです"_sj;
  // Read back, the line would start a page: its first byte "[", its last "]"
  // (also the trail byte of a double-byte character).
  if (IsPageHeader(line)) return "「[」で始まる名前と「]」で終わるメモ２は一緒に使えません"_sj;
  return std::nullopt;
}

std::optional<std::string> PageNameRefusal(const std::string& name) {
  if (HasLineBreak(name)) return "改行は使用できません"_sj;
  // The two brackets count as well: 253 + 2 = 255.
  if (name.size() + 2 > kMaxAddressLine) return "ページの名前は253バイトまでです"_sj;
  return std::nullopt;
}

std::string AddressRowText(const AddressEntry& e) {
  std::string row = e.name;
  if (row.size() < 20) row.append(20 - row.size(), ' ');
  return row + " " + e.memo1;
}

void AddressBook::Load(const std::string& book) {
  const std::string path = AddressBookPath(book);
  const std::string logFolder = platform::OpenSettings().ReadString(platform::kMarvoliSection, "LogFileFolder", "");
  ParsedBook parsed;
  if (platform::FileExists(path)) {
    const std::optional<std::string> bytes = platform::ReadFileBytes(platform::ResolvePath(path));
    if (!bytes) throw platform::Error(path + " を読み込めません"_sj);
    parsed = ParseAddressBook(platform::SplitLines(*bytes));
  }
  const ProfileFolder profiles(logFolder);
  for (AddressPage& p : parsed.pages)
    for (AddressEntry& e : p.entries) e.status = profiles.StatusOf(e.address);
  for (int i = 0; i < parsed.strayEntries; ++i) {
    platform::Beep(platform::BeepKind::Exclamation);
    platform::Warn("アドレスファイルの形式が不適切です"_sj);
  }
  if (parsed.pages.empty()) parsed.pages.push_back({DefaultPageName(), {}});
  pages = std::move(parsed.pages);
  current = 0;
  clip.clear();
  currentBookName = book;
}

void AddressBook::Save(const std::string& book) const {
  const std::string path = AddressBookPath(book);
  if (!platform::WriteFileAtomic(platform::ResolvePath(path), FormatAddressBook(pages)))
    throw platform::WriteError::For(path);
}

// Leaves no page, so Page() throws until a book is loaded again; currentBookName stays.
void AddressBook::Free() {
  pages.clear();
  clip.clear();
  current = 0;
}

std::size_t MovePage(std::vector<AddressPage>& pages, std::size_t s, std::size_t t) {
  AddressPage moved = std::move(pages.at(s));
  pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(s));
  // Removing s shifts the later pages down by one. Moving page 0 of A B C D to t = 3 leaves B C D,
  // inserts at 2 and gives B C A D; moving page 2 to t = 0 needs no correction.
  const std::size_t at = t > s ? t - 1 : t;
  pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
  return at;
}

// The result is a position for MovePage, meaning "before the tab now at t". With four tabs and s =
// 1, tab 2 is refused because the order would not change, tab 3 gives 3, and the space after the
// last tab gives 4.
std::optional<int> TabDropTarget(int s, int n, int pressX, int x, int width, const std::function<int(int)>& tabAt) {
  if (x < pressX && s > 0) {
    // Leftwards: onto a tab, or left of the first one.
    int t = tabAt(x);
    // Scans right, pixel by pixel, for the first tab, so a pointer left of the whole row yields
    // tab 0.
    for (int px = x; t < 0 && px <= width;) t = tabAt(++px);
    if (t >= 0 && t < s) return t;
    return std::nullopt;
  }
  if (x <= pressX || s >= n - 1) return std::nullopt;
  int t = tabAt(x);
  if (t < 0) {
    // In the free space right of a tab: the place after it.
    for (int px = x; px > 0;) {
      const int k = tabAt(--px);
      if (k >= 0) {
        t = k + 1;
        break;
      }
    }
  }
  if (t >= s + 2) return t;
  return std::nullopt;
}

// A start at or past the end finds nothing, which lets a repeated search pass the last hit plus
// one.
std::optional<std::size_t> FindEntry(const std::vector<AddressEntry>& entries, const std::string& text,
                                     SearchField field, std::size_t start) {
  for (std::size_t i = start; i < entries.size(); ++i) {
    const std::string& f = field == SearchField::Name ? entries[i].name : entries[i].address;
    if (f.find(text) != std::string::npos) return i;
  }
  return std::nullopt;
}

RecipientInsert InsertRecipients(std::string recipients, const std::vector<std::string>& addresses) {
  RecipientInsert r;
  for (const std::string& a : addresses) {
    // Tested before each address is added, on the text so far. With 8-byte addresses, seven and
    // their commas make 62 bytes and an eighth still goes in; eight make 71, and a ninth stops the
    // loop.
    if (recipients.size() > 70) {
      r.warning = "アドレスは８個までです"_sj;
      break;
    }
    if (a.find('@') != std::string::npos) {
      if (addresses.size() > 1) {
        r.warning = "E-Mailアドレスの場合は複数選択できません"_sj;
        break;
      }
      // An e-mail address replaces the recipients instead of joining them.
      recipients = a;
    } else {
      recipients = recipients.empty() ? a : recipients + "," + a;
    }
    r.texts.push_back(recipients);
  }
  return r;
}

PadBlock ProfileFetchLines(const std::vector<std::string>& addresses) {
  std::vector<std::string> lines;
  for (const std::string& a : addresses) {
    if (a.find('@') != std::string::npos) continue;
    // The session fetches a profile by a member ID only, written as one is.
    if (!engine::IsMemberId(a)) return PadBlock{{}, a + " はプロフを取得できるIDではありません"_sj};
    lines.push_back("*PROF " + a);
  }
  if (lines.empty()) return PadBlock{};
  return CheckedPadBlock(std::move(lines));
}

PadBlock MailRequestLines(const std::string& address) {
  const std::string to = address.find('@') != std::string::npos ? "TO:INET:" : "TO:";
  if (const std::string why = LineTooLong(to, address, "宛先"_sj); !why.empty()) return PadBlock{{}, why};
  return MailBlock(to + address, FixedSubjectLine(), {});
}

}  // namespace browse
