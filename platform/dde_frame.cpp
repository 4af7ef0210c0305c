/*
 * Writes frames whole and parses them back from a buffer that may hold part of a frame or several.
 * Next rereads the header from the front on every call and removes bytes only with a complete
 * frame, so a caller feeds, then calls it until it stops returning kFrame.
 */
#include "platform/dde_frame.h"

#include "platform/single_instance.h"
#include "platform/text.h"

namespace platform {

namespace {
constexpr std::size_t kMaxVerb = 16;
constexpr std::size_t kMaxDigits = 6;  // "65536"; longer is oversized anyway
}  // namespace

std::string EncodeDdeFrame(const std::string& verb, const std::string& payload) {
  std::string out = verb;
  out += ' ';
  out += std::to_string(payload.size());
  out += '\n';
  out += payload;
  return out;
}

DdeFrameReader::Result DdeFrameReader::Next(DdeFrame* frame, std::string* reason) {
  std::size_t i = 0;
  while (i < buffer_.size() && buffer_[i] >= 'A' && buffer_[i] <= 'Z') ++i;
  if (i == buffer_.size()) {
    // Sixteen letters may still be followed by the blank; with seventeen, waiting for more cannot
    // help.
    if (i > kMaxVerb) { *reason = "verb too long"; return Result::kMalformed; }
    return Result::kNeedMore;
  }
  if (i == 0 || i > kMaxVerb || buffer_[i] != ' ') { *reason = "bad verb"; return Result::kMalformed; }
  std::size_t verbLen = i++;
  std::size_t digitsStart = i;
  std::size_t length = 0;
  while (i < buffer_.size() && buffer_[i] >= '0' && buffer_[i] <= '9') {
    // Tested before the digit is added: the seventh digit is refused, so length stays at or below
    // 999999 and cannot overflow.
    if (i - digitsStart >= kMaxDigits) { *reason = "payload too large"; return Result::kMalformed; }
    length = length * 10 + static_cast<std::size_t>(buffer_[i] - '0');
    ++i;
  }
  if (i == buffer_.size()) return Result::kNeedMore;
  if (i == digitsStart || buffer_[i] != '\n') { *reason = "bad length"; return Result::kMalformed; }
  if (length > kDdeMaxPayload) { *reason = "payload too large"; return Result::kMalformed; }
  std::size_t headerLen = i + 1;
  // With "POKE 5\nab" the header takes 7 of 9 bytes, and 2 < 5 waits for more.
  if (buffer_.size() - headerLen < length) return Result::kNeedMore;
  frame->verb.assign(buffer_, 0, verbLen);
  frame->payload.assign(buffer_, headerLen, length);
  buffer_.erase(0, headerLen + length);
  return Result::kFrame;
}

std::string DdeSocketPath(const std::string& service) { return DdeDir() + AsciiLower(service); }

}  // namespace platform
