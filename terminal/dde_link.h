#pragma once
#include <string>

#include "platform/dde_client.h"
#include "terminal/script.h"

namespace terminal {

// The program's item "DdeServerItem1" over the DDE socket.
class DdeLink : public ProgramLink {
 public:
  explicit DdeLink(platform::DdeClient& client) : client_(client) {}
  bool Poke(const std::string& word) override { return client_.Poke("DdeServerItem1", word); }
  std::optional<std::string> Request() override { return client_.Request("DdeServerItem1"); }

 private:
  platform::DdeClient& client_;
};

}  // namespace terminal
