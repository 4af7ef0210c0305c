#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/pad_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tests/support/temp_env.h"

namespace {

class PadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "UploadFileFolder", env.Home());
    ini.WriteString("Marvoli", "PADFile", "PAD.TXT");
  }
  std::string Pad() const { return env.Home() + "PAD.TXT"; }
  std::string Bytes() const { return platform::ReadFileBytes(Pad()).value_or("<none>"); }
  testing_support::TempEnv env;
};

TEST_F(PadFile, AppendsOnALineOfItsOwnWhateverTheFileEndsWith) {
  struct Case {
    const char* before;  // nullptr: no file yet
    const char* after;
  } cases[] = {
      {nullptr, "*Mail\r\n/POST\r\n"},
      {"", "*Mail\r\n/POST\r\n"},
      {"*GO X\r\n", "*GO X\r\n*Mail\r\n/POST\r\n"},
      {"*GO X", "*GO X\r\n*Mail\r\n/POST\r\n"},
      {"*GO X\n", "*GO X\n*Mail\r\n/POST\r\n"},
      {"*GO X\r\n\x1A", "*GO X\r\n*Mail\r\n/POST\r\n"},
      {"*GO X\x1A", "*GO X\r\n*Mail\r\n/POST\r\n"},
  };
  for (const Case& c : cases) {
    platform::DeleteFile(Pad());
    if (c.before) {
      ASSERT_TRUE(platform::WriteFileAtomic(Pad(), c.before));
    }
    EXPECT_EQ(engine::AppendPadBlock({"*Mail", "/POST"}), engine::PadAppend::Written);
    EXPECT_EQ(Bytes(), c.after) << (c.before ? c.before : "(none)");
  }
}

TEST_F(PadFile, FindsTheFileIgnoringCaseAndRefusesWhatCannotBeOpened) {
  ASSERT_TRUE(platform::WriteFileAtomic(env.Home() + "pad.txt", "A\r\n"));
  EXPECT_EQ(engine::AppendPadBlock({"B"}), engine::PadAppend::Written);
  EXPECT_EQ(platform::ReadFileBytes(env.Home() + "pad.txt").value(), "A\r\nB\r\n");

  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("Marvoli", "UploadFileFolder", env.Home() + "missing/");
  EXPECT_EQ(engine::AppendPadBlock({"B"}), engine::PadAppend::CannotOpen);
  ini.WriteString("Marvoli", "PADFile", "");
  ini.WriteString("Marvoli", "UploadFileFolder", env.Home());
  EXPECT_EQ(engine::AppendPadBlock({"B"}), engine::PadAppend::CannotOpen);  // the folder itself
  std::filesystem::create_directory(env.Home() + "dir.txt");
  ini.WriteString("Marvoli", "PADFile", "dir.txt");
  EXPECT_EQ(engine::AppendPadBlock({"B"}), engine::PadAppend::CannotOpen);
}

TEST_F(PadFile, AFailedWriteLeavesTheFileAsItWas) {
  // A file-size limit lets a child write only part of the block.
  for (const char* before : {"*GO X\r\n", "*GO X\r\n\x1A"}) {
    ASSERT_TRUE(platform::WriteFileAtomic(Pad(), before));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim {20, 20};
      setrlimit(RLIMIT_FSIZE, &lim);
      try {
        engine::AppendPadBlock({"*Mail", std::string(100, 'x'), "/POST"});
      } catch (const platform::WriteError&) {
        _exit(0);
      }
      _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure is reported";
    EXPECT_EQ(Bytes(), before);
  }
}

}  // namespace
