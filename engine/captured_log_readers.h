#pragma once
// The columns of captured lines. Columns count bytes from 1; a double-byte
// character belongs to the column of its first byte, so no field ever starts
// with a trail byte or ends with a lone lead byte.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A reader sees at most this many bytes of a line.
constexpr std::size_t kCapturedLineMax = 255;

// What a reader sees of a line: at most kCapturedLineMax bytes, never
// splitting a character.
std::string CapturedLine(const std::string& line);
// The file's lines, each a CapturedLine; nullopt when the file cannot be read.
// The name is resolved ignoring case.
std::optional<std::vector<std::string>> ReadCapturedLines(const std::string& path);

// Columns first..last (1-based, inclusive; last npos for "to the end").
std::string ByteColumns(const std::string& line, std::size_t first, std::size_t last = std::string::npos);
std::string SkipLeadingBlanks(const std::string& text);

// RoomMenuLine: 1-2 room number, 3-10 last message number, 29- room name.
std::optional<long long> RoomMenuNumber(const std::string& line);
std::optional<long long> RoomLastMessage(const std::string& line);
std::string RoomMenuName(const std::string& line);
// What stands for a room the menu skips: its number in the menu's two number
// columns ("%2d").
std::string RoomPlaceholder(int room);

// LibMenuLine: 3-4 library number (empty text, as in a line shorter than 3
// bytes, is 0; other text that is not a number raises platform::ConvertError),
// 29- title. The browser row is the line less its first 2 columns.
long long LibMenuNumber(const std::string& line);
std::string LibMenuRow(const std::string& line);
std::string LibMenuTitle(const std::string& line);

// LibListRow: entry number, ID, date, size, references, format, description.
struct LibListRow {
  std::array<std::string, 7> cells;
};
// Six blank-separated words, then the rest; when no blank is left before a
// word, that cell stays empty and the rest goes to the description.
LibListRow ParseLibListRow(const std::string& line);
// The cells that are not empty joined by single blanks, so the line parses
// back to the same row; a blank before a leading "＞", which a reader would
// take for a prompt.
std::string FormatLibListRow(const LibListRow& row);
// The line less a leading "＞" prompt left in the capture.
std::string StripListPrompt(const std::string& line);

// MyForumEntry from a line of the MyForum list: the line less everything up
// to and with its first blank (a line without a blank is taken whole).
std::string MyForumEntryOf(const std::string& listLine);
// Columns 2-47, trailing blanks removed, and 48 to the end.
std::string MyForumEntryName(const std::string& entry);
std::string MyForumEntryGoWord(const std::string& entry);

}  // namespace engine
