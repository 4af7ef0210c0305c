#pragma once
// Frames of the DDE item socket, both ways: an ASCII verb, one blank, the
// payload length in decimal, LF, then exactly that many payload bytes.
#include <cstddef>
#include <string>

namespace platform {

inline constexpr std::size_t kDdeMaxPayload = 65536;

struct DdeFrame {
  std::string verb;
  std::string payload;
};

std::string EncodeDdeFrame(const std::string& verb, const std::string& payload);

// Collects bytes and cuts complete frames from them.
class DdeFrameReader {
 public:
  enum class Result { kFrame, kNeedMore, kMalformed };
  void Feed(const char* data, std::size_t n) { buffer_.append(data, n); }
  // On kMalformed, *reason says why; the stream cannot be resynchronised.
  Result Next(DdeFrame* frame, std::string* reason);
  std::size_t Buffered() const { return buffer_.size(); }

 private:
  std::string buffer_;
};

// The socket of a service: DdeDir() + service in lower case.
std::string DdeSocketPath(const std::string& service);

}  // namespace platform
