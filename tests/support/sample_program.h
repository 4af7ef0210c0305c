#pragma once
// The real program on a fresh copy of the sample setup, for end-to-end tests.
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde_client.h"
#include "platform/files.h"
#include "platform/text.h"

extern char** environ;

namespace testing_support {

// Copies sample/ into root and fills in its placeholders; false on a failure.
inline bool CopySample(const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::copy(std::string(MARVOLI_SOURCE_DIR) + "/sample", root, fs::copy_options::recursive, ec);
  if (ec) return false;
  auto replace = [](std::string& text, const std::string& from, const std::string& to) {
    for (size_t p; (p = text.find(from)) != std::string::npos;) text.replace(p, from.size(), to);
  };
  for (const char* ini : {"/windows/Marvoli.INI", "/windows/HideTerm.INI"}) {
    auto text = platform::ReadFileBytes(root + ini);
    if (!text) return false;
    replace(*text, "@SAMPLE@", root);
    replace(*text, "@HIDETERM@", std::string(MARVOLI_BIN_DIR) + "/bin/hideterm");
    if (!platform::WriteFileAtomic(root + ini, *text)) return false;
  }
  return true;
}

// Starts the program with the arguments; its process id, 0 when it could not start.
inline pid_t StartMarvoli(std::vector<std::string> args) {
  std::string program = std::string(MARVOLI_BIN_DIR) + "/bin/marvoli";
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
  return pid;
}

// The started program's exit status, -1 when it did not end within the limit
// (it is then killed).
inline int WaitMarvoli(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Connects to the started program as its terminal does, then waits until the
// session has started (the item holds the member ID); false when it did not
// within ten seconds.
inline bool ConnectAsTerminal(platform::DdeClient& client, const std::string& memberId, std::string* error) {
  bool connected = false;
  for (int i = 0; i < 500 && !connected; ++i) {
    connected = client.Connect("marvoli", "オートログイン"_sj, error);
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (int i = 0; connected && i < 500; ++i) {
    if (client.Request("DdeServerItem1").value_or("") == memberId) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (connected) *error = "the session did not start";
  return false;
}

// Runs the program with the arguments; its exit status, -1 when it did not
// end within the limit (it is then killed), -2 when it could not start.
inline int RunMarvoli(std::vector<std::string> args, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const pid_t pid = StartMarvoli(std::move(args));
  return pid ? WaitMarvoli(pid, limit) : -2;
}

}  // namespace testing_support
