#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/single_instance.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

TEST(Clock, FixedClockAndFormats) {
  testing_support::TempEnv env("2026-12-21T09:05:03");
  platform::DateTime now = platform::Now();
  EXPECT_EQ(platform::FormatDate(now), "26/12/21");
  EXPECT_EQ(platform::FormatTime(now), "09:05:03");
  EXPECT_EQ(platform::DayOfWeek(platform::Today()), 1);  // a Monday
  // Adding to Today() counts whole days: 21 December plus 11 would be the 32nd, which carries over
  // to 1 January 2027.
  EXPECT_EQ(platform::FormatDate(platform::Today() + 11), "27/01/01");
}

TEST(Clock, DatesReadIntoTheCenturyWindow) {
  testing_support::TempEnv env("2026-12-21T09:30:00");
  // With the clock in 2026, two-digit years fall between 1946 and 2045, so 45 is read as 2045 and
  // 46 as 1946. Four digits are taken as written. 2000 had a 29 February; 2001, among the bad
  // texts below, had none.
  struct Case {
    const char* text;
    int year, month, day;
  } cases[] = {{"88/12/31", 1988, 12, 31}, {"45/01/01", 2045, 1, 1}, {"46/01/01", 1946, 1, 1},
               {"26/12/21", 2026, 12, 21}, {"2050/2/28", 2050, 2, 28}, {" 00/02/29", 2000, 2, 29}};
  for (const Case& c : cases) {
    platform::DateTime d = platform::FromDaySerial(platform::StrToDate(c.text));
    EXPECT_EQ(d.year, c.year) << c.text;
    EXPECT_EQ(d.month, c.month) << c.text;
    EXPECT_EQ(d.day, c.day) << c.text;
  }
  for (const char* bad : {"", "88/13/01", "01/02/29", "88-12-31", "88/12", "a/b/c", "88/12/31/1"}) {
    EXPECT_THROW(platform::StrToDate(bad), platform::ConvertError) << bad;
  }
}

TEST(Clock, StrictIntegers) {
  EXPECT_EQ(platform::StrToInt("-3"), -3);
  EXPECT_EQ(platform::StrToInt(" 42 "), 42);
  EXPECT_EQ(platform::StrToInt("$1F"), 31);
  EXPECT_EQ(platform::StrToInt("0x10"), 16);
  // The last entry does not fit a 32-bit int and must be refused, not wrapped.
  for (const char* bad : {"", "-", "1a", "abc", "99999999999"}) {
    try {
      platform::StrToInt(bad);
      ADD_FAILURE() << bad;
    } catch (const platform::ConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'"_sj + bad + "' は正しい整数値ではありません"_sj);
    }
  }
}

TEST(Files, FoldersComeFromTheEnvironmentAndAreCreated) {
  testing_support::TempEnv env;
  setenv("MARVOLI_HOME", (env.Root() + "/new/program").c_str(), 1);
  // The call itself creates the missing folders, so it has to come before the checks on the
  // directory.
  EXPECT_EQ(platform::ProgramFile("CMD"), env.Root() + "/new/program/MARVOLI.CMD");
  EXPECT_TRUE(std::filesystem::is_directory(env.Root() + "/new/program"));
  auto perms = std::filesystem::status(env.Root() + "/new/program").permissions();
  // Masked with perms::all so that only the rwx bits count, not a set-group bit the folder may
  // inherit.
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST(Files, ExistingNamesResolveIgnoringCaseNewOnesAsWritten) {
  testing_support::TempEnv env;
  std::string folder = env.Home() + "ログ"_sj + "/";
  ASSERT_TRUE(platform::ForceDirectories(folder));
  // The folder is a real UTF-8 folder for the rest of the system.
  EXPECT_TRUE(std::filesystem::is_directory(env.Home() + platform::Cp932ToUtf8("ログ"_sj)));
  ASSERT_TRUE(platform::WriteFileAtomic(folder + "Sign1.TXT", "x"));
  EXPECT_TRUE(platform::FileExists(folder + "SIGN1.TXT"));
  EXPECT_EQ(platform::ReadFileBytes(folder + "sign1.txt").value_or(""), "x");
  // The old name is looked up ignoring case; the new one does not exist yet and is kept as
  // written.
  ASSERT_TRUE(platform::RenameFile(folder + "SIGN1.txt", folder + "Other.TXT"));
  EXPECT_TRUE(platform::FileExists(folder + "other.txt"));
  EXPECT_TRUE(platform::DeleteFile(folder + "OTHER.TXT"));
  EXPECT_FALSE(platform::FileExists(folder + "Other.TXT"));
  ASSERT_TRUE(platform::AppendFileBytes(folder + "New.LOG", "a\r\n"));
  EXPECT_TRUE(std::filesystem::exists(env.Home() + platform::Cp932ToUtf8("ログ/New.LOG"_sj)));
}

TEST(Files, AFolderNameFoundIgnoringCaseIsTheExactOneWhenThereIsOne) {
  testing_support::TempEnv env;
  const std::string folder = env.Home();
  // Two names that only differ in case (a write would resolve the second to the first).
  for (const char* name : {"Sign1.TXT", "SIGN1.txt"}) std::ofstream(platform::SysPath(folder + name)) << "x";
  const platform::FolderNames names(folder);
  EXPECT_EQ(names.Find("SIGN1.txt"), "SIGN1.txt");
  EXPECT_EQ(names.Find("Sign1.TXT"), "Sign1.TXT");
  const std::optional<std::string> folded = names.Find("sign1.txt");
  ASSERT_TRUE(folded);
  EXPECT_TRUE(platform::EqualsIgnoreCase(*folded, "sign1.txt"));
  EXPECT_EQ(names.Find("sign2.txt"), std::nullopt);
  EXPECT_EQ(platform::ResolvePath(folder + "sign1.txt"), folder + *folded);
}

namespace {

// The descriptors this process holds on files under folder, and how many of
// them name a file no longer there.
struct Held {
  int all = 0, gone = 0;
};
Held HeldUnder(const std::string& folder) {
  Held held;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string to = std::filesystem::read_symlink(fd.path(), ec).string();
    if (ec || to.rfind(folder + "/", 0) != 0) continue;
    ++held.all;
    if (to.size() > 10 && to.substr(to.size() - 10) == " (deleted)") ++held.gone;
  }
  return held;
}
// The same once the replaced files had time to be let go.
Held SettledUnder(const std::string& folder) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  Held held = HeldUnder(folder);
  while (held.all > 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    held = HeldUnder(folder);
  }
  return held;
}

}  // namespace

TEST(Files, AReplacedFileIsLetGoOnceTheReplaceSettles) {
  testing_support::TempEnv env;
  const std::string folder = env.Root();
  const std::string text(64 * 1024, 'x');
  platform::ProfileFile ini(folder + "/Settings.INI");
  const std::pair<const char*, std::function<void(int)>> writers[] = {
      {"whole file", [&](int i) { ASSERT_TRUE(platform::WriteFileAtomic(folder + "/Plain.TXT", text + std::to_string(i))); }},
      {"settings file", [&](int i) { ini.WriteString("S", "k", text + std::to_string(i)); }},
  };
  for (const auto& [what, write] : writers) {
    // More in a row than wait to be let go.
    for (int i = 0; i < 50; ++i) write(i);
    Held held = SettledUnder(folder);
    EXPECT_EQ(held.all, 0) << what << ": " << held.gone << " of them replaced files";
    // A forked child lets go of what it replaces on its own.
    pid_t child = fork();
    if (child == 0) {
      for (int i = 0; i < 20; ++i) write(100 + i);
      _exit(SettledUnder(folder).all);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << " in a child";
  }
  // A replace that fails holds nothing either.
  ASSERT_TRUE(platform::ForceDirectories(folder + "/Blocked.TXT/inside"));
  EXPECT_FALSE(platform::WriteFileAtomic(folder + "/Blocked.TXT", text));
  EXPECT_EQ(HeldUnder(folder).all, 0);
  EXPECT_TRUE(platform::DirectoryExists(folder + "/Blocked.TXT/inside"));
}

TEST(Files, LinesAndPathPieces) {
  EXPECT_EQ(platform::SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A break ends a line and does not open another, so "a" and two CRLFs make two lines. JoinLines
  // ends each line with CRLF and so gives the same text back.
  EXPECT_EQ(platform::SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(platform::SplitLines("").empty());
  EXPECT_EQ(platform::JoinLines({"a", ""}), "a\r\n\r\n");
  EXPECT_EQ(platform::ExtractFileName("/a/b.c/d.TXT"), "d.TXT");
  EXPECT_EQ(platform::ExtractFilePath("/a/b.c/d"), "/a/b.c/");
  EXPECT_EQ(platform::ExtractFileExt("/a/b.c/d"), "");
  EXPECT_EQ(platform::ChangeFileExt("/a/b.c/d.txt", ".BAK"), "/a/b.c/d.BAK");
  EXPECT_EQ(platform::WithSlash("/x"), "/x/");
}

TEST(Files, TheDdeFolderMustBeOurOwnRealFolder) {
  testing_support::TempEnv env;
  std::string real = env.Root() + "/real";
  std::filesystem::create_directories(real);
  ::chmod(real.c_str(), 0755);
  // DdeDir narrows the mode itself: 0755 before the call, owner only after it.
  setenv("MARVOLI_DDE_DIR", real.c_str(), 1);
  EXPECT_EQ(platform::DdeDir(), real + "/");
  EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // A link planted where the folder should be is refused, not followed.
  std::string link = env.Root() + "/link";
  std::filesystem::create_directory_symlink(real, link);
  setenv("MARVOLI_DDE_DIR", link.c_str(), 1);
  EXPECT_THROW(platform::DdeDir(), platform::Error);
  EXPECT_THROW(platform::AcquireSingleInstance(), platform::Error);
  // So is a folder of another user (only root can make one here).
  std::string other = env.Root() + "/other";
  std::filesystem::create_directories(other);
  if (::chown(other.c_str(), 65534, 65534) == 0) {
    setenv("MARVOLI_DDE_DIR", other.c_str(), 1);
    EXPECT_THROW(platform::DdeDir(), platform::Error);
  }
  // setenv acts on the whole process, so the variable must not be left on a refused folder.
  setenv("MARVOLI_DDE_DIR", (env.Root() + "/dde").c_str(), 1);
}
