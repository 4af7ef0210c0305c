/*
 * Starts real child programs through RunProgram and checks what reaches them and which code comes
 * back when they cannot start. The message functions are tested with a recorder that collects
 * texts and supplies answers, so no box waits for a user.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

// Waits for a file a child writes.
std::string WaitForFile(const std::string& path) {
  // Gives up after 200 tries of 20 ms, about 4 seconds. The file counts as finished only once it
  // ends in a newline, so a half-written one is not returned.
  for (int i = 0; i < 200; ++i) {
    if (auto b = platform::ReadFileBytes(path); b && !b->empty() && b->back() == '\n') return *b;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "<none>";
}

}  // namespace

TEST(Launcher, ArgumentsReachTheChildWholeAndNoShellRunsThem) {
  testing_support::TempEnv env;
  std::string script = env.Root() + "/echo.sh";
  // Writes the argument count, each argument, the show mode and the working folder, each closed by
  // "|". The newline comes last, as the mark WaitForFile looks for.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" \"$MARVOLI_SHOW\" \"$PWD\" > \"" << env.Root()
                        << "/out\"\necho >> \"" << env.Root() << "/out\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // A host entry with blanks, shell characters and Japanese stays one argument.
  std::string host = "ホスト 1; rm -rf $HOME"_sj;
  int rc = platform::RunProgram(script, {host}, env.Root(), platform::ShowCommand::Minimized);
  EXPECT_GT(rc, 32);
  EXPECT_EQ(WaitForFile(env.Root() + "/out"), "1|" + platform::Cp932ToUtf8(host) + "|minimized|" + env.Root() + "|\n");
}

TEST(Launcher, WhatCannotBeStartedReportsTheShellsCodes) {
  testing_support::TempEnv env;
  EXPECT_LE(platform::RunProgram("", {}, "", platform::ShowCommand::Normal), 32);
  EXPECT_EQ(platform::RunProgram(env.Root() + "/missing", {}, "", platform::ShowCommand::Normal),
            platform::kRunFileNotFound);
  EXPECT_EQ(platform::RunProgram("/bin/true", {}, env.Root() + "/no-such-folder", platform::ShowCommand::Normal),
            platform::kRunPathNotFound);
}

TEST(Messages, GuardShowsTheErrorAndStopsTheHandler) {
  platform::ScopedMessageRecorder rec;
  bool after = false;
  EXPECT_FALSE(platform::Guarded([&] {
    throw platform::ConvertError("'x' は正しい整数値ではありません"_sj);
    after = true;
  }));
  EXPECT_FALSE(after);
  ASSERT_EQ(rec.Texts("error").size(), 1u);
  EXPECT_EQ(rec.Texts("error")[0], "'x' は正しい整数値ではありません"_sj);
  // The queued No serves the first Confirm only; with no answer left, the second one gets yes.
  rec.answers = {platform::MsgAnswer::No};
  EXPECT_FALSE(platform::Confirm("?"));
  EXPECT_TRUE(platform::Confirm("?"));
  platform::ShowHelp("FirstUse");
  EXPECT_EQ(rec.Texts("help"), std::vector<std::string>{"FirstUse"});
}
