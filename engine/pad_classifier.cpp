// The line classifier of the PAD language and the analyser's small text helpers.
#include <cstring>

#include "engine/pad_parser.h"
#include "platform/text.h"

namespace engine {

namespace {

struct KindTest {
  const char* text;
  bool wholeLine;  // else a test on the first strlen(text) bytes
  PadLineKind kind;
};

// Every matching row sets the kind, so a later row overrides an earlier one.
constexpr KindTest kKindTests[] = {
    {"*GO ", false, PadLineKind::Forum},      {"*F", false, PadLineKind::Forum},
    {"*PATIO ", false, PadLineKind::Patio},   {"*MES ", false, PadLineKind::Mes},
    {"*SAY", false, PadLineKind::Say},        {"*READ", false, PadLineKind::Unsupported},
    {"*RE ", false, PadLineKind::Re},         {"*BUL", true, PadLineKind::Unsupported},
    {"*COM", true, PadLineKind::Com},         {"*LIB ", false, PadLineKind::Lib},
    {"*UPLOAD", false, PadLineKind::Upload},  {"*DOWN", false, PadLineKind::Down},
    {"*EXPL", false, PadLineKind::Expl},      {"*MAIL", true, PadLineKind::Mail},
    {"*SMAIL", true, PadLineKind::Unsupported}, {"*BMAIL", true, PadLineKind::BMail},
    {"*HP ", false, PadLineKind::HP},         {"*WRITE", true, PadLineKind::Write},
    {"*LOG", false, PadLineKind::Log},        {"*HELLO ", false, PadLineKind::Unsupported},
    {"*PROF ", false, PadLineKind::Prof},     {"#", false, PadLineKind::Raw},
};

// The mark must be the first byte, so an indented command counts as ordinary text.
bool IsCommandLine(const std::string& s) { return !s.empty() && (s[0] == '*' || s[0] == '#'); }

}  // namespace

// A blank is never the trail byte of a Shift-JIS character, so this cannot cut one in half.
void TrimTrailingBlanks(std::string& text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  text.resize(n);
}

PadLineKind ClassifyPADLine(std::vector<std::string>& text, int& cursor) {
  const int count = static_cast<int>(text.size());
  while (cursor >= count || !IsCommandLine(text[cursor])) {
    if (cursor >= count) return PadLineKind::End;
    ++cursor;
  }
  std::string& line = text[cursor];
  // "*PATIO " with no owner ID names the member's own PATIO (its Id is
  // empty): the blank that makes it a PATIO line stays.
  const bool ownPatio = pad::StartsWithIgnoreCase(line, "*PATIO ");
  TrimTrailingBlanks(line);
  if (ownPatio && line.size() == 6) line += ' ';
  PadLineKind kind = PadLineKind::Invalid;
  for (const KindTest& t : kKindTests) {
    bool match = t.wholeLine ? platform::EqualsIgnoreCase(line, t.text) : pad::StartsWithIgnoreCase(line, t.text);
    if (match) kind = t.kind;
  }
  return kind;
}

BodyLine ClassifyBodyLine(const std::string& line) {
  if (line.size() > 80) return BodyLine::TooLong;
  if (!line.empty() && line[0] == '*') {
    // A "*" line that is no known command is text.
    std::vector<std::string> probe{line};
    int cursor = 0;
    if (ClassifyPADLine(probe, cursor) != PadLineKind::Invalid) return BodyLine::Command;
  }
  if (platform::EqualsIgnoreCase(line, "/POST") || platform::EqualsIgnoreCase(line, "/E") || line == "//" ||
      line == "/.")
    return BodyLine::End;
  return BodyLine::Text;
}

// Only capitals pass, so "ABC12345" is accepted and "abc12345" is not.
bool IsMemberId(const std::string& text) {
  if (text.size() < 8) return false;
  for (int i = 0; i < 3; ++i)
    if (text[i] < 'A' || text[i] > 'Z') return false;
  for (int i = 3; i < 8; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

namespace pad {

// Testing n first keeps n - 1 from wrapping round when n is 0.
std::string From(const std::string& s, std::size_t n) { return n >= 1 && n - 1 < s.size() ? s.substr(n - 1) : std::string(); }

// The length test keeps a line shorter than the prefix from matching.
bool StartsWithIgnoreCase(const std::string& s, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  return s.size() >= n && platform::EqualsIgnoreCase(std::string_view(s).substr(0, n), prefix);
}

std::string TrimLeadingBlanks(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

}  // namespace pad

}  // namespace engine
