#pragma once
// The text of a profile (INI) file as the profile service reads it: lines
// grouped by section, names compared ignoring case, values cut and unquoted;
// edited in place and handed back as the file's bytes, in pieces. For
// profile.cpp and the parts beside it only.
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

// Where a line's text is: the file's bytes as read, the sections copied out
// since, or the texts of lines changed since the last write.
enum Buffer : unsigned char { kRead, kSections, kLines };

// One line: where its text is, what it is and where its name lies in it.
struct Rec {
  std::uint32_t off = 0, len = 0;
  std::uint32_t nameOff = 0, nameLen = 0;
  Kind kind = Kind::Other;
  Buffer buf = kRead;
};

// Names by hash, in file order within one hash.
using NameIndex = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

// The first line (or section) of each name by its hash. Lines only ever join
// a section after all its keys, and sections the file after all others, so
// the first of a name stays the one found.
struct NameTable {
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> slots;  // the hash folded to 32 bits, value
  std::uint32_t count = 0;
};

struct Section {
  std::uint32_t header = 0;          // line id
  std::uint64_t hash = 0;            // of its folded name
  // Until the first look inside, the body is only where its bytes lie in the
  // file's text as read: a file is read for a few sections at a time.
  bool parsed = false;
  // Times searched for a few keys without parsing: the start of the program
  // asks twice over every service, so the look after that parses it.
  unsigned char scans = 0;
  // Its lines stand one after another in buf from the header on, each ended
  // by CR LF, as a write puts them: [from, to) of buf is the section's part
  // of the file. A section that changes is copied out whole at the next write.
  bool inPlace = false;
  Buffer buf = kRead;
  std::uint32_t from = 0, to = 0;
  std::uint32_t begin = 0, end = 0;  // the body in the text as read, until parsed
  std::vector<std::uint32_t> body;   // line ids up to the next header
  NameTable keys;                    // key lines by name
};

// The file as lines grouped by section, in file order. Line texts stay in the
// bytes as read; a changed line's new text is kept beside them, and the
// section that holds it is copied out, CR LF ended, at the next write. A write
// hands over the file as pieces of those buffers in file order: its cost in
// here grows with what changed, not with the file.
class Doc {
 public:
  // Whether bytes are what the last write wrote (or the file as read).
  bool Holds(std::string_view bytes) const;

  // Only the section headers are looked at here; a section's lines are
  // classified and indexed at the first look inside it.
  void Parse(std::string bytes);

  std::string_view Line(std::uint32_t id) const {
    const Rec& r = recs_[id];
    return std::string_view(Bytes(r.buf)).substr(r.off, r.len);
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
  // A new section of the name at the end, after a blank line unless the file
  // ends with one.
  Section& AppendSection(const std::string& name);
  // A new key goes after the section's last key, before any blank or comment
  // lines that end it.
  void InsertKey(Section& s, std::uint32_t id);

  // Every section of the name; false when there was none.
  bool Erase(std::string_view section);
  // Every section of the name erased, then one written after all others with
  // these lines (key, stored value) in order, as Erase and then ApplyWrite of
  // each would leave it; false when nothing changed.
  bool Rewrite(const std::string& section, const std::vector<std::pair<std::string, std::string>>& lines);

  // The file's new text, in pieces in file order (adjacent ones joined).
  // Valid until the next change.
  const std::vector<std::string_view>& Pieces();

 private:
  // Part of the file: sections [first, last), standing in buf at [from, to).
  struct Piece {
    std::uint32_t first, last;
    Buffer buf;
    std::uint32_t from, to;
  };

  const std::string& Bytes(Buffer b) const { return b == kRead ? text_ : b == kSections ? copied_ : lines_; }
  std::uint32_t AddRec(std::size_t at, std::size_t len);
  void SetText(std::uint32_t id, std::string_view text);
  // The section no longer stands as a write would put it.
  void Moved(Section& s);
  // The changed section's lines copied out in order, each ended by CR LF.
  void CopyOut(Section& s);
  // The section, just copied out, takes its place among the pieces.
  void Splice(std::uint32_t k, std::uint32_t oldFrom, std::uint32_t oldTo);
  void PiecesFromSections();
  // The whole file joined anew into one text, dropping what no line refers to.
  void Rebuild();
  template <typename F>
  void ForEachPiece(F f) const;

  void Open(Section& s);

  void AddLine(Section& s, std::uint32_t id);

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
  // Sections copied out since the text was read or rebuilt.
  std::string copied_;
  // Texts of lines changed since the last write.
  std::string lines_;
  // The text before the last rebuild, its room reused by the next.
  std::string spare_;
  std::vector<Rec> recs_;
  // Records of erased sections, which a rebuild drops.
  std::size_t erasedRecs_ = 0;
  // Sections erased since the last write: the pieces are laid anew.
  bool erased_ = false;
  std::vector<std::uint32_t> preamble_;
  // The lines before the first section stand at [0, preambleEnd_) of the
  // text as read, each ended by CR LF.
  bool preambleInPlace_ = true;
  std::uint32_t preambleEnd_ = 0;
  std::vector<Section> sections_;
  NameTable index_;  // sections by name
  // The file as last written (or read), after the preamble.
  std::vector<Piece> pieces_;
  // Sections no longer in place since the last write.
  std::vector<std::uint32_t> moved_;
  std::vector<std::string_view> out_;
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
