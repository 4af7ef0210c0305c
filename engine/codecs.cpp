#include "engine/codecs.h"

namespace engine {

std::string EscapeIniValue(const std::string& plain) {
  std::string s = plain.size() > 255 ? plain.substr(0, 255) : plain;
  // Byte by byte: a trail byte 0x5C is escaped too, and restored by unescaping.
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"' || c == '\'' || c == '\\') {
      s.insert(s.begin() + static_cast<long>(i), '\\');
      if (s.size() > 255) s.resize(255);
      ++i;
    }
  }
  return s;
}

std::string UnescapeIniValue(const std::string& escaped) {
  std::string s = escaped;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '\\') s.erase(i, 1);
  }
  return s;
}

std::string ScramblePassword(const std::string& plain) {
  std::string s = plain;
  for (char& c : s) {
    int v = static_cast<unsigned char>(c) + kPasswordShift;
    if (v > 126) v -= 94;
    c = static_cast<char>(v & 0xFF);
  }
  return s;
}

std::string UnscramblePassword(const std::string& scrambled) {
  std::string s = scrambled;
  for (char& c : s) {
    int v = static_cast<unsigned char>(c) - kPasswordShift;
    if (v <= 32) v += 94;
    c = static_cast<char>(v & 0xFF);
  }
  return s;
}

}  // namespace engine
