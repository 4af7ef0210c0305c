#pragma once
// Lines of the program's files, written compactly in tests.
#include <cstdio>
#include <string>

namespace testing_support {

// The text with each LF as CR LF, as the program writes its files.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// A captured room menu line: room number in columns 1-2, last message number
// in 3-10, the name from column 29.
inline std::string RoomLine(int n, int last, const std::string& name) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d%8d", n, last);
  std::string l = buf;
  l.resize(28, ' ');
  return l + name;
}

}  // namespace testing_support
