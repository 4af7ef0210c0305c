/*
 * Builds the text of menu rows, listing rows, messages and the clipping-folder listing. The
 * functions hold no state and write no files; they return lines for the caller to store. Columns
 * come from joining right-aligned numbers with pieces padded to a fixed number of bytes, so
 * changing one width moves everything after it.
 */
#include "terminal/captures.h"

#include <cstdio>

#include "platform/text.h"

namespace terminal {

std::string ClipSourceName(int s) {
  switch (s) {
    case 1: return "毎日新聞ニュース速報"_sj;
    case 2: return "読売新聞ニュース速報"_sj;
    case 3: return "朝日新聞ニュース速報"_sj;
    case 4: return "共同通信ニュース速報"_sj;
    case 5: return "時事通信ニュース速報"_sj;
    case 6: return "共同通信経済ニュース"_sj;
    case 7: return "毎日新聞企業ニュース"_sj;
    default: return "";
  }
}

namespace {
// The result is appended to a log's base name: 7 gives low and "7", 13 gives high and "3". The
// script takes an empty result as the sign to skip that room or library.
std::string Suffix(int n, char low, char high) {
  if (n >= 1 && n <= 9) return std::string(1, low) + static_cast<char>('0' + n);
  if (n == 10) return std::string(1, low) + "A";
  if (n >= 11 && n <= 19) return std::string(1, high) + static_cast<char>('0' + n - 10);
  if (n == 20) return std::string(1, high) + "A";
  return "";
}
// Both values are passed as long long, so each conversion in f must be an lld one. A format with
// one conversion ignores b.
std::string Fmt(const char* f, long long a, long long b = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}
}  // namespace

std::string MesLogSuffix(int n) { return Suffix(n, '_', '~'); }
std::string LibLogSuffix(int n) { return Suffix(n, '#', '$'); }

// The cut may stop a byte short of n to spare a two-byte character; resize then fills the gap with
// a blank.
std::string PadRight(const std::string& s, std::size_t n) {
  std::string out = platform::SafeCut(s, n);
  out.resize(n, ' ');
  return out;
}

// The number fields take 2 + 8 columns and the count text is 17 bytes padded to 18, which puts the
// name at column 29. A room number above 99 would shift the rest.
std::string RoomMenuLine(int room, int lastNo, int count, const std::string& name) {
  return Fmt("%2lld%8lld", room, lastNo) + PadRight(Fmt("  %6lld", count) + " messages", 18) + name;
}

std::string LibMenuLine(int lib, int entries, const std::string& title) {
  return "  " + Fmt("%2lld", lib) + "  " + PadRight(Fmt("%5lld", entries) + " entries", 22) + title;
}

std::string LibListRow(const LibEntry& e, long long size) {
  return Fmt("%4lld", e.no) + " " + e.id + " " + e.date + " " + std::to_string(size) + " " + e.refs + " " + e.format +
         " " + e.title;
}

// Of the extra entries just the "RE " ones are shown. The empty line at the end separates this
// message from the next in a log.
std::vector<std::string> MessageLines(const Message& m, int last) {
  std::vector<std::string> out;
  std::string head = Fmt("%04lld/%04lld", m.no, last) + "  " + PadRight(m.id, 8) + "  " + PadRight(m.handle, 16) +
                     "  " + m.title + "  (" + m.date + ")";
  out.push_back(head);
  for (const auto& e : m.extra)
    if (e.rfind("RE ", 0) == 0) out.push_back("  (" + e + ")");
  out.insert(out.end(), m.body.begin(), m.body.end());
  out.push_back("");
  return out;
}

std::vector<std::string> ClipListing(const std::vector<ClipFolder>& folders) {
  std::vector<std::string> out;
  out.push_back("クリッピングサービス　設定状況"_sj);
  out.push_back("");
  for (const auto& f : folders) {
    out.push_back("  ホルダー名  ："_sj + f.name);
    out.push_back("  保存日数    ："_sj + Fmt("%2lld", f.days) + "日"_sj);
    bool first = true;
    for (int s : f.sources) {
      // Skipped before the label is used, so the label still lands on the first valid source.
      if (s < 1 || s > 7) continue;
      std::string name = ClipSourceName(s);
      out.push_back((first ? "  情報源      ："_sj : std::string(16, ' ')) + name);
      first = false;
    }
    bool head = true;
    for (const auto& expr : f.expressions) {
      // keywords joined by "," (AND) or " NOT "; a new expression starts with '+'
      std::string rest = expr;
      char joiner = '+';
      // "a,b NOT c" gives "a", then "b" after a blank, then "c" after '-'. A separator at the very
      // end leaves rest empty and adds no line.
      while (!rest.empty()) {
        std::size_t comma = rest.find(','), nt = rest.find(" NOT ");
        std::size_t cut = std::min(comma, nt);
        std::string word = rest.substr(0, cut);
        if (head) out.push_back("  キーワード  ：  "_sj + word);
        else out.push_back(std::string(16, ' ') + joiner + " " + word);
        head = false;
        // Must come before the comparison with comma: when neither separator is found both
        // positions are npos and would compare equal.
        if (cut == std::string::npos) break;
        joiner = cut == comma ? ' ' : '-';
        rest = rest.substr(cut + (cut == comma ? 1 : 5));
      }
    }
    // A folder without keywords still gets its label line.
    if (head) out.push_back("  キーワード  ：  "_sj);
    out.push_back("  件数表示    ：する"_sj);
    out.push_back("");
  }
  return out;
}

}  // namespace terminal
