/*
 * Starts the real program twice on one settings folder and checks that the second copy ends by
 * itself with exit code 0 while the first keeps running. Start launches a copy with this process's
 * environment, and WaitFor polls it for a limited time. The first copy must be seen running before
 * the second is started, and it is stopped at the end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_env.h"

extern char** environ;

namespace {

pid_t Start(const std::string& program) {
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
}

// The exit status, or -1 when the process is still running after the wait.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    // A process ended by a signal gives 128, so a crash cannot pass for exit code 0 or for a
    // process that is still running.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

TEST(SingleInstance, ASecondStartEndsAtOnceWithExitCodeZero) {
  testing_support::TempEnv env(nullptr, {.windows = "", .home = ""});
  const std::string& dir = env.Root();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  {
    std::ofstream ini(dir + "/Marvoli.INI", std::ios::binary);
    ini << "[Marvoli]\r\nApp=26/01/01\r\nVersion=1.17\r\nOpening=no\r\n";
  }
  const std::string program = std::string(MARVOLI_BIN_DIR) + "/bin/marvoli";
  pid_t first = Start(program);
  ASSERT_GT(first, 0);
  // The first copy keeps running with its window.
  EXPECT_EQ(WaitFor(first, std::chrono::milliseconds(1500)), -1);
  pid_t second = Start(program);
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitFor(second, std::chrono::milliseconds(5000)), 0);
  EXPECT_EQ(WaitFor(first, std::chrono::milliseconds(10)), -1);
  kill(first, SIGTERM);
  // Collects the stopped process so that it does not stay behind as a zombie.
  WaitFor(first, std::chrono::milliseconds(3000));
}

}  // namespace
