/*
 * Keeps the host's data as text files under one folder, mostly lines of tab-separated fields.
 * Nothing is cached: each query reads its file again, so changes made on disk show at the next
 * call. Forum, PATIO and HP lookups return a folder path ending in a slash, to which callers
 * append file names. Messages and library entries share one record format, written by MessageText
 * and read back by Messages, so the two must change together. New records are appended, while clip
 * folders and read pointers are saved by rewriting their whole file.
 */
#include "terminal/sim_service.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace terminal {

namespace {

// Empty fields are kept, so positions stay fixed: "a", tab, tab, "b" gives three fields. The
// result has at least one element even for an empty line, which lets callers read f[0] without a
// check.
std::vector<std::string> SplitTabs(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t t = s.find('\t', start);
    out.push_back(s.substr(start, t == std::string::npos ? std::string::npos : t - start));
    if (t == std::string::npos) break;
    start = t + 1;
  }
  return out;
}

// Unlike ToInt in the host, blanks are not trimmed, so " 5" fails. Nine digits at most fit a
// 32-bit int, and *out stays untouched on failure.
bool ParseNumber(const std::string& s, int* out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// The entry of folder whose name equals name ignoring case.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name) {
  // A name with a slash, "." or ".." is refused, so a result is a direct child of folder.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
  for (const auto& e : platform::ListFolder(folder))
    if (platform::EqualsIgnoreCase(e, name) && platform::DirectoryExists(folder + e)) return folder + e + "/";
  return std::nullopt;
}

}  // namespace

// Gives "@12", ID, handle, date and title joined by tabs, then one more field for each extra, such
// as "RE 7".
std::string MessageHeader(const Message& m) {
  std::string h = "@" + std::to_string(m.no) + "\t" + m.id + "\t" + m.handle + "\t" + m.date + "\t" + m.title;
  for (const auto& e : m.extra) h += "\t" + e;
  return h;
}

SimService::SimService(std::string folder) : folder_(platform::WithSlash(std::move(folder))) {}

bool SimService::Exists() const { return platform::DirectoryExists(folder_); }

// A file that cannot be read counts as empty, so callers handle a missing file and an empty one
// alike.
std::vector<std::string> SimService::TextFile(const std::string& path) const {
  auto lines = platform::ReadLines(path);
  return lines ? *lines : std::vector<std::string>{};
}

// The first line with a matching ID wins. A line without a tab is skipped, so such an ID does not
// count as a member in MemberExists either.
std::optional<std::string> SimService::MemberPassword(const std::string& id) const {
  for (const auto& line : TextFile(Path("members.txt"))) {
    auto f = SplitTabs(line);
    if (f.size() >= 2 && platform::EqualsIgnoreCase(f[0], id)) return f[1];
  }
  return std::nullopt;
}

bool SimService::MemberExists(const std::string& id) const { return MemberPassword(id).has_value(); }

std::optional<std::string> SimService::ForumDir(const std::string& go) const { return FindEntry(Path("forums/"), go); }

std::string SimService::ForumName(const std::string& dir) const {
  auto lines = TextFile(dir + "forum.txt");
  // Without a name file the folder's own name serves; the closing slash is cut first so that the
  // last path part remains.
  return lines.empty() ? platform::ExtractFileName(dir.substr(0, dir.size() - 1)) : lines[0];
}

std::vector<std::string> SimService::ForumGoWords() const {
  std::vector<std::string> out;
  for (const auto& e : platform::ListFolder(Path("forums/")))
    if (platform::DirectoryExists(Path("forums/" + e))) out.push_back(e);
  // Sorting fixes the order of the numbered MYFORUM list whatever order the folder listing has.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> SimService::PatioDir(const std::string& owner) const {
  return FindEntry(Path("patios/"), owner);
}

// No value means that no password is set, and EnterPatio then skips its check. An empty first line
// is still a value and is compared like any other.
std::optional<std::string> SimService::PatioPassword(const std::string& dir) const {
  auto lines = TextFile(dir + "patio.txt");
  if (lines.empty()) return std::nullopt;
  return lines[0];
}

std::optional<std::string> SimService::HpDir(const std::string& host) const { return FindEntry(Path("hp/"), host); }

std::optional<std::string> SimService::HpPassword(const std::string& dir) const {
  auto lines = TextFile(dir + "hp.txt");
  if (lines.empty()) return std::nullopt;
  return lines[0];
}

std::vector<Numbered> SimService::NumberedList(const std::string& path) const {
  std::vector<Numbered> out;
  for (const auto& line : TextFile(path)) {
    auto f = SplitTabs(line);
    Numbered n;
    if (f.size() >= 2 && ParseNumber(f[0], &n.no)) {
      n.name = f[1];
      out.push_back(n);
    }
  }
  return out;
}

std::vector<Message> SimService::Messages(const std::string& path) const {
  std::vector<Message> out;
  for (const auto& line : TextFile(path)) {
    // A header is one "@" followed by something else; "@@" marks a body line that begins with "@".
    // The size test comes first because line[1] is read.
    if (line.size() > 1 && line[0] == '@' && line[1] != '@') {
      auto f = SplitTabs(line.substr(1));
      Message m;
      // A line that starts like a header but has fewer than five fields or a bad number falls
      // through and is kept as body text of the message before it.
      if (f.size() >= 5 && ParseNumber(f[0], &m.no)) {
        m.id = f[1];
        m.handle = f[2];
        m.date = f[3];
        m.title = f[4];
        m.extra.assign(f.begin() + 5, f.end());
        out.push_back(std::move(m));
        continue;
      }
    }
    if (out.empty()) continue;  // text before the first header
    out.back().body.push_back(line.rfind("@@", 0) == 0 ? line.substr(1) : line);
  }
  return out;
}

namespace {
std::string MessageText(const Message& m) {
  std::string text = MessageHeader(m) + "\r\n";
  // Doubles a leading "@" so that Messages does not take the line for a header: "@home" is written
  // as "@@home" and read back as "@home".
  for (const auto& b : m.body) text += (b.rfind('@', 0) == 0 ? "@" + b : b) + "\r\n";
  return text;
}
}  // namespace

// Numbers the message one above the highest in the file, so a new file starts at 1 and gaps are
// not refilled. The number already in m is ignored; the date is filled in only when empty.
int SimService::AppendMessage(const std::string& path, Message m) {
  int last = 0;
  for (const auto& x : Messages(path)) last = std::max(last, x.no);
  m.no = last + 1;
  if (m.date.empty()) m.date = platform::TodayText();
  platform::ForceDirectories(platform::ExtractFilePath(path));
  std::string bytes;
  auto old = platform::ReadFileBytes(path);
  // If the file does not end in a line break, one is added first; otherwise the header would run
  // on from the last body line and not be recognised.
  if (old && !old->empty() && old->back() != '\n') bytes = "\r\n";
  bytes += MessageText(m);
  platform::AppendFileBytes(path, bytes);
  return m.no;
}

// Replaces the whole file and writes numbers and dates exactly as given, without the filling in
// that AppendMessage does.
bool SimService::RewriteMessages(const std::string& path, const std::vector<Message>& ms) {
  std::string text;
  for (const auto& m : ms) text += MessageText(m);
  return platform::WriteFileAtomic(path, text);
}

// A library entry is held as a message whose fields are, in order: ID, date,
// format, refs, file, title.
std::vector<LibEntry> SimService::LibEntries(const std::string& path) const {
  std::vector<LibEntry> out;
  for (auto& m : Messages(path)) {
    LibEntry e;
    e.no = m.no;
    e.id = m.id;
    e.date = m.handle;
    e.format = m.date;
    e.refs = m.title;
    // The size checks let a record with fewer fields load, with file or title left empty.
    if (m.extra.size() > 0) e.file = m.extra[0];
    if (m.extra.size() > 1) e.title = m.extra[1];
    e.description = std::move(m.body);
    out.push_back(std::move(e));
  }
  return out;
}

// Writes the fields in the order LibEntries reads them. Empty date, format and refs become today,
// "BIN" and "0".
int SimService::AppendLibEntry(const std::string& path, LibEntry e) {
  Message m;
  m.id = e.id;
  m.handle = e.date.empty() ? platform::TodayText() : e.date;
  m.date = e.format.empty() ? "BIN" : e.format;
  m.title = e.refs.empty() ? "0" : e.refs;
  m.extra = {e.file, e.title};
  m.body = std::move(e.description);
  return AppendMessage(path, std::move(m));
}

std::vector<ClipFolder> SimService::ClipFolders(const std::string& id) const {
  // FOLDER <TAB> name <TAB> days <TAB> sources (digits) ; EXPR <TAB> expression
  std::vector<ClipFolder> out;
  for (const auto& line : TextFile(Path("clip/" + id + ".txt"))) {
    auto f = SplitTabs(line);
    if (f[0] == "FOLDER" && f.size() >= 2) {
      ClipFolder c;
      c.name = f[1];
      if (f.size() >= 3) ParseNumber(f[2], &c.days);
      if (f.size() >= 4)
        for (char ch : f[3])
          if (ch >= '1' && ch <= '7') c.sources.push_back(ch - '0');
      out.push_back(c);
    } else if (f[0] == "EXPR" && f.size() >= 2 && !out.empty()) {
      out.back().expressions.push_back(f[1]);
    }
  }
  return out;
}

bool SimService::WriteClipFolders(const std::string& id, const std::vector<ClipFolder>& fs) {
  std::vector<std::string> lines;
  for (const auto& c : fs) {
    std::string src;
    // Writes one digit per source, 1, 3 and 5 giving "135". This needs values below 10; the reader
    // accepts only 1 to 7.
    for (int s : c.sources) src += static_cast<char>('0' + s);
    lines.push_back("FOLDER\t" + c.name + "\t" + std::to_string(c.days) + "\t" + src);
    for (const auto& e : c.expressions) lines.push_back("EXPR\t" + e);
  }
  platform::ForceDirectories(Path("clip/"));
  return platform::WriteLines(Path("clip/" + id + ".txt"), lines);
}

// Returns 0 when nothing is stored. The ID is put in upper case, but place is compared exactly and
// must come in the form used when it was set.
int SimService::Pointer(const std::string& id, const std::string& place) const {
  std::string key = platform::AsciiUpper(id) + "/" + place;
  for (const auto& line : TextFile(Path("state.txt"))) {
    auto f = SplitTabs(line);
    int v = 0;
    if (f.size() >= 2 && f[0] == key && ParseNumber(f[1], &v)) return v;
  }
  return 0;
}

void SimService::SetPointer(const std::string& id, const std::string& place, int no) {
  std::string key = platform::AsciiUpper(id) + "/" + place;
  auto lines = TextFile(Path("state.txt"));
  bool found = false;
  for (auto& line : lines) {
    // Only lines with this key change and the others are written back as they were; a new key goes
    // to the end.
    if (SplitTabs(line)[0] == key) {
      line = key + "\t" + std::to_string(no);
      found = true;
    }
  }
  if (!found) lines.push_back(key + "\t" + std::to_string(no));
  platform::WriteLines(Path("state.txt"), lines);
}

// A line in prompts.txt holding the name, a tab and a text overrides def; the first match wins.
std::string SimService::Prompt(const std::string& name, const std::string& def) const {
  for (const auto& line : TextFile(Path("prompts.txt"))) {
    auto f = SplitTabs(line);
    if (f.size() >= 2 && f[0] == name) return f[1];
  }
  return def;
}

}  // namespace terminal
