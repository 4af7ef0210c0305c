/*
 * Talks to a DDE server over a local stream socket, one request and one answer at a time. Each
 * request is sent as a frame, and Expect then waits for the verb that means success. ADVDATA
 * frames can arrive before that answer, so ReadReply sets them aside in advData_, from where
 * NextAdvData serves them first. Connect has to succeed before anything can be sent, and it
 * discards the buffered input and queued data of an earlier connection.
 */
#include "platform/dde_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/files.h"

namespace platform {

DdeClient::~DdeClient() { Close(); }

// Can be called repeatedly, since fd_ is -1 afterwards. The fresh reader drops a half-received
// frame, which would otherwise run into the first bytes of the next connection.
void DdeClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  reader_ = DdeFrameReader();
  advData_.clear();
}

bool DdeClient::Connect(const std::string& service, const std::string& topic, std::string* error) {
  Close();
  std::string path;
  try {
    path = SysPath(DdeSocketPath(service));
  } catch (const std::exception& e) {
    error_ = e.what();
    if (error) *error = error_;
    return false;
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path needs room for its closing zero as well, so a length equal to the array size is
  // already too long.
  if (path.size() >= sizeof addr.sun_path) {
    error_ = "socket path too long";
  } else {
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      // errno is read before Close, whose own system call could change it.
      error_ = std::string("cannot connect: ") + std::strerror(errno);
      Close();
    } else {
      DdeFrame reply;
      // The zero byte divides service from topic. It is added as a char, because a "\0" literal
      // would append nothing.
      if (SendFrame("CONNECT", service + '\0' + topic) && Expect("OK", &reply)) return true;
      Close();
    }
  }
  if (error) *error = error_;
  return false;
}

bool DdeClient::SendRaw(const std::string& bytes) {
  if (fd_ < 0) {
    error_ = "not connected";
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a vanished peer an
    // error return instead of a SIGPIPE, which by default ends the process.
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = std::string("send: ") + std::strerror(errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool DdeClient::SendFrame(const std::string& verb, const std::string& payload) {
  return SendRaw(EncodeDdeFrame(verb, payload));
}

std::optional<DdeFrame> DdeClient::ReadFrame(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // Fixed once, so interrupted waits and frames that arrive in pieces do not extend the time.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    DdeFrame f;
    std::string reason;
    // Asked before the socket, because one recv can bring several frames and the later ones
    // already wait in the reader.
    switch (reader_.Next(&f, &reason)) {
      case DdeFrameReader::Result::kFrame:
        return f;
      case DdeFrameReader::Result::kMalformed:
        error_ = "malformed frame from server: " + reason;
        return std::nullopt;
      case DdeFrameReader::Result::kNeedMore:
        break;
    }
    if (fd_ < 0) {
      error_ = "not connected";
      return std::nullopt;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // With 0 left, poll still picks up bytes that have already arrived, but no longer waits.
    if (left < 0) left = 0;
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) {
      error_ = "timeout";
      return std::nullopt;
    }
    char buf[8192];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 means that the peer closed its end.
    if (n <= 0) {
      error_ = "connection closed";
      return std::nullopt;
    }
    reader_.Feed(buf, static_cast<std::size_t>(n));
  }
}

std::optional<DdeFrame> DdeClient::ReadReply(int timeoutMs) {
  for (;;) {
    auto f = ReadFrame(timeoutMs);
    if (!f) return f;
    if (f->verb != "ADVDATA") return f;
    // The payload is item, zero byte, text. Only the first zero divides, and without one the whole
    // payload is the item and the text is empty.
    std::size_t nul = f->payload.find('\0');
    if (nul == std::string::npos) advData_.emplace_back(f->payload, std::string());
    else advData_.emplace_back(f->payload.substr(0, nul), f->payload.substr(nul + 1));
  }
}

// Fills reply even when the verb is not the expected one. The payload of an ERR answer becomes the
// reason in error_.
bool DdeClient::Expect(const std::string& verb, DdeFrame* reply) {
  auto f = ReadReply(timeoutMs_);
  if (!f) return false;
  *reply = *f;
  if (f->verb == verb) return true;
  error_ = f->verb == "ERR" ? "refused: " + f->payload : "unexpected answer " + f->verb;
  return false;
}

bool DdeClient::Poke(const std::string& item, const std::string& data) {
  DdeFrame reply;
  // && skips the wait for an answer when sending has failed, so the send error stays in error_.
  return SendFrame("POKE", item + '\0' + data) && Expect("ACK", &reply);
}

std::optional<std::string> DdeClient::Request(const std::string& item) {
  DdeFrame reply;
  if (!SendFrame("REQUEST", item) || !Expect("DATA", &reply)) return std::nullopt;
  return reply.payload;
}

std::optional<std::vector<std::string>> DdeClient::RequestLines(const std::string& item) {
  auto text = Request(item);
  if (!text) return std::nullopt;
  return SplitLines(*text);
}

bool DdeClient::Advise(const std::string& item) {
  DdeFrame reply;
  return SendFrame("ADVISE", item) && Expect("ACK", &reply);
}

bool DdeClient::Unadvise(const std::string& item) {
  DdeFrame reply;
  return SendFrame("UNADVISE", item) && Expect("ACK", &reply);
}

std::optional<std::pair<std::string, std::string>> DdeClient::NextAdvData(int timeoutMs) {
  // Queued data came in earlier than anything still on the socket, so serving it first keeps the
  // order of arrival.
  if (advData_.empty()) {
    auto f = ReadFrame(timeoutMs);
    if (!f) return std::nullopt;
    // Such a frame is already taken from the stream and is not kept; just its verb survives in
    // error_.
    if (f->verb != "ADVDATA") {
      error_ = "unexpected answer " + f->verb;
      return std::nullopt;
    }
    std::size_t nul = f->payload.find('\0');
    if (nul == std::string::npos) return std::make_pair(f->payload, std::string());
    return std::make_pair(f->payload.substr(0, nul), f->payload.substr(nul + 1));
  }
  auto front = advData_.front();
  advData_.pop_front();
  return front;
}

}  // namespace platform
