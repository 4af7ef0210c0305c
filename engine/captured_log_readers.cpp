#include "engine/captured_log_readers.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {

std::string CapturedLine(const std::string& line) {
  return line.size() > kCapturedLineMax ? platform::SafeCut(line, kCapturedLineMax) : line;
}

std::optional<std::vector<std::string>> ReadCapturedLines(const std::string& path) {
  auto lines = platform::ReadLines(platform::ResolvePath(path));
  if (!lines) return std::nullopt;
  for (std::string& l : *lines) l = CapturedLine(l);
  return lines;
}

std::string ByteColumns(const std::string& line, std::size_t first, std::size_t last) {
  if (first < 1) first = 1;
  std::size_t begin = first - 1;
  if (begin >= line.size()) return "";
  // A character whose first byte lies before the field belongs to the field before.
  if (platform::IsTrailByteAt(line, begin)) ++begin;
  std::size_t end = last == std::string::npos || last > line.size() ? line.size() : last;
  // A character whose first byte is the field's last byte is taken whole.
  if (end > begin && end < line.size() && !platform::IsTrailByteAt(line, end - 1) &&
      platform::IsLeadByte(line[end - 1]))
    ++end;
  return end > begin ? line.substr(begin, end - begin) : "";
}

std::string SkipLeadingBlanks(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  return i == std::string::npos ? "" : text.substr(i);
}

std::optional<long long> RoomMenuNumber(const std::string& line) { return platform::DecimalNumber(ByteColumns(line, 1, 2)); }
std::optional<long long> RoomLastMessage(const std::string& line) {
  return platform::DecimalNumber(ByteColumns(line, 3, 10));
}
std::string RoomMenuName(const std::string& line) { return ByteColumns(line, 29); }

long long LibMenuNumber(const std::string& line) {
  const std::string s = ByteColumns(line, 3, 4);
  return s.empty() ? 0 : platform::StrToInt(s);
}

std::string RoomPlaceholder(int room) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d", room);
  return buf;
}
std::string LibMenuRow(const std::string& line) { return ByteColumns(line, 3); }
std::string LibMenuTitle(const std::string& line) { return ByteColumns(line, 29); }

LibListRow ParseLibListRow(const std::string& line) {
  LibListRow row;
  std::string s = line;
  for (int c = 0; c < 6; ++c) {
    s = SkipLeadingBlanks(s);
    const std::size_t blank = s.find(' ');
    if (blank == std::string::npos) continue;  // the cell stays empty, s unchanged
    row.cells[c] = s.substr(0, blank);
    s.erase(0, blank);
  }
  row.cells[6] = SkipLeadingBlanks(s);
  return row;
}

std::string FormatLibListRow(const LibListRow& row) {
  // Empty cells are left out: a parsed row has them only after its last word
  // cell, and then its description holds no blank, so the line reads back as
  // the same row and is never longer than the line it came from.
  std::string out;
  for (const std::string& cell : row.cells) {
    if (cell.empty()) continue;
    if (!out.empty()) out += ' ';
    out += cell;
  }
  // A leading prompt would be taken off when the line is read again.
  if (out.compare(0, 2, "＞"_sj) == 0) out.insert(0, 1, ' ');
  return out;
}


std::string StripListPrompt(const std::string& line) {
  const std::string& prompt = "＞"_sj;
  return line.compare(0, prompt.size(), prompt) == 0 ? line.substr(prompt.size()) : line;
}

std::string MyForumEntryOf(const std::string& listLine) {
  const std::size_t blank = listLine.find(' ');
  return blank == std::string::npos ? listLine : listLine.substr(blank + 1);
}

std::string MyForumEntryName(const std::string& entry) {
  std::string name = ByteColumns(entry, 2, 47);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string MyForumEntryGoWord(const std::string& entry) { return ByteColumns(entry, 48); }

}  // namespace engine
