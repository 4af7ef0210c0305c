#pragma once
// Client side of the DDE item socket (no Qt). Every wait ends after the
// client's timeout; a failed call leaves the reason in LastError().
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dde_frame.h"

namespace platform {

class DdeClient {
 public:
  explicit DdeClient(int timeoutMs = 5000) : timeoutMs_(timeoutMs) {}
  ~DdeClient();
  DdeClient(const DdeClient&) = delete;
  DdeClient& operator=(const DdeClient&) = delete;

  // Opens DdeSocketPath(service) and sends CONNECT; true on OK.
  bool Connect(const std::string& service, const std::string& topic, std::string* error);
  // true once the server acknowledged the poke (after its handler returned).
  bool Poke(const std::string& item, const std::string& data);
  // The item's text: its lines joined by CR LF, without a final line break.
  std::optional<std::string> Request(const std::string& item);
  // The same text split into lines.
  std::optional<std::vector<std::string>> RequestLines(const std::string& item);
  bool Advise(const std::string& item);
  bool Unadvise(const std::string& item);
  // The next ADVDATA (item, text), waiting up to timeoutMs.
  std::optional<std::pair<std::string, std::string>> NextAdvData(int timeoutMs);

  void Close();
  const std::string& LastError() const { return error_; }

  // Raw access, for tests of the server's framing.
  bool SendRaw(const std::string& bytes);
  bool SendFrame(const std::string& verb, const std::string& payload);
  // The next frame other than ADVDATA (those are queued for NextAdvData).
  std::optional<DdeFrame> ReadReply(int timeoutMs);

 private:
  std::optional<DdeFrame> ReadFrame(int timeoutMs);
  bool Expect(const std::string& verb, DdeFrame* reply);

  int fd_ = -1;
  int timeoutMs_;
  std::string error_;
  DdeFrameReader reader_;
  std::deque<std::pair<std::string, std::string>> advData_;
};

}  // namespace platform
