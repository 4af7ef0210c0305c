#include "engine/codecs.h"

#include "platform/text.h"

namespace engine {

std::string EscapeIniValue(const std::string& plain) {
  std::string s;
  // Byte by byte: a trail byte 0x5C is escaped too, and restored by unescaping.
  // The text stops short of 255 bytes rather than split a character or an
  // escape pair, which would come back as another text.
  for (size_t i = 0; i < plain.size();) {
    size_t n = platform::IsLeadByte(plain[i]) && i + 1 < plain.size() ? 2 : 1;
    std::string unit;
    for (size_t j = i; j < i + n; ++j) {
      char c = plain[j];
      if (c == '"' || c == '\'' || c == '\\') unit += '\\';
      unit += c;
    }
    if (s.size() + unit.size() > 255) break;
    s += unit;
    i += n;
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
