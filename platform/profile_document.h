#pragma once
// The text of a profile (INI) file as the profile service reads it: lines
// grouped by section, names compared ignoring case, values cut and unquoted;
// edited in place and joined back into the file's bytes. For profile.cpp and
// the parts beside it only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform::profile_detail {

constexpr std::size_t kNameMax = 127;
constexpr std::size_t kValueMax = 255;

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
using platform::Trim;
using platform::TrimView;
// A section or key name cut to 127 bytes.
std::string CutName(const std::string& name);

// Integer as the profile service reads it: decimal with an optional sign, or
// "0x" hexadecimal; anything else is not a whole number.
bool ParseProfileInteger(const std::string& text, long long& out);

enum class Kind : unsigned char { Other, Header, Key };

// One line: where its text is, what it is and where its name lies in it.
struct Rec {
  std::uint32_t off = 0, len = 0;
  std::uint32_t nameOff = 0, nameLen = 0;
  Kind kind = Kind::Other;
  bool added = false;  // in the texts changed since the last read or write
};

// Names by hash, in file order within one hash.
using NameIndex = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

struct Section {
  std::uint32_t header = 0;          // line id
  // Until the first look inside, the body is only where its bytes lie in the
  // file's text: a file is read for a few sections at a time.
  bool parsed = false;
  // Times searched for a few keys without parsing: the start of the program
  // asks twice over every service, so the look after that parses it.
  unsigned char scans = 0;
  // Its lines stand one after another in the file's text from the header on,
  // each ended by CR LF, none changed since: a write copies them in one piece.
  bool inPlace = false;
  std::uint32_t begin = 0, end = 0;
  std::vector<std::uint32_t> body;   // line ids up to the next header
  NameIndex keys;                    // key lines by name
};

// The file as lines grouped by section, in file order. Line texts stay in the
// file's bytes as read or last written; a changed line's new text is kept
// beside them until the next write gathers both.
class Doc {
 public:
  const std::string& Text() const { return text_; }

  // Only the section headers are looked at here; a section's lines are
  // classified and indexed at the first look inside it.
  void Parse(std::string bytes);

  std::string_view Line(std::uint32_t id) const {
    const Rec& r = recs_[id];
    return std::string_view(r.added ? added_ : text_).substr(r.off, r.len);
  }
  std::string_view Name(std::uint32_t id) const { return Line(id).substr(recs_[id].nameOff, recs_[id].nameLen); }
  Kind KindOf(std::uint32_t id) const { return recs_[id].kind; }

  const std::vector<Section>& Sections() const { return sections_; }
  Section* Find(std::string_view section);
  const std::uint32_t* FindKey(Section& s, std::string_view key);
  // The value of each key in each section as a reader gets it: element
  // i * keys.size() + j for key j of section i, nullopt when it is missing.
  // A section not yet looked into is only scanned, not indexed. The answers
  // to the last few large questions asked twice (or over the whole
  // catalogue, at once) are kept and brought up to
  // date by each write, so asking again (the main lists after every read
  // notice) costs a comparison of the question.
  std::vector<std::optional<std::string>> Values(const std::vector<std::string>& sections,
                                                 const std::vector<std::string>& keys);
  // The key's line was written: kept answers that hold it take its value.
  void Wrote(std::string_view section, std::string_view key, std::uint32_t id);
  // The section's lines up to the next header.
  const std::vector<std::uint32_t>& Body(Section& s) {
    Open(s);
    return s.body;
  }

  // A new line of text; its id.
  std::uint32_t NewLine(std::string_view text);
  // A line of the section takes a new text of the same kind and name; one of
  // the same length as before is written over it in the text.
  void SetLine(Section& s, std::uint32_t id, std::string_view text);

  std::string_view LastLine();
  void AppendLine(std::uint32_t id);
  void AppendSection(std::uint32_t header);
  // A new key goes after the section's last key, before any blank or comment
  // lines that end it.
  void InsertKey(Section& s, std::uint32_t id);

  // Every section of the name; false when there was none.
  bool Erase(std::string_view section);

  // The file's new text; the lines then refer to it alone.
  const std::string& Join();

 private:
  std::uint32_t AddRec(std::size_t at, std::size_t len);
  void SetText(std::uint32_t id, std::string_view text);
  // Whether the section's lines stand as a write would put them.
  bool StandsInPlace(const Section& s) const;

  void Open(Section& s);

  void AddLine(Section& s, std::uint32_t id, bool keepSorted);

  struct Answer {
    std::vector<std::string> sections, keys;
    NameIndex rows, columns;  // the sections' and keys' places by name
    std::vector<std::optional<std::string>> values;
    std::uint64_t used = 0;
  };
  std::vector<Answer> answers_;
  std::uint64_t asked_ = 0;
  // The last large questions, by hash: one asked again is worth keeping.
  std::vector<std::uint64_t> questions_;

  std::string text_;
  std::string added_;
  // The text before the last write, its room reused by the next.
  std::string spare_;
  std::vector<Rec> recs_;
  // A section was erased since the last write: its lines' records go then.
  bool erased_ = false;
  // The text is not what a write would write: lines were added, erased or
  // changed length, or the file was just read.
  bool moved_ = true;
  std::vector<std::uint32_t> preamble_;
  std::vector<Section> sections_;
  NameIndex index_;  // sections by name
};

// The change a write makes to the parsed form; false when the file already
// holds the key with that value, written so.
bool ApplyWrite(Doc& doc, const std::string& sec, const std::string& k, const std::string& stored);

// The value of a key line as a reader gets it.
std::string ValueOf(std::string_view line);
// What the reader gives back as written: trimming and one pair of enclosing
// quotes would change a value with blanks at either end or enclosing quotes,
// so such a value gets one more pair.
std::string StoredValue(const std::string& value);

// Whether two section or key names are one, as lookups compare them.
bool SameName(std::string_view a, std::string_view b);

}  // namespace platform::profile_detail
