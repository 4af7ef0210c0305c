#include "platform/profile_document.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace platform::profile_detail {
namespace {

std::string_view CutView(std::string_view name) { return name.substr(0, std::min(name.size(), kNameMax)); }

// A trimmed name at most 127 bytes long, folded as the profile service
// compares names (ASCII letters outside double-byte characters), with its hash.
struct Folded {
  char b[kNameMax];
  std::size_t n = 0;
  std::uint64_t hash = 1469598103934665603ULL;

  explicit Folded(std::string_view s) {
    for (std::size_t i = 0; i < s.size() && n < kNameMax; ++i) {
      char c = s[i];
      if (IsLeadByte(c)) {
        Put(c);
        if (i + 1 < s.size()) Put(s[++i]);
        continue;
      }
      Put(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
  }
  void Put(char c) {
    b[n++] = c;
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  bool operator==(const Folded& o) const { return n == o.n && std::memcmp(b, o.b, n) == 0; }
};

// A key line with a new stored value; the key keeps the spelling it has in the file.
std::string KeyLineAs(std::string_view line, const std::string& stored) {
  return Trim(line.substr(0, line.find('='))) + "=" + stored;
}

// The part of a section or key name that counts: cut to 127 bytes, then trimmed.
std::string_view NameView(std::string_view name) { return TrimView(CutView(name)); }

Rec Classify(std::string_view raw) {
  Rec r;
  r.len = static_cast<std::uint32_t>(raw.size());
  std::string_view t = TrimView(raw);
  auto nameAt = [&](std::string_view name) {
    std::string_view v = NameView(name);
    r.nameOff = static_cast<std::uint32_t>(v.data() - raw.data());
    r.nameLen = static_cast<std::uint32_t>(v.size());
  };
  if (!t.empty() && t[0] == '[') {
    size_t close = t.find(']');
    r.kind = Kind::Header;
    nameAt(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  } else if (!t.empty() && t[0] != ';') {
    size_t eq = t.find('=');
    if (eq != std::string_view::npos) {
      r.kind = Kind::Key;
      nameAt(t.substr(0, eq));
    }
  }
  return r;
}

void SortIndex(NameIndex& index) {
  std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::uint32_t TableHash(std::uint64_t hash) { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }

// The slot of the name folded as q, or the empty one where it would go.
template <typename NameOf>
std::size_t TableSlot(const NameTable& t, const Folded& q, NameOf nameOf) {
  const std::size_t mask = t.slots.size() - 1;
  const std::uint32_t h = TableHash(q.hash);
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const auto& e = t.slots[i];
    if (e.second == NameTable::kEmpty || (e.first == h && Folded(nameOf(e.second)) == q)) return i;
  }
}

// Room for n names with half the slots free at least.
void TableReserve(NameTable& t, std::size_t n) {
  if (2 * n <= t.slots.size()) return;
  std::size_t size = 16;
  while (size < 2 * n) size *= 2;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> old(size, {0, NameTable::kEmpty});
  old.swap(t.slots);
  const std::size_t mask = size - 1;
  // The names in the table differ: each goes to the first free slot.
  for (const auto& e : old) {
    if (e.second == NameTable::kEmpty) continue;
    std::size_t i = e.first & mask;
    while (t.slots[i].second != NameTable::kEmpty) i = (i + 1) & mask;
    t.slots[i] = e;
  }
}

// value under its name, unless the name is there already (the first wins).
template <typename NameOf>
void TableAdd(NameTable& t, const Folded& name, std::uint32_t value, NameOf nameOf) {
  TableReserve(t, t.count + 1);
  auto& e = t.slots[TableSlot(t, name, nameOf)];
  if (e.second != NameTable::kEmpty) return;
  e = {TableHash(name.hash), value};
  ++t.count;
}

// Empties slot i, moving up the names that probed past it.
void TableRemove(NameTable& t, std::size_t i) {
  const std::size_t mask = t.slots.size() - 1;
  for (std::size_t j = (i + 1) & mask; t.slots[j].second != NameTable::kEmpty; j = (j + 1) & mask) {
    const std::size_t home = t.slots[j].first & mask;
    if (((j - home) & mask) >= ((j - i) & mask)) {
      t.slots[i] = t.slots[j];
      i = j;
    }
  }
  t.slots[i].second = NameTable::kEmpty;
  --t.count;
}

template <typename NameOf>
const std::uint32_t* TableFind(const NameTable& t, const Folded& q, NameOf nameOf) {
  if (t.count == 0) return nullptr;
  const auto& e = t.slots[TableSlot(t, q, nameOf)];
  return e.second == NameTable::kEmpty ? nullptr : &e.second;
}

// Calls f(start, length, next line's start) for each line of text[from, to),
// which ends at a line break or at to; CR LF, LF and CR each end a line.
// The first CR or LF of p[i, to), or to; eight bytes at a time, as the
// lines of a large file are read at every start.
std::size_t LineBreak(const char* p, std::size_t i, std::size_t to) {
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  for (; i + 8 <= to; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t lf = w ^ (kOnes * '\n'), cr = w ^ (kOnes * '\r');
    // The lowest flagged byte of each is a true match: the first break.
    const std::uint64_t hit = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
    if (hit) return i + static_cast<std::size_t>(__builtin_ctzll(hit)) / 8;
  }
#endif
  while (i < to && p[i] != '\r' && p[i] != '\n') ++i;
  return i;
}

template <typename F>
void ForEachLine(const std::string& t, std::size_t from, std::size_t to, F f) {
  const char* p = t.data();
  std::size_t i = from;
  while (i < to) {
    const std::size_t e = LineBreak(p, i, to);
    std::size_t next = e + 1;
    if (e < to && p[e] == '\r' && e + 1 < to && p[e + 1] == '\n') ++next;
    f(i, e - i, std::min(next, to));
    i = next;
  }
}

bool IsHeaderLine(const char* p, std::size_t len) {
  std::size_t i = 0;
  while (i < len && IsBlank(p[i])) ++i;
  return i < len && p[i] == '[';
}

// Whether the line ForEachLine gave ends with CR LF.
bool EndsWithCrLf(std::size_t at, std::size_t len, std::size_t next) { return next - at - len == 2; }

}  // namespace

std::string CutName(const std::string& name) { return std::string(CutView(name)); }

// Integer as the profile service reads it: decimal with an optional sign, or
// "0x" hexadecimal; anything else is not a whole number.
bool ParseProfileInteger(const std::string& text, long long& out) {
  std::string s = Trim(text);
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[i] == '-' || s[i] == '+') {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    if (v > 0xFFFFFFFFLL) return false;
  }
  out = neg ? -v : v;
  return true;
}


void Doc::Parse(std::string bytes) {
  text_ = std::move(bytes);
  copied_.clear();
  lines_.clear();
  erased_ = false;
  erasedRecs_ = 0;
  answers_.clear();
  recs_.clear();
  preamble_.clear();
  sections_.clear();
  index_ = NameTable{};
  pieces_.clear();
  moved_.clear();
  out_.clear();
  preambleInPlace_ = true;
  // Whether the section read so far stands as a write would put it.
  bool crlf = true;
  auto ended = [&](std::size_t at) {
    if (sections_.empty()) {
      preambleInPlace_ = crlf;
      preambleEnd_ = static_cast<std::uint32_t>(at);
      return;
    }
    Section& s = sections_.back();
    s.end = s.to = static_cast<std::uint32_t>(at);
    s.inPlace = crlf;
    if (!crlf) moved_.push_back(static_cast<std::uint32_t>(sections_.size() - 1));
  };
  auto nameOf = [this](std::uint32_t k) { return Name(sections_[k].header); };
  ForEachLine(text_, 0, text_.size(), [&](std::size_t at, std::size_t len, std::size_t next) {
    if (IsHeaderLine(text_.data() + at, len)) {
      ended(at);
      crlf = true;
      std::uint32_t id = AddRec(at, len);
      const Folded name(Name(id));
      Section s;
      s.header = id;
      s.hash = name.hash;
      s.from = static_cast<std::uint32_t>(at);
      s.begin = s.end = static_cast<std::uint32_t>(next);
      sections_.push_back(std::move(s));
      TableAdd(index_, name, static_cast<std::uint32_t>(sections_.size() - 1), nameOf);
    } else if (sections_.empty()) {
      preamble_.push_back(AddRec(at, len));
    }
    crlf = crlf && EndsWithCrLf(at, len, next);
  });
  ended(text_.size());
  if (!sections_.empty())
    pieces_.push_back({0, static_cast<std::uint32_t>(sections_.size()), kRead, preambleEnd_,
                       static_cast<std::uint32_t>(text_.size())});
}

Section* Doc::Find(std::string_view section) {
  const std::uint32_t* at =
      TableFind(index_, Folded(NameView(section)), [this](std::uint32_t s) { return Name(sections_[s].header); });
  return at ? &sections_[*at] : nullptr;
}

const std::uint32_t* Doc::FindKey(Section& s, std::string_view key) {
  Open(s);
  return TableFind(s.keys, Folded(NameView(key)), [this](std::uint32_t id) { return Name(id); });
}

namespace {
// Questions smaller than this are answered afresh each time.
constexpr std::size_t kKeptCells = 64;
constexpr std::size_t kKeptAnswers = 4;
// A question over this many sections (the whole catalogue) is kept at once:
// copying its answer costs far less than one more scan of the file.
constexpr std::size_t kKeptAtOnceSections = 64;
constexpr unsigned char kScansBeforeParse = 2;
// A scan compares every line with every key asked: a question for more keys
// than this (a list's thousands of items) indexes the section at once.
constexpr std::size_t kScannedKeys = 8;
constexpr std::size_t kFoldedAtOnce = 64;

NameIndex IndexOfNames(const std::vector<std::string>& names) {
  NameIndex index;
  index.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    index.push_back({Folded(NameView(names[i])).hash, static_cast<std::uint32_t>(i)});
  SortIndex(index);
  return index;
}

// Calls f(i) for each name i of the index that folds to q.
template <typename F>
void ForEachNamed(const NameIndex& index, const std::vector<std::string>& names, const Folded& q, F f) {
  auto it = std::lower_bound(index.begin(), index.end(), q.hash, [](const auto& e, std::uint64_t h) { return e.first < h; });
  for (; it != index.end() && it->first == q.hash; ++it)
    if (Folded(NameView(names[it->second])) == q) f(it->second);
}
}  // namespace

std::vector<std::optional<std::string>> Doc::Values(const std::vector<std::string>& sections,
                                                    const std::vector<std::string>& keys) {
  const bool keep = sections.size() * keys.size() >= kKeptCells;
  if (keep)
    for (Answer& a : answers_)
      if (a.sections == sections && a.keys == keys) {
        a.used = ++asked_;
        return a.values;
      }
  // The keys folded once, when a few: each takes 144 bytes, and a list's
  // thousands are asked of one section, so those are folded one at a time.
  const bool foldOnce = keys.size() <= kFoldedAtOnce;
  // A kept answer to the same keys over other sections (the catalogue after
  // services came or went) lends the rows it has: they are up to date.
  const Answer* lender = nullptr;
  if (keep)
    for (const Answer& a : answers_)
      if (a.keys == keys && (!lender || a.used > lender->used)) lender = &a;
  std::vector<Folded> folded;
  if (foldOnce) {
    folded.reserve(keys.size());
    for (const std::string& key : keys) folded.emplace_back(NameView(key));
  }
  // The first byte of each key asked, folded: a line whose name starts with
  // none of them is passed over unclassified. An empty key needs every line.
  bool firsts[256] = {};
  bool everyLine = false;
  for (const Folded& f : folded) {
    if (f.n == 0) everyLine = true;
    else firsts[static_cast<unsigned char>(f.b[0])] = true;
  }
  std::vector<std::optional<std::string>> values(sections.size() * keys.size());
  auto name = [this](std::uint32_t id) { return Name(id); };
  for (std::size_t i = 0; i < sections.size(); ++i) {
    std::optional<std::string>* row = values.data() + i * keys.size();
    if (lender) {
      std::size_t from = lender->sections.size();
      if (i < from && lender->sections[i] == sections[i]) {
        from = i;
      } else {
        ForEachNamed(lender->rows, lender->sections, Folded(NameView(sections[i])),
                     [&](std::uint32_t r) { from = std::min<std::size_t>(from, r); });
      }
      if (from < lender->sections.size()) {
        const auto* lent = lender->values.data() + from * keys.size();
        std::copy(lent, lent + keys.size(), row);
        continue;
      }
    }
    Section* s = Find(sections[i]);
    if (!s) continue;
    if (!s->parsed && s->scans < kScansBeforeParse && keys.size() <= kScannedKeys) {
      // Each key's first line, as the index would find it.
      ++s->scans;
      ForEachLine(text_, s->begin, s->end, [&](std::size_t at, std::size_t len, std::size_t) {
        const std::string_view raw(text_.data() + at, len);
        if (!everyLine) {
          std::size_t b = 0;
          while (b < len && IsBlank(raw[b])) ++b;
          if (b == len) return;
          // A lead byte is never a letter: folding the first byte alone is exact.
          const char c = raw[b];
          if (!firsts[static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)]) return;
        }
        const Rec r = Classify(raw);
        if (r.kind != Kind::Key) return;
        const std::string_view lineName = raw.substr(r.nameOff, r.nameLen);
        std::optional<Folded> f;
        for (std::size_t j = 0; j < folded.size(); ++j) {
          if (row[j] || folded[j].n != lineName.size()) continue;
          if (!f) f.emplace(lineName);
          if (*f == folded[j]) row[j] = ValueOf(raw);
        }
      });
      continue;
    }
    Open(*s);
    for (std::size_t j = 0; j < keys.size(); ++j) {
      const std::uint32_t* id =
          foldOnce ? TableFind(s->keys, folded[j], name) : TableFind(s->keys, Folded(NameView(keys[j])), name);
      if (id) row[j] = ValueOf(Line(*id));
    }
  }
  if (!keep) return values;
  std::uint64_t question = 1469598103934665603ULL;
  for (const auto* names : {&sections, &keys}) {
    for (const std::string& n : *names) {
      for (unsigned char c : n) question = (question ^ c) * 1099511628211ULL;
      question = (question ^ 0x100) * 1099511628211ULL;
    }
    question = (question ^ 0x200) * 1099511628211ULL;
  }
  if (sections.size() < kKeptAtOnceSections &&
      std::find(questions_.begin(), questions_.end(), question) == questions_.end()) {
    if (questions_.size() >= 2 * kKeptAnswers) questions_.erase(questions_.begin());
    questions_.push_back(question);
    return values;
  }
  if (answers_.size() < kKeptAnswers) answers_.emplace_back();
  Answer& a = *std::min_element(answers_.begin(), answers_.end(),
                                [](const Answer& x, const Answer& y) { return x.used < y.used; });
  a.sections = sections;
  a.keys = keys;
  a.rows = IndexOfNames(sections);
  a.columns = IndexOfNames(keys);
  a.values = std::move(values);
  a.used = ++asked_;
  return a.values;
}

void Doc::Wrote(std::string_view section, std::string_view key, std::uint32_t id) {
  if (answers_.empty()) return;
  const Folded fs(NameView(section)), fk(NameView(key));
  const std::string value = ValueOf(Line(id));
  for (Answer& a : answers_)
    ForEachNamed(a.rows, a.sections, fs, [&](std::uint32_t row) {
      ForEachNamed(a.columns, a.keys, fk,
                   [&](std::uint32_t col) { a.values[std::size_t{row} * a.keys.size() + col] = value; });
    });
}

std::uint32_t Doc::NewLine(std::string_view text) {
  recs_.push_back(Rec{});
  std::uint32_t id = static_cast<std::uint32_t>(recs_.size() - 1);
  SetText(id, text);
  return id;
}

void Doc::SetLine(Section& s, std::uint32_t id, std::string_view text) {
  Rec& r = recs_[id];
  if (s.inPlace && text.size() == r.len) {
    // A date or a flag that keeps its length: nothing else moves.
    const std::uint32_t off = r.off;
    const Buffer buf = r.buf;
    std::string& bytes = buf == kRead ? text_ : copied_;
    std::copy(text.begin(), text.end(), bytes.begin() + off);
    r = Classify(text);
    r.off = off;
    r.buf = buf;
    return;
  }
  SetText(id, text);
  Moved(s);
}

void Doc::SetText(std::uint32_t id, std::string_view text) {
  Rec r = Classify(text);
  r.off = static_cast<std::uint32_t>(lines_.size());
  r.buf = kLines;
  lines_.append(text);
  recs_[id] = r;
}

void Doc::Moved(Section& s) {
  if (!s.inPlace) return;
  s.inPlace = false;
  moved_.push_back(static_cast<std::uint32_t>(&s - sections_.data()));
}

std::string_view Doc::LastLine() {
  if (sections_.empty()) return preamble_.empty() ? std::string_view() : Line(preamble_.back());
  Section& s = sections_.back();
  Open(s);
  return Line(s.body.empty() ? s.header : s.body.back());
}

void Doc::AppendLine(std::uint32_t id) {
  if (sections_.empty()) {
    preamble_.push_back(id);
    preambleInPlace_ = false;
    return;
  }
  Open(sections_.back());
  AddLine(sections_.back(), id);
  Moved(sections_.back());
}

Section& Doc::AppendSection(const std::string& name) {
  if (!TrimView(LastLine()).empty()) AppendLine(NewLine(""));
  const std::uint32_t header = NewLine("[" + name + "]");
  const auto k = static_cast<std::uint32_t>(sections_.size());
  const Folded folded(Name(header));
  Section s;
  s.header = header;
  s.hash = folded.hash;
  s.parsed = true;
  sections_.push_back(std::move(s));
  TableAdd(index_, folded, k, [this](std::uint32_t i) { return Name(sections_[i].header); });
  moved_.push_back(k);
  return sections_.back();
}

void Doc::InsertKey(Section& s, std::uint32_t id) {
  Open(s);
  size_t at = s.body.size();
  while (at > 0 && recs_[s.body[at - 1]].kind != Kind::Key) --at;
  s.body.insert(s.body.begin() + static_cast<long>(at), id);
  TableAdd(s.keys, Folded(Name(id)), id, [this](std::uint32_t i) { return Name(i); });
  Moved(s);
}

bool Doc::Erase(std::string_view section) {
  const Folded q(NameView(section));
  auto nameOf = [this](std::uint32_t k) { return Name(sections_[k].header); };
  // The table holds the first section of every name: without it there is none.
  if (index_.count == 0) return false;
  const std::size_t slot = TableSlot(index_, q, nameOf);
  if (index_.slots[slot].second == NameTable::kEmpty) return false;
  TableRemove(index_, slot);
  // The sections after an erased one move up: their places in the table follow.
  std::vector<std::uint32_t> moved(sections_.size());
  std::uint32_t kept = 0;
  for (std::uint32_t k = 0; k < sections_.size(); ++k) {
    Section& s = sections_[k];
    if (s.hash == q.hash && Folded(Name(s.header)) == q) {
      erasedRecs_ += s.body.size() + 1;
      continue;
    }
    moved[k] = kept;
    if (kept != k) sections_[kept] = std::move(s);
    ++kept;
  }
  sections_.resize(kept);
  for (auto& e : index_.slots)
    if (e.second != NameTable::kEmpty) e.second = moved[e.second];
  erased_ = true;
  moved_.clear();
  // Kept answers stay true with the section's rows emptied: the next question
  // over the catalogue needs no look at the sections that stayed.
  for (Answer& a : answers_)
    ForEachNamed(a.rows, a.sections, q, [&](std::uint32_t row) {
      std::fill_n(a.values.begin() + static_cast<long>(std::size_t{row} * a.keys.size()), a.keys.size(), std::nullopt);
    });
  return true;
}

bool Doc::Rewrite(const std::string& section, const std::vector<std::pair<std::string, std::string>>& lines) {
  const bool erased = Erase(section);
  if (lines.empty()) return erased;
  Section& s = AppendSection(section);
  TableReserve(s.keys, lines.size());
  // Room to grow, as adding them one by one would leave.
  if (recs_.capacity() < recs_.size() + lines.size()) recs_.reserve(2 * (recs_.size() + lines.size()));
  auto name = [this](std::uint32_t id) { return Name(id); };
  std::string text;
  // While no name comes twice, line k of the section is lines[k].
  const auto first = static_cast<std::uint32_t>(recs_.size());
  bool twice = false;
  for (const auto& [key, stored] : lines) {
    const Folded f(NameView(key));
    if (const std::uint32_t* at = TableFind(s.keys, f, name)) {
      // A key given twice: the later value, under the first spelling.
      twice = true;
      text = KeyLineAs(Line(*at), stored);
      if (text != Line(*at)) SetLine(s, *at, text);
      continue;
    }
    text = key;
    text += '=';
    text += stored;
    const std::uint32_t id = NewLine(text);
    s.body.push_back(id);
    TableAdd(s.keys, f, id, name);
  }
  // Kept answers that ask about the section take its new lines. A list asked
  // in the order written is matched line by line.
  const Folded q(NameView(section));
  for (Answer& a : answers_)
    ForEachNamed(a.rows, a.sections, q, [&](std::uint32_t row) {
      std::size_t next = 0;
      for (std::size_t j = 0; j < a.keys.size(); ++j) {
        const std::uint32_t* id = nullptr;
        if (!twice && next < lines.size() && lines[next].first == a.keys[j]) id = &s.body[next];
        else id = TableFind(s.keys, Folded(NameView(a.keys[j])), name);
        auto& cell = a.values[std::size_t{row} * a.keys.size() + j];
        if (!id) {
          cell.reset();
          continue;
        }
        if (!twice) next = *id - first + 1;
        cell = ValueOf(Line(*id));
      }
    });
  return true;
}

template <typename F>
void Doc::ForEachPiece(F f) const {
  if (preambleEnd_ > 0) f(std::string_view(text_).substr(0, preambleEnd_));
  for (const Piece& p : pieces_) f(std::string_view(Bytes(p.buf)).substr(p.from, p.to - p.from));
}

bool Doc::Holds(std::string_view bytes) const {
  bool same = true;
  ForEachPiece([&](std::string_view piece) {
    same = same && bytes.substr(0, piece.size()) == piece;
    bytes.remove_prefix(std::min(piece.size(), bytes.size()));
  });
  return same && bytes.empty();
}

void Doc::CopyOut(Section& s) {
  const std::size_t from = copied_.size();
  auto put = [&](std::uint32_t id) {
    Rec& r = recs_[id];
    const std::size_t off = copied_.size();
    copied_ += Line(id);
    copied_ += "\r\n";
    r.off = static_cast<std::uint32_t>(off);
    r.buf = kSections;
  };
  put(s.header);
  for (std::uint32_t id : s.body) put(id);
  s.inPlace = true;
  s.buf = kSections;
  s.from = static_cast<std::uint32_t>(from);
  s.to = static_cast<std::uint32_t>(copied_.size());
}

void Doc::Splice(std::uint32_t k, std::uint32_t oldFrom, std::uint32_t oldTo) {
  const Section& s = sections_[k];
  const Piece mid{k, k + 1, s.buf, s.from, s.to};
  auto joins = [](const Piece& a, const Piece& b) { return a.buf == b.buf && a.to == b.from && a.last == b.first; };
  // The piece that held the section: what stood before it and after it stay.
  auto at = std::upper_bound(pieces_.begin(), pieces_.end(), k,
                             [](std::uint32_t i, const Piece& p) { return i < p.first; });
  std::size_t i;
  if (at == pieces_.begin() || (at - 1)->last <= k) {
    // A section added at the end.
    i = static_cast<std::size_t>(at - pieces_.begin());
    pieces_.insert(at, mid);
  } else {
    i = static_cast<std::size_t>(at - 1 - pieces_.begin());
    const Piece p = pieces_[i];
    const Piece before{p.first, k, p.buf, p.from, oldFrom}, after{k + 1, p.last, p.buf, oldTo, p.to};
    pieces_[i] = mid;
    if (after.first < after.last) pieces_.insert(pieces_.begin() + static_cast<long>(i) + 1, after);
    if (before.first < before.last) {
      pieces_.insert(pieces_.begin() + static_cast<long>(i), before);
      ++i;
    }
  }
  // Sections copied out one after another make one piece.
  if (i + 1 < pieces_.size() && joins(pieces_[i], pieces_[i + 1])) {
    pieces_[i].last = pieces_[i + 1].last;
    pieces_[i].to = pieces_[i + 1].to;
    pieces_.erase(pieces_.begin() + static_cast<long>(i) + 1);
  }
  if (i > 0 && joins(pieces_[i - 1], pieces_[i])) {
    pieces_[i - 1].last = pieces_[i].last;
    pieces_[i - 1].to = pieces_[i].to;
    pieces_.erase(pieces_.begin() + static_cast<long>(i));
  }
}

void Doc::PiecesFromSections() {
  pieces_.clear();
  for (std::uint32_t k = 0; k < sections_.size(); ++k) {
    const Section& s = sections_[k];
    if (!pieces_.empty() && pieces_.back().buf == s.buf && pieces_.back().to == s.from) {
      pieces_.back().last = k + 1;
      pieces_.back().to = s.to;
    } else {
      pieces_.push_back({k, k + 1, s.buf, s.from, s.to});
    }
  }
}

namespace {
// Past one piece for this many bytes of the file (so a piece is worth its
// own place in the write), or this much text no line refers to beyond the
// file's size, the next write joins the file anew: its cost is spread over
// the writes that made the pieces.
constexpr std::size_t kBytesPerPiece = 8 * 1024;
constexpr std::size_t kMinPieces = 16;
constexpr std::size_t kSlack = 64 * 1024;
}  // namespace

const std::vector<std::string_view>& Doc::Pieces() {
  // Lines that kept their length were written over in place: the pieces are as they were.
  if (moved_.empty() && !erased_ && preambleInPlace_ && !out_.empty()) return out_;
  bool rebuild = !preambleInPlace_;
  // A section not yet parsed that does not stand as written (lines not ended
  // by CR LF) is rewritten line by line: only a rebuild does that.
  auto unparsedMoved = [&](std::uint32_t k) { return !sections_[k].inPlace && !sections_[k].parsed; };
  if (erased_) {
    for (std::uint32_t k = 0; k < sections_.size() && !rebuild; ++k) rebuild = unparsedMoved(k);
  } else {
    for (std::uint32_t k : moved_) rebuild = rebuild || unparsedMoved(k);
  }
  if (!rebuild) {
    if (erased_) {
      for (Section& s : sections_)
        if (!s.inPlace) CopyOut(s);
      PiecesFromSections();
    } else {
      std::sort(moved_.begin(), moved_.end());
      for (std::uint32_t k : moved_) {
        Section& s = sections_[k];
        if (s.inPlace) continue;
        const std::uint32_t from = s.from, to = s.to;
        CopyOut(s);
        Splice(k, from, to);
      }
    }
    moved_.clear();
    erased_ = false;
    // Every line now stands in the text as read or among the copied sections.
    lines_.clear();
    std::size_t size = preambleEnd_;
    for (const Piece& p : pieces_) size += p.to - p.from;
    // Records of erased sections are dropped once they take more room than
    // the file: a list rewritten whole at every change (the catalogue) does
    // not join the file anew each few times.
    rebuild = pieces_.size() > std::max(kMinPieces, size / kBytesPerPiece) || text_.size() + copied_.size() > 2 * size + kSlack ||
              (erasedRecs_ > recs_.size() / 2 && erasedRecs_ * sizeof(Rec) > size + kSlack);
  }
  if (rebuild) Rebuild();
  out_.clear();
  ForEachPiece([&](std::string_view piece) {
    if (piece.empty()) return;
    if (!out_.empty() && out_.back().data() + out_.back().size() == piece.data())
      out_.back() = std::string_view(out_.back().data(), out_.back().size() + piece.size());
    else
      out_.push_back(piece);
  });
  return out_;
}

void Doc::Rebuild() {
  // The previous text's room: a file of a few MiB is not allocated anew at every rebuild.
  std::string out = std::move(spare_);
  out.clear();
  out.reserve(text_.size() + copied_.size() + lines_.size() + 64);
  // Lines are renumbered in file order when sections were erased: those of
  // the erased sections go.
  const bool renumber = erasedRecs_ > 0;
  std::vector<Rec> recs;
  std::vector<std::uint32_t> renumbered;
  if (renumber) {
    // Room for the next changes' lines, so the first of them moves no record.
    recs.reserve(recs_.size() - erasedRecs_ + recs_.size() / 8 + 64);
    renumbered.resize(recs_.size());
  }
  // The line now stands at off of the new text.
  auto place = [&](std::uint32_t& id, std::size_t off) {
    Rec& r = recs_[id];
    r.off = static_cast<std::uint32_t>(off);
    r.buf = kRead;
    if (!renumber) return;
    renumbered[id] = static_cast<std::uint32_t>(recs.size());
    recs.push_back(r);
    id = renumbered[id];
  };
  auto put = [&](std::uint32_t& id) {
    std::size_t off = out.size();
    out += Line(id);
    out += "\r\n";
    place(id, off);
  };
  for (std::uint32_t& id : preamble_) put(id);
  preambleEnd_ = static_cast<std::uint32_t>(out.size());
  for (Section& s : sections_) {
    const std::size_t at = out.size();
    if (s.inPlace) {
      // Copied in one piece; only the lines' places move.
      out.append(Bytes(s.buf), s.from, s.to - s.from);
      const std::size_t shift = at - s.from;  // modulo 2^64: added back below
      place(s.header, recs_[s.header].off + shift);
      for (std::uint32_t& id : s.body) place(id, recs_[id].off + shift);
      s.begin = static_cast<std::uint32_t>(s.begin + shift);
      s.end = static_cast<std::uint32_t>(s.end + shift);
    } else if (!s.parsed) {
      // Its lines as they are, each ended with CR LF.
      put(s.header);
      std::uint32_t begin = static_cast<std::uint32_t>(out.size());
      ForEachLine(text_, s.begin, s.end, [&](std::size_t from, std::size_t len, std::size_t) {
        out.append(text_, from, len);
        out += "\r\n";
      });
      s.begin = begin;
      s.end = static_cast<std::uint32_t>(out.size());
    } else {
      put(s.header);
      for (std::uint32_t& id : s.body) put(id);
    }
    s.inPlace = true;
    s.buf = kRead;
    s.from = static_cast<std::uint32_t>(at);
    s.to = static_cast<std::uint32_t>(out.size());
    if (renumber)
      for (auto& key : s.keys.slots)
        if (key.second != NameTable::kEmpty) key.second = renumbered[key.second];
  }
  if (renumber) recs_ = std::move(recs);
  erasedRecs_ = 0;
  erased_ = false;
  moved_.clear();
  preambleInPlace_ = true;
  copied_.clear();
  lines_.clear();
  spare_ = std::move(text_);
  text_ = std::move(out);
  pieces_.clear();
  if (!sections_.empty())
    pieces_.push_back({0, static_cast<std::uint32_t>(sections_.size()), kRead, preambleEnd_,
                       static_cast<std::uint32_t>(text_.size())});
}

std::uint32_t Doc::AddRec(std::size_t at, std::size_t len) {
  Rec r = Classify(std::string_view(text_).substr(at, len));
  r.off = static_cast<std::uint32_t>(at);
  recs_.push_back(r);
  return static_cast<std::uint32_t>(recs_.size() - 1);
}

void Doc::Open(Section& s) {
  if (s.parsed) return;
  s.parsed = true;
  ForEachLine(text_, s.begin, s.end, [&](std::size_t at, std::size_t len, std::size_t) { AddLine(s, AddRec(at, len)); });
}

void Doc::AddLine(Section& s, std::uint32_t id) {
  if (recs_[id].kind == Kind::Key) TableAdd(s.keys, Folded(Name(id)), id, [this](std::uint32_t i) { return Name(i); });
  s.body.push_back(id);
}

bool ApplyWrite(Doc& doc, const std::string& sec, const std::string& k, const std::string& stored) {
  std::string line = k + "=" + stored;
  Section* s = doc.Find(sec);
  if (!s) {
    doc.AppendSection(sec);
    const std::uint32_t id = doc.NewLine(line);
    doc.AppendLine(id);
    doc.Wrote(sec, k, id);
  } else if (const std::uint32_t* at = doc.FindKey(*s, k)) {
    const std::uint32_t id = *at;
    std::string now = KeyLineAs(doc.Line(id), stored);
    if (now == doc.Line(id)) return false;
    doc.SetLine(*s, id, now);
    doc.Wrote(sec, k, id);
  } else {
    const std::uint32_t id = doc.NewLine(line);
    doc.InsertKey(*s, id);
    doc.Wrote(sec, k, id);
  }
  return true;
}

std::string ValueOf(std::string_view t) {
  std::string_view v = TrimView(t.substr(t.find('=') + 1));
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  // As everywhere else, the cut never splits a double-byte character.
  return v.size() > kValueMax ? SafeCut(v, kValueMax) : std::string(v);
}

std::string StoredValue(const std::string& value) {
  bool blankEnd = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  bool enclosed = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
  return blankEnd || enclosed ? "\"" + value + "\"" : value;
}

bool SameName(std::string_view a, std::string_view b) { return Folded(NameView(a)) == Folded(NameView(b)); }

}  // namespace platform::profile_detail
