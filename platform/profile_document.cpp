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

void AddToIndex(NameIndex& index, std::uint64_t hash, std::uint32_t value) {
  auto at = std::upper_bound(index.begin(), index.end(), hash, [](std::uint64_t h, const auto& e) { return h < e.first; });
  index.insert(at, {hash, value});
}

// The first entry whose name, as nameOf gives it, folds to q.
template <typename NameOf>
const std::uint32_t* FindInIndex(const NameIndex& index, const Folded& q, NameOf nameOf) {
  auto it = std::lower_bound(index.begin(), index.end(), q.hash, [](const auto& e, std::uint64_t h) { return e.first < h; });
  for (; it != index.end() && it->first == q.hash; ++it)
    if (Folded(nameOf(it->second)) == q) return &it->second;
  return nullptr;
}

// Calls f(start, length, next line's start) for each line of text[from, to),
// which ends at a line break or at to; CR LF, LF and CR each end a line.
template <typename F>
void ForEachLine(const std::string& t, std::size_t from, std::size_t to, F f) {
  const char* p = t.data();
  std::size_t i = from;
  while (i < to) {
    std::size_t e = i;
    while (e < to && p[e] != '\r' && p[e] != '\n') ++e;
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

// Whether every line of t[from, to) ends with CR LF and nothing else breaks a line.
bool CrLfOnly(const std::string& t, std::size_t from, std::size_t to) {
  if (from >= to) return true;
  if (to - from < 2 || t[to - 2] != '\r' || t[to - 1] != '\n') return false;
  const char* p = t.data();
  std::size_t crs = 0, lfs = 0;
  for (const char* c = p + from; (c = static_cast<const char*>(std::memchr(c, '\r', p + to - c))); ++c) {
    if (c + 1 >= p + to || c[1] != '\n') return false;
    ++crs;
  }
  for (const char* c = p + from; (c = static_cast<const char*>(std::memchr(c, '\n', p + to - c))); ++c) ++lfs;
  return crs == lfs;
}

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
  added_.clear();
  erased_ = false;
  moved_ = true;
  answers_.clear();
  recs_.clear();
  preamble_.clear();
  sections_.clear();
  index_.clear();
  ForEachLine(text_, 0, text_.size(), [&](std::size_t at, std::size_t len, std::size_t next) {
    if (IsHeaderLine(text_.data() + at, len)) {
      std::uint32_t id = AddRec(at, len);
      if (!sections_.empty()) sections_.back().end = static_cast<std::uint32_t>(at);
      index_.push_back({Folded(Name(id)).hash, static_cast<std::uint32_t>(sections_.size())});
      Section s;
      s.header = id;
      s.begin = s.end = static_cast<std::uint32_t>(next);
      sections_.push_back(std::move(s));
    } else if (sections_.empty()) {
      preamble_.push_back(AddRec(at, len));
    }
  });
  if (!sections_.empty()) sections_.back().end = static_cast<std::uint32_t>(text_.size());
  SortIndex(index_);
}

Section* Doc::Find(std::string_view section) {
  const std::uint32_t* at =
      FindInIndex(index_, Folded(NameView(section)), [this](std::uint32_t s) { return Name(sections_[s].header); });
  return at ? &sections_[*at] : nullptr;
}

const std::uint32_t* Doc::FindKey(Section& s, std::string_view key) {
  Open(s);
  return FindInIndex(s.keys, Folded(NameView(key)), [this](std::uint32_t id) { return Name(id); });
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
  std::vector<Folded> folded;
  folded.reserve(keys.size());
  for (const std::string& key : keys) folded.emplace_back(NameView(key));
  std::vector<std::optional<std::string>> values(sections.size() * keys.size());
  auto name = [this](std::uint32_t id) { return Name(id); };
  for (std::size_t i = 0; i < sections.size(); ++i) {
    Section* s = Find(sections[i]);
    if (!s) continue;
    std::optional<std::string>* row = values.data() + i * keys.size();
    if (!s->parsed && s->scans < kScansBeforeParse && keys.size() <= kScannedKeys) {
      // Each key's first line, as the index would find it.
      ++s->scans;
      ForEachLine(text_, s->begin, s->end, [&](std::size_t at, std::size_t len, std::size_t) {
        const std::string_view raw(text_.data() + at, len);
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
    for (std::size_t j = 0; j < folded.size(); ++j)
      if (const std::uint32_t* id = FindInIndex(s->keys, folded[j], name)) row[j] = ValueOf(Line(*id));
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
  a.values = values;
  a.used = ++asked_;
  return values;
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
  if (s.inPlace && !r.added && text.size() == r.len) {
    // A date or a flag that keeps its length: nothing else in the text moves.
    const std::uint32_t off = r.off;
    std::copy(text.begin(), text.end(), text_.begin() + off);
    r = Classify(text);
    r.off = off;
    return;
  }
  SetText(id, text);
  s.inPlace = false;
  moved_ = true;
}

void Doc::SetText(std::uint32_t id, std::string_view text) {
  Rec r = Classify(text);
  r.off = static_cast<std::uint32_t>(added_.size());
  r.added = true;
  added_.append(text);
  recs_[id] = r;
}

std::string_view Doc::LastLine() {
  if (sections_.empty()) return preamble_.empty() ? std::string_view() : Line(preamble_.back());
  Section& s = sections_.back();
  Open(s);
  return Line(s.body.empty() ? s.header : s.body.back());
}

void Doc::AppendLine(std::uint32_t id) {
  moved_ = true;
  if (sections_.empty()) {
    preamble_.push_back(id);
    return;
  }
  Open(sections_.back());
  AddLine(sections_.back(), id, true);
  sections_.back().inPlace = false;
}

void Doc::AppendSection(std::uint32_t header) {
  moved_ = true;
  AddToIndex(index_, Folded(Name(header)).hash, static_cast<std::uint32_t>(sections_.size()));
  Section s;
  s.header = header;
  s.parsed = true;
  sections_.push_back(std::move(s));
}

void Doc::InsertKey(Section& s, std::uint32_t id) {
  Open(s);
  size_t at = s.body.size();
  while (at > 0 && recs_[s.body[at - 1]].kind != Kind::Key) --at;
  s.body.insert(s.body.begin() + static_cast<long>(at), id);
  AddToIndex(s.keys, Folded(Name(id)).hash, id);
  s.inPlace = false;
  moved_ = true;
}

bool Doc::Erase(std::string_view section) {
  Folded q(NameView(section));
  size_t before = sections_.size();
  std::erase_if(sections_, [&](const Section& s) { return Folded(Name(s.header)) == q; });
  if (sections_.size() == before) return false;
  erased_ = true;
  moved_ = true;
  answers_.clear();
  index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i)
    index_.push_back({Folded(Name(sections_[i].header)).hash, static_cast<std::uint32_t>(i)});
  SortIndex(index_);
  return true;
}

bool Doc::StandsInPlace(const Section& s) const {
  // Whether the line stands in the file's text right at off, ended by CR LF.
  auto inPlace = [&](std::uint32_t id, std::size_t off) {
    const Rec& r = recs_[id];
    std::size_t end = std::size_t{r.off} + r.len;
    return !r.added && r.off == off && end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n';
  };
  const std::size_t from = recs_[s.header].off;
  if (!inPlace(s.header, from)) return false;
  std::size_t next = from + recs_[s.header].len + 2;
  if (!s.parsed) return next == s.begin && CrLfOnly(text_, s.begin, s.end);
  for (std::uint32_t id : s.body) {
    if (!inPlace(id, next)) return false;
    next += recs_[id].len + 2;
  }
  return true;
}

const std::string& Doc::Join() {
  if (!moved_) return text_;
  // The previous text's room: a file of a few MiB is not allocated anew at every write.
  std::string out = std::move(spare_);
  out.clear();
  out.reserve(text_.size() + added_.size() + 64);
  // Records stay where they are unless sections were erased: then the lines
  // are renumbered in file order and those of the erased sections go.
  const bool renumber = erased_;
  std::vector<Rec> recs;
  std::vector<std::uint32_t> renumbered;
  if (renumber) {
    // Room for the next changes' lines, so the first of them moves no record.
    recs.reserve(recs_.size() + recs_.size() / 8 + 64);
    renumbered.resize(recs_.size());
  }
  // The line now stands at off of the new text.
  auto place = [&](std::uint32_t& id, std::size_t off) {
    Rec& r = recs_[id];
    r.off = static_cast<std::uint32_t>(off);
    r.added = false;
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
  for (Section& s : sections_) {
    const std::size_t from = recs_[s.header].off;
    if (!s.inPlace) s.inPlace = StandsInPlace(s);
    if (s.inPlace) {
      // Copied in one piece; only the lines' places move, if anything before them changed length.
      const std::size_t to = s.parsed ? (s.body.empty() ? from + recs_[s.header].len + 2
                                                        : std::size_t{recs_[s.body.back()].off} + recs_[s.body.back()].len + 2)
                                      : s.end;
      const std::size_t at = out.size();
      out.append(text_, from, to - from);
      if (at != from || renumber) {
        const std::size_t shift = at - from;  // modulo 2^64: added back below
        place(s.header, from + shift);
        for (std::uint32_t& id : s.body) place(id, recs_[id].off + shift);
        s.begin = static_cast<std::uint32_t>(s.begin + shift);
        s.end = static_cast<std::uint32_t>(s.end + shift);
      }
    } else if (!s.parsed) {
      // Its lines as they are, each ended with CR LF.
      put(s.header);
      std::uint32_t begin = static_cast<std::uint32_t>(out.size());
      ForEachLine(text_, s.begin, s.end, [&](std::size_t at, std::size_t len, std::size_t) {
        out.append(text_, at, len);
        out += "\r\n";
      });
      s.begin = begin;
      s.end = static_cast<std::uint32_t>(out.size());
    } else {
      put(s.header);
      for (std::uint32_t& id : s.body) put(id);
    }
    s.inPlace = true;
    if (renumber)
      for (auto& key : s.keys) key.second = renumbered[key.second];
  }
  if (renumber) recs_ = std::move(recs);
  erased_ = false;
  moved_ = false;
  added_.clear();
  spare_ = std::move(text_);
  text_ = std::move(out);
  return text_;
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
  ForEachLine(text_, s.begin, s.end,
              [&](std::size_t at, std::size_t len, std::size_t) { AddLine(s, AddRec(at, len), false); });
  SortIndex(s.keys);
}

void Doc::AddLine(Section& s, std::uint32_t id, bool keepSorted) {
  if (recs_[id].kind == Kind::Key) {
    std::uint64_t h = Folded(Name(id)).hash;
    if (keepSorted) AddToIndex(s.keys, h, id);
    else s.keys.push_back({h, id});
  }
  s.body.push_back(id);
}

bool ApplyWrite(Doc& doc, const std::string& sec, const std::string& k, const std::string& stored) {
  std::string line = k + "=" + stored;
  Section* s = doc.Find(sec);
  if (!s) {
    if (!TrimView(doc.LastLine()).empty()) doc.AppendLine(doc.NewLine(""));
    doc.AppendSection(doc.NewLine("[" + sec + "]"));
    const std::uint32_t id = doc.NewLine(line);
    doc.AppendLine(id);
    doc.Wrote(sec, k, id);
  } else if (const std::uint32_t* at = doc.FindKey(*s, k)) {
    const std::uint32_t id = *at;
    // The key keeps the spelling it has in the file.
    std::string_view t = doc.Line(id);
    std::string now = Trim(t.substr(0, t.find('='))) + "=" + stored;
    if (now == t) return false;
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
