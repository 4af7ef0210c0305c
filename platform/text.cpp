#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <stdexcept>

namespace platform {
namespace {

// One converter per direction and thread, opened at its first use: opening
// one costs more than converting a name, and the main lists convert thousands.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)), from_(from) {}
  ~Converter() {
    if (cd_ != kFailed) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // Back in its initial state, as a fresh one is.
  iconv_t Get() {
    if (cd_ == kFailed) throw std::runtime_error(std::string("iconv cannot convert ") + from_);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  static inline const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);
  iconv_t cd_;
  const char* from_;
};

iconv_t Descriptor(const char* to, const char* from) {
  thread_local Converter toUtf8("UTF-8", "CP932"), toCp932("CP932", "UTF-8");
  return (std::string_view(to) == "UTF-8" ? toUtf8 : toCp932).Get();
}

std::string Convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = Descriptor(to, from);
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: replace the offending byte and go on.
    if (dstLeft == 0) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    *dst++ = '?';
    --dstLeft;
    ++src;
    --srcLeft;
    // One '?' for a whole UTF-8 character, not one per byte.
    if (std::string_view(from) == "UTF-8")
      while (srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
        ++src;
        --srcLeft;
      }
  }
  out.resize(dst - out.data());
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  bool ascii = true;
  for (unsigned char c : cp932) if (c >= 0x80) { ascii = false; break; }
  if (ascii) return std::string(cp932);
  return Convert("UTF-8", "CP932", cp932);
}

std::string Utf8ToCp932(std::string_view utf8) {
  bool ascii = true;
  for (unsigned char c : utf8) if (c >= 0x80) { ascii = false; break; }
  if (ascii) return std::string(utf8);
  return Convert("CP932", "UTF-8", utf8);
}

bool TryUtf8ToCp932(std::string_view utf8, std::string& out) {
  bool ascii = true;
  for (unsigned char c : utf8) if (c >= 0x80) { ascii = false; break; }
  if (ascii) { out.assign(utf8); return true; }
  iconv_t cd = Descriptor("CP932", "UTF-8");
  std::string buf(utf8.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(utf8.data());
  size_t srcLeft = utf8.size();
  char* dst = buf.data();
  size_t dstLeft = buf.size();
  bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
  if (!ok) return false;
  buf.resize(dst - buf.data());
  out = std::move(buf);
  return true;
}

bool IsTrailByteAt(std::string_view s, std::size_t i) {
  // Trail bytes overlap both ASCII and lead bytes, so only a walk from the start can tell. For
  // 0x83 0x5C and i = 1, p jumps from 0 to 2, past i. i may be at most s.size().
  std::size_t p = 0;
  while (p < i) p += IsLeadByte(s[p]) ? 2 : 1;
  return p > i;
}

std::string SafeCut(std::string_view s, std::size_t maxBytes) {
  if (s.size() <= maxBytes) return std::string(s);
  std::size_t n = maxBytes;
  // s[n] is the first byte left out; if it is a trail byte, its lead byte must go too. 'A' 0x83
  // 0x5C cut to 2 gives 'A'.
  if (n > 0 && IsTrailByteAt(s, n)) --n;
  return std::string(s.substr(0, n));
}

std::string AsciiUpper(std::string_view s) {
  std::string r(s);
  // Only bytes outside double-byte characters change.
  for (std::size_t i = 0; i < r.size(); ++i) {
    // A trail byte can equal a letter: folding the 0x61 in 0x83 0x61 would make another character.
    if (IsLeadByte(r[i])) { ++i; continue; }
    if (r[i] >= 'a' && r[i] <= 'z') r[i] = static_cast<char>(r[i] - 'a' + 'A');
  }
  return r;
}

std::string AsciiLower(std::string_view s) {
  std::string r(s);
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (IsLeadByte(r[i])) { ++i; continue; }
    if (r[i] >= 'A' && r[i] <= 'Z') r[i] = static_cast<char>(r[i] - 'A' + 'a');
  }
  return r;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiUpper(a) == AsciiUpper(b);
}

std::string_view TrimView(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string IntToStr(long long v) { return std::to_string(v); }

std::optional<int> DecimalNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(' ') + 1;
  long long v = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483647LL) return std::nullopt;
  }
  return static_cast<int>(v);
}

std::optional<long long> SignedDecimalNumber(std::string_view text) {
  const std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos || (text[at] != '+' && text[at] != '-')) return DecimalNumber(text);
  if (at + 1 == text.size() || text[at + 1] == ' ') return std::nullopt;
  const std::optional<int> v = DecimalNumber(text.substr(at + 1));
  if (!v) return std::nullopt;
  return text[at] == '-' ? -static_cast<long long>(*v) : *v;
}

}  // namespace platform

const std::string& operator""_sj(const char* utf8, std::size_t n) {
  static std::mutex mu;
  static std::map<std::string, std::string, std::less<>> cache;
  std::lock_guard<std::mutex> lock(mu);
  std::string_view key(utf8, n);
  auto it = cache.find(key);
  // Map nodes stay put and nothing is erased, so the returned reference remains valid after the
  // lock is released.
  if (it == cache.end()) it = cache.emplace(std::string(key), platform::Utf8ToCp932(key)).first;
  return it->second;
}
