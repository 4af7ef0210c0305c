/*
 * Checks how the paths of captured logs are built. ForumLogBase turns a service's settings into a
 * base path, and the file functions append their suffixes to that base, with a numbered suffix for
 * each room or library. SetUp stores the log folder before each fixture test, since the bases
 * begin with it. The paths are only compared as text; no log is written.
 */
#include "engine/captured_logs.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

class CapturedLogs : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "LogFileFolder", "/logs/");
  }
  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
};

TEST(LogSuffixes, RoomsAndLibrariesAcrossTheDigitBoundaries) {
  struct Row { int n; const char* mes; const char* lib; };
  // The second sign encodes 1 to 9 and then A for 10; from 11 on the first sign changes and
  // counting restarts, so 11 gives ~1 and 20 gives ~A. Numbers outside 1 to 20 throw.
  const Row rows[] = {{1, "_1", "#1"}, {9, "_9", "#9"}, {10, "_A", "#A"},
                      {11, "~1", "$1"}, {19, "~9", "$9"}, {20, "~A", "$A"}};
  for (const Row& r : rows) {
    EXPECT_EQ(engine::MesLogSuffix(r.n), r.mes) << r.n;
    EXPECT_EQ(engine::LibLogSuffix(r.n), r.lib) << r.n;
  }
  EXPECT_THROW(engine::MesLogSuffix(0), std::out_of_range);
  EXPECT_THROW(engine::LibLogSuffix(21), std::out_of_range);
}

TEST_F(CapturedLogs, ForumFolderKeyDecidesTheSubfolder) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("F", "Kind", "Forum");
  ini.WriteString("F", "LogBase", "FPC");
  // A missing Folder counts as "yes": the base name then serves as both subfolder and file name.
  EXPECT_EQ(engine::ForumLogBase(ini, "F"), "/logs/FPC/FPC");  // Folder missing
  ini.WriteString("F", "Folder", "yes");
  EXPECT_EQ(engine::ForumLogBase(ini, "F"), "/logs/FPC/FPC");
  ini.WriteString("F", "Folder", "no");
  EXPECT_EQ(engine::ForumLogBase(ini, "F"), "/logs/FPC");
  // Compared exactly: only "yes" means a folder of its own.
  ini.WriteString("F", "Folder", "YES");
  // This overload opens the settings itself and sees the value just written through ini.
  EXPECT_EQ(engine::ForumLogBase("F"), "/logs/FPC");
}

TEST_F(CapturedLogs, PatioFilesLieInThePatioFolder) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("P", "Kind", "Patio");
  ini.WriteString("P", "LogFile", "ABC");
  ini.WriteString("P", "LogBase", "XYZ");  // not a PATIO key: ignored
  // Kind selects the key: a Patio takes its name from LogFile and lies in the fixed PATIO folder.
  const std::string b = engine::ForumLogBase(ini, "P");
  EXPECT_EQ(b, "/logs/PATIO/ABC");
  EXPECT_EQ(engine::MesMenuFile(b), "/logs/PATIO/ABC_");
  // The session's "ForumLogBase" answer is always the forum form.
  EXPECT_EQ(engine::ForumFormLogBase(ini, "P"), "/logs/XYZ/XYZ");
}

TEST_F(CapturedLogs, FileNamesOfOneForum) {
  const std::string b = "/logs/FPC/FPC";
  EXPECT_EQ(engine::TopNewsFile(b), "/logs/FPC/FPC_.$$$");
  EXPECT_EQ(engine::MesMenuFile(b), "/logs/FPC/FPC_");
  EXPECT_EQ(engine::LibMenuFile(b), "/logs/FPC/FPC#");
  EXPECT_EQ(engine::MesLogFile(b, 11), "/logs/FPC/FPC~1");
  EXPECT_EQ(engine::LibLogFile(b, 20), "/logs/FPC/FPC$A");
  platform::ProfileFile ini = platform::OpenSettings();
  EXPECT_EQ(engine::MyForumFile(ini, "ABC01234"), "/logs/ABC01234.mfm");
}

TEST_F(CapturedLogs, NamePartsThatWouldLeaveTheLogFolderAreRefused) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("F", "Kind", "Forum");
  ini.WriteString("P", "Kind", "Patio");
  for (const char* bad : {"..", ".", "../x", "a/b"}) {
    // Each kind is given the bad name in the key it reads, so both branches of ForumLogBase have
    // to refuse it.
    ini.WriteString("F", "LogBase", bad);
    ini.WriteString("P", "LogFile", bad);
    EXPECT_THROW(engine::ForumLogBase(ini, "F"), platform::Error) << bad;
    EXPECT_THROW(engine::ForumLogBase(ini, "P"), platform::Error) << bad;
    EXPECT_THROW(engine::MyForumFile(ini, bad), platform::Error) << bad;
  }
  // A double-byte name whose trail byte is '\' is an ordinary name here.
  ini.WriteString("F", "LogBase", "ソフト"_sj);
  ini.WriteString("F", "Folder", "no");
  EXPECT_EQ(engine::ForumLogBase(ini, "F"), "/logs/"_sj + "ソフト"_sj);
}

}  // namespace
