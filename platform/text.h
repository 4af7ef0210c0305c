#pragma once
// System text is code page 932 bytes held in std::string; UTF-8 only where it
// meets the operating system, UTF-16 only at the widget boundary.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// CP932 <-> UTF-8 through iconv. Bytes that cannot be converted become '?'.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
// False, with out left alone, when some character has no CP932 form: text the
// member typed is refused rather than stored with '?' in it.
bool TryUtf8ToCp932(std::string_view utf8, std::string& out);

// First byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool IsLeadByte(char b) { return IsLeadByte(static_cast<unsigned char>(b)); }

// The first maxBytes bytes of s, one byte fewer when that would split a
// double-byte character.
std::string SafeCut(std::string_view s, std::size_t maxBytes);
// Whether byte index i of s is the trail byte of a double-byte character.
bool IsTrailByteAt(std::string_view s, std::size_t i);

// ASCII-only case folding, as the profile service and the file system do it.
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// s without the blanks and tabs at either end, as the platform's Trim and the
// profile service take them off.
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);

// Decimal text of an integer.
std::string IntToStr(long long v);

// A number as the PAD language reads one, and so every number that is typed
// for a request or read from a capture: decimal digits with blanks before and
// after allowed, no sign, at most 2147483647; nullopt for anything else.
std::optional<int> DecimalNumber(std::string_view text);
// The same with one optional sign right before the digits, for the counts
// whose Parts tell a negative number from no number at all.
std::optional<long long> SignedDecimalNumber(std::string_view text);

}  // namespace platform

// "テキスト"_sj: a UTF-8 source literal converted once to CP932.
const std::string& operator""_sj(const char* utf8, std::size_t n);
