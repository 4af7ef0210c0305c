#include <gtest/gtest.h>
#include <fcntl.h>
#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/replace_counter.h"
#include "tests/support/temp_env.h"

using platform::ProfileFile;

namespace {

// Reads the bytes on disk without going through the object's own reader, so a test can tell what a
// write left there from what the object answers. The "<missing>" text keeps an absent file apart
// from an empty one.
std::string Contents(const ProfileFile& ini) { return platform::ReadFileBytes(ini.Path()).value_or("<missing>"); }

// A failed ASSERT in a helper returns from the helper only: the test is marked as failed, but the
// caller runs on.
void Put(const std::string& path, const std::string& bytes) { ASSERT_TRUE(platform::WriteFileAtomic(path, bytes)); }

}  // namespace

// Nothing is written here, so each read has to hand back the caller's own default, and listing a
// section that does not exist gives an empty list, not an error.
TEST(Profile, MissingFileGivesDefaultsAndBareNameLivesInWindowsDir) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  EXPECT_EQ(ini.Path(), env.Windows() + "Marvoli.INI");
  EXPECT_EQ(ini.ReadString("Marvoli", "App", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("Marvoli", "Width", 500), 500);
  EXPECT_TRUE(ini.ReadBool("Marvoli", "LIBEXPL", true));
  EXPECT_TRUE(ini.ReadSection("Marvoli").empty());
}

TEST(Profile, NamesIgnoreCaseValuesKeepTheirs) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("Marvoli", "LOGFileFolder", "/logs/");
  EXPECT_EQ(ini.ReadString("marvoli", "LogFileFolder", ""), "/logs/");
  ini.WriteString("MARVOLI", "logfilefolder", "/other/");
  // One key: the spelling of the first writer stays, the value is replaced.
  EXPECT_EQ(Contents(ini), "[Marvoli]\r\nLOGFileFolder=/other/\r\n");
  ini.WriteString("Marvoli", "Flag", "YES");
  // Only names fold case. The value comes back as "YES", so code that compares values has to allow
  // for the spelling in the file.
  EXPECT_NE(ini.ReadString("Marvoli", "Flag", ""), "yes");
}

TEST(Profile, ValueRulesOnReading) {
  testing_support::TempEnv env;
  std::string path = env.Windows() + "Marvoli.INI";
  std::string big(300, 'x');
  Put(path,
      "[S]\r\n"
      "Hex=0x10\r\nHexUpper=0X1f\r\nText=abc\r\nNeg=-5\r\nEmpty=\r\n"
      "Quoted=\"a b\"\r\nSingle='x'\r\nHalf=\"abc\r\nInner=a\"b\"\r\n"
      "Spaced =  v  \r\nBig=" + big + "\r\n; comment\r\n");
  ProfileFile ini(path);
  // The 0x prefix is taken in either case: 0x10 is 16 and 0X1f is 31. Text that is no number, and
  // an empty value, give the default, although the key is present.
  EXPECT_EQ(ini.ReadInteger("S", "Hex", 0), 16);
  EXPECT_EQ(ini.ReadInteger("S", "HexUpper", 0), 31);
  EXPECT_EQ(ini.ReadInteger("S", "Text", 7), 7);
  EXPECT_EQ(ini.ReadInteger("S", "Neg", 0), -5);
  EXPECT_EQ(ini.ReadInteger("S", "Empty", 3), 3);
  EXPECT_EQ(ini.ReadString("S", "Empty", "dflt"), "");  // present, so no default
  EXPECT_EQ(ini.ReadString("S", "Quoted", ""), "a b");
  EXPECT_EQ(ini.ReadString("S", "Single", ""), "x");
  // One enclosing pair of equal quotes is stripped, double or single. A quote at one end only is
  // part of the value, so Half keeps its opening quote and Inner keeps both of its quotes.
  EXPECT_EQ(ini.ReadString("S", "Half", ""), "\"abc");
  EXPECT_EQ(ini.ReadString("S", "Inner", ""), "a\"b\"");
  EXPECT_EQ(ini.ReadString("S", "Spaced", ""), "v");
  // The line holds 300 characters, and the reader returns the first 255.
  EXPECT_EQ(ini.ReadString("S", "Big", ""), big.substr(0, 255));
  // Eleven keys, from Hex to Big. The comment line is not listed as a key, and the empty one
  // counts.
  EXPECT_EQ(ini.ReadSection("S").size(), 11u);
}

TEST(Profile, LongNamesAreCutTo127Bytes) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  std::string longName(130, 'k');
  ini.WriteString("S", longName, "v");
  // The name asked for is cut as well: 127 k's and "zzz" make 130 bytes, and their first 127 are
  // the stored name. Names that differ only after byte 127 are therefore one key.
  EXPECT_EQ(ini.ReadString("S", longName.substr(0, 127) + "zzz", ""), "v");
  EXPECT_EQ(ini.ReadSection("S"), std::vector<std::string>{longName.substr(0, 127)});
}

TEST(Profile, SectionsInFileOrderAndErase) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("A", "k2", "1");
  ini.WriteString("B", "x", "1");
  ini.WriteString("A", "k1", "2");
  // Keys come in the order they were added, not sorted: k2 was written before k1, and k1 joined
  // section A although B already followed it in the file.
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"k2", "k1"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
  ini.EraseSection("a");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ini.ReadString("B", "x", ""), "1");
  EXPECT_EQ(Contents(ini), "[B]\r\nx=1\r\n");
}

TEST(Profile, DoubleByteNamesAndValuesRoundTrip) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  // 0x5C and 0x5D as trail bytes must not be taken for '\' or ']'.
  std::string section = "ソフト"_sj;
  std::string value = "表示ソ"_sj;
  ini.WriteString(section, "Service", value);
  // A new object has to find the section again from the file's bytes, where the first character of
  // its name is 0x83 0x5C.
  EXPECT_EQ(ProfileFile("Marvoli.INI").ReadString(section, "service", ""), value);
}

TEST(Profile, UnwritableNamesAndValuesAreRefusedWithoutDamage) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "k", "v");
  std::string before = Contents(ini);
  // Each of these would read back as something else: a ']' ends the header early, an '=' ends the
  // key early, a line break starts a new line, and an empty key has no name to find it by.
  struct Case {
    std::string section, key, value;
  } cases[] = {{"a]b", "k", "v"}, {"S", "a=b", "v"}, {"S", "k", "line\r\nnext"}, {"S\n", "k", "v"}, {"S", "", "v"}};
  for (const Case& c : cases) {
    try {
      ini.WriteString(c.section, c.key, c.value);
      ADD_FAILURE() << "written: " << c.section << " " << c.key;
    } catch (const platform::WriteError& e) {
      // The message names the full path, so the user can see which file refused the write.
      EXPECT_EQ(std::string(e.what()), ini.Path() + " に書き込めません"_sj);
    }
  }
  EXPECT_EQ(Contents(ini), before);
}

TEST(Profile, WriteToAnUnwritableFolderRaisesTheWriteError) {
  testing_support::TempEnv env;
  ProfileFile ini("/nonexistent-folder/x.INI");
  // Making the object for a path in a folder that does not exist does not throw. The error comes
  // with the first write.
  EXPECT_THROW(ini.WriteString("S", "k", "v"), platform::WriteError);
}

TEST(Profile, NewFileIsPrivateAndARewriteKeepsItsMode) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("IDList", "Count", "0");
  struct stat st;
  ASSERT_EQ(::stat(ini.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Modes the umask would cut from a new file are kept whole.
  const mode_t mask = ::umask(027);
  int n = 1;
  for (mode_t mode : {0640, 0666, 0604, 0400}) {
    ::chmod(ini.Path().c_str(), mode);
    ini.WriteInteger("IDList", "Count", n++);
    ASSERT_EQ(::stat(ini.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode);
  }
  ::umask(mask);
}

TEST(Profile, TwoObjectsOnOneFileSeeEachOthersWrites) {
  testing_support::TempEnv env;
  ProfileFile a = platform::OpenSettings();
  ProfileFile b = platform::OpenSettings();
  EXPECT_EQ(b.ReadString("S", "k", "none"), "none");
  // Every write by one object is followed at once by a read through the other, so a copy kept from
  // the round before would show as i - 1.
  for (int i = 0; i < 50; ++i) {
    a.WriteInteger("S", "k", i);
    ASSERT_EQ(b.ReadInteger("S", "k", -1), i);
  }
  // An edit from outside the program is seen at the next read too.
  Put(a.Path(), "[S]\r\nk=outside\r\n");
  EXPECT_EQ(b.ReadString("S", "k", ""), "outside");
  // Other lines of the file survive a write.
  Put(a.Path(), "; my notes\r\n[S]\r\nk=1\r\n\r\n[T]\r\nz=2\r\n");
  b.WriteString("S", "new", "3");
  // The new key goes after the section's last key and before the blank line, so the gap ahead of
  // [T] stays where it was and the comment at the top is untouched.
  EXPECT_EQ(Contents(b), "; my notes\r\n[S]\r\nk=1\r\nnew=3\r\n\r\n[T]\r\nz=2\r\n");
}

TEST(Profile, ARefusedWriteLeavesTheOldFileWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "k", "old");
  std::string before = Contents(ini);
  ::chmod(env.Windows().c_str(), 0500);
  // Mode 0500 lets the folder be read but no entry be made or renamed in it. The mode is put back
  // right after, before the contents are compared.
  EXPECT_THROW(ini.WriteString("S", "k", "new"), platform::WriteError);
  ::chmod(env.Windows().c_str(), 0700);
  EXPECT_EQ(Contents(ini), before);
}

TEST(Profile, AFileThatCannotBeReplacedRaisesTheWriteErrorAndStaysWhole) {
  // A folder where the file should be cannot be renamed over (works as root too).
  testing_support::TempEnv env;
  std::string path = env.Windows() + "Blocked.INI";
  // The folder inside makes the blocking one non-empty, so it can neither be renamed over by a
  // file nor be removed as an empty folder.
  ASSERT_TRUE(platform::ForceDirectories(path + "/inside"));
  ProfileFile ini(path);
  EXPECT_THROW(ini.WriteString("S", "k", "v"), platform::WriteError);
  EXPECT_TRUE(platform::DirectoryExists(path + "/inside"));
  // The single entry is Blocked.INI itself, so a temporary file that outlived the failed rename
  // would make it two.
  EXPECT_TRUE(platform::ListFolder(env.Windows()).size() == 1u) << "no temporary file left behind";
}

TEST(Profile, AProcessKilledWhileWritingNeverLeavesATornFile) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  std::string big(200, 'v');
  // Two hundred keys of 200 bytes make a file of about 41 KB, large enough for a kill to land in
  // the middle of a write.
  for (int i = 0; i < 200; ++i) ini.WriteString("S", "k" + std::to_string(i), big);
  std::string whole = Contents(ini);
  for (int round = 0; round < 5; ++round) {
    pid_t child = fork();
    if (child == 0) {
      ProfileFile writer = platform::OpenSettings();
      // The child stores values that are there already, so the old text and the new one are the
      // same bytes and one comparison covers both outcomes. The loop has no end of its own; the
      // kill stops it.
      for (int n = 0;; ++n) writer.WriteString("S", "k" + std::to_string(n % 200), big);
    }
    // The wait grows from 20 to 48 ms over the five rounds, so the kill hits the child at
    // different points of its work.
    usleep(20000 + round * 7000);
    kill(child, SIGKILL);
    // Once the child is reaped it can no longer touch the file, so the comparison that follows
    // sees its final state.
    waitpid(child, nullptr, 0);
    // Whatever moment the kill hit, the file is the whole old or the whole new text.
    EXPECT_EQ(Contents(ini), whole);
  }
}

TEST(Profile, ValuesWithBlanksAtTheEndsOrEnclosingQuotesReadBackAsWritten) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  const std::string values[] = {"  lead", "trail ", "\tboth\t", " ", "\"q\"", "'x'", "\"\"", "\"half", "a\"b\"",
                                "\"", "plain", ""};
  // The index makes the key, so k0 is the value with leading blanks, k4 the quoted q and k11 the
  // empty string. The checks on the raw text below rely on this order.
  for (size_t i = 0; i < std::size(values); ++i) ini.WriteString("S", "k" + std::to_string(i), values[i]);
  // The default "<missing>" below separates a lost key from k11, whose value is really empty.
  ProfileFile fresh("Marvoli.INI");
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(fresh.ReadString("S", "k" + std::to_string(i), "<missing>"), values[i]) << i;
  // Only what the reader would change gets the extra quotes.
  std::string text = Contents(ini);
  EXPECT_NE(text.find("\r\nk0=\"  lead\"\r\n"), std::string::npos) << text;
  // The reader strips one pair of quotes, so a value that has its own pair is stored with a second
  // one around it: ""q"" reads back as "q" with its quotes.
  EXPECT_NE(text.find("\r\nk4=\"\"q\"\"\r\n"), std::string::npos) << text;
  // k7 and k8 stand as written, because a quote at one end only is not stripped and needs no
  // protection.
  EXPECT_NE(text.find("\r\nk7=\"half\r\nk8=a\"b\"\r\n"), std::string::npos) << text;
}

TEST(Profile, AValueCutOnReadingNeverSplitsADoubleByteCharacter) {
  testing_support::TempEnv env;
  std::string path = env.Windows() + "Marvoli.INI";
  std::string x254(254, 'x');
  Put(path, "[S]\r\nSplit=" + x254 + "ア"_sj + "tail\r\nWhole=" + x254 + "yア"_sj + "\r\n");
  ProfileFile ini(path);
  // The double-byte character takes bytes 255 and 256, so the limit of 255 falls between its
  // halves and the cut moves back to 254.
  EXPECT_EQ(ini.ReadString("S", "Split", ""), x254);
  // Here the y is byte 255 and the character starts after the limit, so the full 255 bytes are
  // returned.
  EXPECT_EQ(ini.ReadString("S", "Whole", ""), x254 + "y");
}

namespace {

// Another program rewrites the file in place: same inode, same size.
void RewriteInPlace(const std::string& path, const std::string& bytes) {
  // The write comes from a forked process, so the change is one this process did not make itself.
  pid_t child = fork();
  if (child == 0) {
    // Opened without O_TRUNC, so the text has to be as long as the file: a shorter one would leave
    // the old tail behind it.
    int fd = ::open(path.c_str(), O_WRONLY);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // _exit ends the child without running the parent's exit handlers or flushing its copied stdio
    // buffers. The exit code is all that tells the parent how the write went.
    _exit(ok && ::close(fd) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The modification time in nanoseconds, since whole seconds would miss the small steps the tests
// wait for. A file that cannot be examined gives -1.
long long MtimeNs(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

}  // namespace

TEST(Profile, AnotherProgramsRewriteInPlaceKeepingTheSizeIsSeenAtTheNextRead) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "k", "old");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  // A second object reads before the change too, so the last check is not just a first look at the
  // file under this name.
  EXPECT_EQ(ProfileFile("Marvoli.INI").ReadString("S", "k", ""), "old");
  long long before = MtimeNs(ini.Path());
  // A moment later, past the file system's timestamp granularity.
  for (int i = 0; i < 300 && MtimeNs(ini.Path()) == before; ++i) {
    // Up to 300 rounds of 10 ms, so the wait ends after some three seconds even if the time never
    // moves.
    usleep(10000);
    RewriteInPlace(ini.Path(), "[S]\r\nk=new\r\n");
  }
  ASSERT_NE(MtimeNs(ini.Path()), before) << "the file's time never moved";
  // Both texts are 12 bytes long, so the size cannot give the change away.
  EXPECT_EQ(Contents(ini).size(), std::string("[S]\r\nk=old\r\n").size());
  EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
  EXPECT_EQ(ProfileFile("Marvoli.INI").ReadString("S", "k", ""), "new");
}

TEST(Profile, ARewriteThatLeavesTheStampAsItWasIsSeenByTheNextObject) {
  // Within one tick of the file system's clock a rewrite in place can leave
  // inode, size and time as they were; here the time is put back by hand.
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "k", "old");
  EXPECT_EQ(ProfileFile("Marvoli.INI").ReadString("S", "k", ""), "old");
  struct stat st;
  ASSERT_EQ(::stat(ini.Path().c_str(), &st), 0);
  RewriteInPlace(ini.Path(), "[S]\r\nk=new\r\n");
  // The access time comes first and the modification time second, as utimensat expects. Both are
  // the values from before the rewrite.
  timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, ini.Path().c_str(), times, 0), 0);
  // Makes sure the file system kept the full nanoseconds. A rounded time would differ from the old
  // stamp and make the last check too easy.
  ASSERT_EQ(MtimeNs(ini.Path()), static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec);
  EXPECT_EQ(ProfileFile("Marvoli.INI").ReadString("S", "k", ""), "new");
}

TEST(Profile, AnUpdateWritesItsKeysInOneReplaceOrNotAtAll) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "a", "0");
  ini.WriteString("Gone", "x", "1");
  const std::string before = Contents(ini);
  {
    ProfileFile::Update update(ini);
    ini.WriteString("S", "a", "1");
    ini.WriteString("S", "b", "2");
    // The erase goes through another object on the same file and still belongs to the open update,
    // so an update covers the file and not just the object it was given.
    ProfileFile("Marvoli.INI").EraseSection("Gone");
    // Held back from the file, seen by every reader here.
    EXPECT_EQ(Contents(ini), before);
    EXPECT_EQ(ProfileFile("Marvoli.INI").ReadString("S", "a", ""), "1");
    // Another program's change in the meantime is kept.
    Put(ini.Path(), "[S]\r\na=0\r\n[T]\r\nz=9\r\n[Gone]\r\nx=1\r\n");
    EXPECT_EQ(ini.ReadString("S", "b", ""), "2");
    update.Commit();
  }
  // The changes are applied to the file as it is at the commit, not to the text from when the
  // update began: a and b are set, Gone is dropped, and the section T added from outside remains.
  EXPECT_EQ(Contents(ini), "[S]\r\na=1\r\nb=2\r\n[T]\r\nz=9\r\n");

  // Refused on the way: nothing of it reaches the file, and readers see the file again.
  const std::string committed = Contents(ini);
  try {
    ProfileFile::Update update(ini);
    ini.WriteString("S", "a", "lost");
    // The '=' in the key makes this call throw, so Commit is never reached. The update goes out of
    // scope uncommitted, and the value "lost" goes with it.
    ini.WriteString("S", "bad=key", "v");
    update.Commit();
    ADD_FAILURE() << "the bad key was written";
  } catch (const platform::WriteError&) {
  }
  EXPECT_EQ(Contents(ini), committed);
  EXPECT_EQ(ProfileFile("Marvoli.INI").ReadString("S", "a", ""), "1");
}

TEST(Profile, AnUpdateThatCannotReplaceTheFileLeavesItAsItWas) {
  testing_support::TempEnv env;
  std::string path = env.Windows() + "Blocked.INI";
  ASSERT_TRUE(platform::ForceDirectories(path + "/inside"));
  ProfileFile ini(path);
  ProfileFile::Update update(ini);
  ini.WriteString("S", "k", "v");
  EXPECT_THROW(update.Commit(), platform::WriteError);
  EXPECT_TRUE(platform::DirectoryExists(path + "/inside"));
  // The update object is still in scope here, yet the read gives the default: a failed commit
  // drops the held changes instead of showing them further.
  EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");
}

TEST(Profile, AFolderOnThePathReplacedByAnotherIsSeenAtTheNextRead) {
  testing_support::TempEnv env;
  std::string folder = env.Root() + "/outer/inner";
  ASSERT_TRUE(platform::ForceDirectories(folder));
  ProfileFile ini(folder + "/Set.INI");
  ini.WriteString("S", "k", "old");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  // Another folder takes the place of one above the file.
  ASSERT_EQ(::rename((env.Root() + "/outer").c_str(), (env.Root() + "/gone").c_str()), 0);
  ASSERT_TRUE(platform::ForceDirectories(folder));
  Put(folder + "/Set.INI", "[S]\r\nk=new\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
  ASSERT_EQ(::rename((env.Root() + "/outer").c_str(), (env.Root() + "/other").c_str()), 0);
  // This time nothing takes the folder's place, so both the old object and a new one have to fall
  // back to the default.
  EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");
  EXPECT_EQ(ProfileFile(folder + "/Set.INI").ReadString("S", "k", "none"), "none");
}

TEST(Profile, AForkedChildThatReadsTheFileTakesNothingFromTheParentsNotice) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "k", "old");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  pid_t child = fork();
  if (child == 0) {
    // The child changes the file in place, then reads it with an object of its own.
    int fd = ::open(ini.Path().c_str(), O_WRONLY);
    // The text is exactly 12 bytes, as long as the one it replaces, so it overwrites the file
    // without leaving a tail.
    bool ok = fd >= 0 && ::write(fd, "[S]\r\nk=new\r\n", 12) == 12 && ::close(fd) == 0;
    ok = ok && ProfileFile("Marvoli.INI").ReadString("S", "k", "") == "new";
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // An inotify descriptor inherited through fork shares one event queue with the parent. If the
  // child's read had emptied that queue, the parent would never hear of the change and would still
  // answer "old".
  EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
}

TEST(Profile, AChangeMadeThroughAnotherLinkToTheFileIsSeenAtTheNextRead) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "k", "old");
  ASSERT_TRUE(platform::ForceDirectories(env.Root() + "/elsewhere"));
  std::string other = env.Root() + "/elsewhere/link.INI";
  ASSERT_EQ(::link(ini.Path().c_str(), other.c_str()), 0);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  // Lets the clock move on, so the rewrite gets a new modification time. A watch on a folder
  // reports changes made under the names in that folder, not those made through a link elsewhere.
  usleep(20000);
  RewriteInPlace(other, "[S]\r\nk=new\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
}

namespace {

// After the file's folder was taken from under the watches: the file removed
// and written anew, each seen at the next read.
void ExpectDeleteAndCreateSeen(const ProfileFile& ini) {
  // The three states read differently, as "one", the default and "two", so a stale answer at any
  // step shows up.
  Put(ini.Path(), "[S]\r\nk=one\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "one");
  ASSERT_EQ(::unlink(ini.Path().c_str()), 0);
  EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");
  Put(ini.Path(), "[S]\r\nk=two\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", "none"), "two");
}

// A file in a new folder, written and read once, so its watches stand.
ProfileFile WrittenAndRead(const std::string& folder) {
  // EXPECT and not ASSERT, because a fatal check can only be used in a function that returns void,
  // and this one returns the object.
  EXPECT_TRUE(platform::ForceDirectories(folder));
  ProfileFile ini(folder + "/Set.INI");
  ini.WriteString("S", "k", "old");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  return ini;
}

// How many events the kernel queues for one inotify instance before it drops the rest. Gives -1
// where the setting cannot be read.
int MaxQueuedEvents() {
  auto text = platform::ReadFileBytes("/proc/sys/fs/inotify/max_queued_events");
  return text ? std::atoi(text->c_str()) : -1;
}

}  // namespace

TEST(Profile, AFolderOnThePathMadeAgainIsWatchedAfresh) {
  testing_support::TempEnv env;
  std::string folder = env.Root() + "/win";
  ProfileFile ini = WrittenAndRead(folder);
  // Held open (a shell standing in it, say), the old folder lives on unseen.
  int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  // rmdir takes only an empty folder, so the file has to go first.
  ASSERT_EQ(::unlink(ini.Path().c_str()), 0);
  ASSERT_EQ(::rmdir(folder.c_str()), 0);
  ASSERT_TRUE(platform::ForceDirectories(folder));
  ExpectDeleteAndCreateSeen(ini);
  ::close(held);
}

TEST(Profile, AfterLostEventsTheWatchesStandOnThePathAgain) {
  int limit = MaxQueuedEvents();
  // The loop below grows with the limit, so a very large queue would make the test too slow.
  if (limit < 0 || limit > 100000) GTEST_SKIP() << "event queue limit " << limit;
  testing_support::TempEnv env;
  std::string folder = env.Root() + "/win";
  ProfileFile ini = WrittenAndRead(folder);
  // More events than the kernel queues, then the folder's move among the lost ones.
  std::string other = folder + "/other";
  // Each round makes a file and removes it, which is at least two changes. With a limit of 16384
  // that is 8293 rounds and 16586 changes, more than the queue holds.
  for (int i = 0; i <= limit / 2 + 100; ++i) {
    ::close(::open(other.c_str(), O_WRONLY | O_CREAT, 0600));
    ::unlink(other.c_str());
  }
  ASSERT_EQ(::rename(folder.c_str(), (env.Root() + "/away").c_str()), 0);
  ASSERT_TRUE(platform::ForceDirectories(folder));
  ExpectDeleteAndCreateSeen(ini);
}

TEST(Profile, AReportedRewriteThatLeavesTheStampAsItWasIsSeenByTheSameObject) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "k", "old");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  struct stat st;
  ASSERT_EQ(::stat(ini.Path().c_str(), &st), 0);
  RewriteInPlace(ini.Path(), "[S]\r\nk=new\r\n");
  timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, ini.Path().c_str(), times, 0), 0);
  // Inode, size and modification time are all as at the last read, so only the kernel's report of
  // the write can tell this object to read again.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
}

TEST(Profile, AnotherProgramsReplaceJustAfterAWriteIsSeen) {
  // Bounded stress: the other program's rename can land between this write's
  // rename and its look at what the kernel reported. Its file is written
  // beside ours, or in another folder, so that its move in is the only
  // report it makes here.
  testing_support::TempEnv env;
  for (bool elsewhere : {false, true}) {
    SCOPED_TRACE(elsewhere ? "moved in from another folder" : "written beside it");
    ProfileFile ini = platform::OpenSettings();
    ini.WriteString("S", "k", "mine");
    pid_t child = fork();
    if (child == 0) {
      const std::string theirs = env.Home() + "theirs.ini";
      for (;;) {
        if (!elsewhere) {
          platform::WriteFileAtomic(ini.Path(), "[S]\r\nk=theirs\r\n");
        } else if (platform::WriteFileAtomic(theirs, "[S]\r\nk=theirs\r\n")) {
          (void)::rename(theirs.c_str(), ini.Path().c_str());
        }
      }
    }
    int stale = 0, rounds = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (; rounds < 400 && std::chrono::steady_clock::now() < until; ++rounds) {
      ini.WriteString("S", "k", "mine");
      kill(child, SIGSTOP);
      int status = 0;
      waitpid(child, &status, WUNTRACED);
      std::string want = Contents(ini).find("k=mine") != std::string::npos ? "mine" : "theirs";
      if (ini.ReadString("S", "k", "") != want) ++stale;
      kill(child, SIGCONT);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(stale, 0) << "of " << rounds << " rounds";
  }
}

TEST(Profile, AnotherProgramsRewriteInPlaceRightAfterAWriteIsSeen) {
  // The rewrite keeps the size and reaches the file while our write's events
  // are still unread: at once from this thread, then from another process
  // racing our rename and the look that follows it.
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "k", "mine");
  RewriteInPlace(ini.Path(), "[S]\r\nk=them\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "them");
  const std::string path = ini.Path();
  pid_t child = fork();
  if (child == 0) {
    for (;;) {
      int fd = ::open(path.c_str(), O_WRONLY);
      if (fd < 0) continue;
      (void)!::pwrite(fd, "[S]\r\nk=them\r\n", 13, 0);
      ::close(fd);
    }
  }
  int stale = 0, rounds = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  for (; rounds < 400 && std::chrono::steady_clock::now() < until; ++rounds) {
    ini.WriteString("S", "k", rounds % 2 ? "mine" : "ours");
    kill(child, SIGSTOP);
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    std::string text = Contents(ini);
    std::size_t at = text.find("k=");
    std::string want = at == std::string::npos ? "" : text.substr(at + 2, 4);
    if (ini.ReadString("S", "k", "") != want) ++stale;
    kill(child, SIGCONT);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(stale, 0) << "of " << rounds << " rounds";
}

TEST(Profile, AFileReachedThroughALinkIsSeenWhenTheLinkedFolderMoves) {
  testing_support::TempEnv env;
  const std::string real = env.Root() + "/real/win";
  ASSERT_TRUE(platform::ForceDirectories(real));
  ASSERT_EQ(::symlink(real.c_str(), (env.Root() + "/link").c_str()), 0);
  ProfileFile ini = WrittenAndRead(env.Root() + "/link");
  // The folder above the linked one moves: nothing on the path as spelled changes.
  ASSERT_EQ(::rename((env.Root() + "/real").c_str(), (env.Root() + "/moved").c_str()), 0);
  // The link still names the old place, where nothing is left, so the file cannot be reached until
  // the folder is made again.
  EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");
  ASSERT_TRUE(platform::ForceDirectories(real));
  ExpectDeleteAndCreateSeen(ini);

  // The file itself a link: the linked file removed and written anew.
  const std::string target = env.Root() + "/moved/win/Set.INI";
  // The file moved along with its folder and is now used as the target of a link of its own.
  Put(target, "[S]\r\nk=three\r\n");
  ASSERT_EQ(::symlink(target.c_str(), (env.Root() + "/Linked.INI").c_str()), 0);
  ProfileFile linked(env.Root() + "/Linked.INI");
  EXPECT_EQ(linked.ReadString("S", "k", ""), "three");
  ASSERT_EQ(::unlink(target.c_str()), 0);
  EXPECT_EQ(linked.ReadString("S", "k", "none"), "none");
  Put(target, "[S]\r\nk=four\r\n");
  EXPECT_EQ(linked.ReadString("S", "k", "none"), "four");
}

TEST(Profile, ALongRunOfListRewritesKeepsItsMemoryBounded) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("Marvoli", "App", "1");
  auto rewrite = [&](int times) {
    for (int n = 0; n < times; ++n) {
      ProfileFile::Update update(ini);
      ini.EraseSection("List");
      ini.WriteInteger("List", "Count", 100);
      for (int i = 0; i < 100; ++i) ini.WriteString("List", std::to_string(i), "name" + std::to_string(i));
      update.Commit();
    }
  };
  // A first run lets the buffers and tables reach their working size, so that only lasting growth
  // is measured.
  rewrite(100);
  // Blocks in use, the mapped large ones included.
  auto inUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
  size_t before = inUse();
  rewrite(1000);
  // A thousand updates make 102 changes each. An allowance of 256 KiB is about 262 bytes an
  // update, so keeping even a few bytes for each change would go over it.
  EXPECT_LT(inUse(), before + 256 * 1024);
  // One hundred names and the Count key: the erase in each update keeps older lists from piling
  // up.
  EXPECT_EQ(ini.ReadSection("List").size(), 101u);
}

TEST(Profile, AFileThatCannotBeReadIsNotReplacedByAWrite) {
  // Left behind by a run as another user, say: it reads as empty, and a write
  // over it would throw away every key it holds.
  testing_support::TempEnv env;
  std::string path = env.Windows() + "Marvoli.INI";
  const std::string text = "[Marvoli]\r\nApp=24/01/01\r\n[NIFObject]\r\nCount=1\r\n0=Forum\r\n";
  Put(path, text);
  // Root reads any file whatever its mode, so the child has to become another user for the file to
  // be unreadable.
  bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // Open folders let the other user put a new file in place of the old, so a refusal can only
    // come from the file being unreadable and not from the folder.
    ASSERT_EQ(::chmod(env.Root().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(env.Windows().c_str(), 0777), 0);
  } else {
    // Write-only for its owner: the file cannot be read, though it could be written or replaced.
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  }
  pid_t child = fork();
  if (child == 0) {
    // The group is changed first, because after setuid the process no longer has the right to
    // change it. Exit code 2 means the change of user failed and 3 that the file could be read
    // after all.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
    ProfileFile ini(path);
    if (ini.ReadString("Marvoli", "App", "") != "") _exit(3);
    bool refused = false;
    try {
      ini.WriteString("Marvoli", "App", "24/12/26");
    } catch (const platform::WriteError&) {
      refused = true;
    }
    bool eraseRefused = false;
    try {
      ini.EraseSection("NIFObject");
    } catch (const platform::WriteError&) {
      eraseRefused = true;
    }
    _exit(refused && eraseRefused ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Neither the write nor the erase may have changed a byte.
  EXPECT_EQ(platform::ReadFileBytes(path).value_or(""), text);
}

TEST(Profile, AFileSpelledOtherwiseIsWatchedUnderItsOwnName) {
  // The file as copied from elsewhere, its name in capitals.
  testing_support::TempEnv env;
  std::string real = env.Windows() + "MARVOLI.INI";
  Put(real, "[S]\r\nk=old\r\n");
  ProfileFile ini = platform::OpenSettings();
  // The object asks for Marvoli.INI and still finds the file in capitals.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  ASSERT_TRUE(platform::ForceDirectories(env.Root() + "/elsewhere"));
  std::string other = env.Root() + "/elsewhere/link.INI";
  ASSERT_EQ(::link(real.c_str(), other.c_str()), 0);
  // No pause and no read come between the new link and the rewrite, so the file's modification
  // time may not have moved.
  RewriteInPlace(other, "[S]\r\nk=new\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
}

namespace {

// The inotify watches this process holds.
int WatchesHeld() {
  int n = 0;
  // The kernel lists each watch of an inotify descriptor as one "inotify wd:" line in that
  // descriptor's fdinfo entry.
  for (const std::string& fd : platform::ListFolder("/proc/self/fdinfo/")) {
    auto info = platform::ReadFileBytes("/proc/self/fdinfo/" + fd);
    // A descriptor may be closed between the listing and the read, so an entry without text is
    // passed over. Stepping at by one goes past the match just found.
    for (size_t at = 0; info && (at = info->find("inotify wd:", at)) != std::string::npos; ++at) ++n;
  }
  return n;
}

}  // namespace

TEST(Profile, AFileThatGainsASecondLinkHoldsNoWatches) {
  testing_support::TempEnv env;
  ProfileFile ini = WrittenAndRead(env.Root() + "/deep/er/win");
  int watching = WatchesHeld();
  // The comparison below takes four off this number, so there have to be at least that many.
  // Watches left by earlier tests may be counted too, which is why only the difference is checked.
  ASSERT_GE(watching, 4);
  ASSERT_EQ(::link(ini.Path().c_str(), (env.Root() + "/deep/Other.INI").c_str()), 0);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  // Read by its stamp from now on: the folders' watches would only pile up events.
  EXPECT_LE(WatchesHeld(), watching - 4);
}

namespace {

// Runs body in a forked child; its exit code.
template <typename Body>
int InChild(Body body) {
  pid_t child = fork();
  // The checks of a child are not reported by the parent's gtest, so body answers with a number.
  // 128 stands for a child ended by a signal, and the codes used below stay under it.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

TEST(Profile, AForkedChildWatchesTheFileOnItsOwn) {
  testing_support::TempEnv env;
  std::string other = env.Root() + "/Link.INI";
  // A first child starts watching afresh, so the numbers of the watches are
  // those of a new run, whatever the tests before left behind.
  EXPECT_EQ(InChild([&] {
              ProfileFile ini = platform::OpenSettings();
              ini.WriteString("S", "k", "old");
              if (ini.ReadString("S", "k", "") != "old") return 2;
              // Its grandchild changes the file through a new link, then reads it.
              return InChild([&] {
                // The grandchild uses the object it inherited and reads before it makes the
                // change, so its own later notice is what is tested. Codes 2 to 5 tell which step
                // of the set-up failed, and 1 means a stale read.
                if (ini.ReadString("S", "k", "") != "old") return 3;
                if (::link(ini.Path().c_str(), other.c_str()) != 0) return 4;
                int fd = ::open(other.c_str(), O_WRONLY);
                if (fd < 0 || ::write(fd, "[S]\r\nk=new\r\n", 12) != 12 || ::close(fd) != 0) return 5;
                return ini.ReadString("S", "k", "") == "new" ? 0 : 1;
              });
            }),
            0);
}

TEST(Profile, AnUpdatesCommitKeepsAKeyAnotherProgramAddedSinceTheLastRead) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "a", "0");
  ProfileFile::Update update(ini);
  ini.WriteString("S", "a", "1");
  // No read in between: the Commit itself must take the file as it now is.
  Put(ini.Path(), "[S]\r\na=0\r\nadded=yes\r\n");
  update.Commit();
  EXPECT_EQ(Contents(ini), "[S]\r\na=1\r\nadded=yes\r\n");
}

TEST(Profile, NestedUpdatesReachTheFileWithTheOutermostAndDropOnlyTheirOwnWrites) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  ini.WriteString("S", "a", "0");
  testing_support::ReplaceCounter replaces(ini.Path());
  {
    ProfileFile::Update outer(ini);
    ini.WriteString("S", "a", "outer");
    {
      ProfileFile::Update dropped(ini);
      ini.WriteString("S", "b", "dropped");
      EXPECT_EQ(ini.ReadString("S", "b", ""), "dropped");
    }
    EXPECT_EQ(ini.ReadString("S", "b", "none"), "none");
    EXPECT_EQ(ini.ReadString("S", "a", ""), "outer");
    {
      ProfileFile::Update kept(ini);
      ini.WriteString("S", "c", "kept");
      kept.Commit();
    }
    // An inner Commit leaves its writes held.
    EXPECT_EQ(Contents(ini), "[S]\r\na=0\r\n");
    outer.Commit();
  }
  EXPECT_EQ(Contents(ini), "[S]\r\na=outer\r\nc=kept\r\n");
  EXPECT_EQ(replaces.Count(), 1);

  // An outer Update that ends without Commit takes its committed inner one with it.
  {
    ProfileFile::Update outer(ini);
    ProfileFile::Update inner(ini);
    ini.WriteString("S", "d", "lost");
    inner.Commit();
  }
  EXPECT_EQ(ini.ReadString("S", "d", "none"), "none");
  EXPECT_EQ(replaces.Count(), 1);
}

TEST(Profile, AWriteJustAfterAnotherProgramMovedTheFileGoesWhereTheFileNowIs) {
  // A write goes where the last one went while nothing is reported: a move
  // from outside in between must be seen.
  struct Case {
    const char* what;
    std::string moved;  // below the root
    bool link;          // a link to it left at the file's name
  } cases[] = {{"renamed in capitals", "/windows/MARVOLI.INI", false}, {"kept elsewhere", "/dots/Marvoli.INI", true}};
  for (const Case& c : cases) {
    testing_support::TempEnv env;
    ProfileFile ini = platform::OpenSettings();
    ini.WriteString("S", "k", "1");
    ini.WriteString("S", "k", "2");
    const std::string moved = env.Root() + c.moved;
    ASSERT_TRUE(platform::ForceDirectories(platform::ExtractFilePath(moved)));
    ASSERT_EQ(::rename(ini.Path().c_str(), moved.c_str()), 0);
    if (c.link) {
      ASSERT_EQ(::symlink(moved.c_str(), ini.Path().c_str()), 0);
    }
    ini.WriteString("S", "k", "3");
    EXPECT_EQ(platform::ReadFileBytes(moved).value_or(""), "[S]\r\nk=3\r\n") << c.what;
    struct stat st;
    EXPECT_EQ(::lstat(ini.Path().c_str(), &st) == 0 && S_ISLNK(st.st_mode), c.link) << c.what;
    EXPECT_EQ(platform::ListFolder(env.Windows()).size(), 1u) << c.what;
  }
}

TEST(Profile, AWriteOfTheValueAlreadyStoredLeavesTheFileAlone) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  Put(ini.Path(), "[S]\nk=v\nSpaced = w\n");
  testing_support::ReplaceCounter replaces(ini.Path());
  ini.WriteString("S", "k", "v");
  ini.WriteString("s", "K", "v");
  EXPECT_EQ(replaces.Count(), 0);
  // Stored otherwise than a write would store it: written.
  ini.WriteString("S", "Spaced", "w");
  EXPECT_EQ(replaces.Count(), 1);
  EXPECT_EQ(Contents(ini), "[S]\r\nk=v\r\nSpaced=w\r\n");
}

TEST(Profile, SectionsNotLookedIntoKeepTheirLinesThroughAWrite) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  // LF, CR and CR LF line ends; a header after blanks; a bracket inside a value.
  Put(ini.Path(), "; top\n[A]\nx=1\r  [B]\r\ny=[2]\n\n[C]\rz=3");
  ini.WriteString("C", "w", "4");
  EXPECT_EQ(Contents(ini), "; top\r\n[A]\r\nx=1\r\n  [B]\r\ny=[2]\r\n\r\n[C]\r\nz=3\r\nw=4\r\n");
  EXPECT_EQ(ini.ReadString("B", "y", ""), "[2]");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B", "C"}));
  ini.WriteString("A", "x", "5");
  EXPECT_EQ(Contents(ini), "; top\r\n[A]\r\nx=5\r\n  [B]\r\ny=[2]\r\n\r\n[C]\r\nz=3\r\nw=4\r\n");
  EXPECT_EQ(ini.ReadKeys({"A", "C", "None"}, {"x", "w", "missing"}),
            (std::vector<std::optional<std::string>>{"5", std::nullopt, std::nullopt, std::nullopt, "4", std::nullopt,
                                                     std::nullopt, std::nullopt, std::nullopt}));
  // Sections copied whole by the last write still find their lines.
  ini.WriteString("B", "y2", "6");
  ini.EraseSection("A");
  EXPECT_EQ(Contents(ini), "; top\r\n  [B]\r\ny=[2]\r\ny2=6\r\n\r\n[C]\r\nz=3\r\nw=4\r\n");
  EXPECT_EQ(ini.ReadKeys({"B", "C"}, {"y", "z"}),
            (std::vector<std::optional<std::string>>{"[2]", std::nullopt, std::nullopt, "3"}));
}

// The first questions over many sections scan their lines instead of
// indexing them: a scan finds what the index finds.
TEST(Profile, AScanOfSectionsNotLookedIntoFindsWhatTheirIndexFinds) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  const std::vector<std::string> bodies = {
      "  \tkind = a\r\n",
      "kind=first\r\nKIND=second\r\n",
      "=nameless\r\nx=1\r\n",
      "; Kind=comment\r\nKind\r\n\r\nKind=real\r\n",
      "表=dbcs\r\nｱ=kana\r\n"_sj,
      "Akey=upper\r\n  aKEY=second\r\n",
      "\tMid dle = spaced\r\nMid=\"quoted\"\r\n",
      "",
  };
  std::string text;
  std::vector<std::string> sections;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    sections.push_back("C" + std::to_string(i));
    text += "[" + sections.back() + "]\r\n" + bodies[i];
  }
  Put(ini.Path(), text);
  // An empty name is asked apart: a line's first byte tells nothing about it.
  const std::vector<std::string> keys = {"KIND", "; Kind", "表"_sj, "ｱ"_sj, "akey", "Mid", " mid dle "};
  const std::vector<std::string> nameless = {"", "x"};
  // Both questions scan: each section is looked into at the checks after them.
  const auto scanned = ini.ReadKeys(sections, keys);
  const auto scannedNameless = ini.ReadKeys(sections, nameless);
  auto check = [&](const std::vector<std::string>& asked, const std::vector<std::optional<std::string>>& values) {
    ASSERT_EQ(values.size(), sections.size() * asked.size());
    for (std::size_t i = 0; i < sections.size(); ++i)
      for (std::size_t j = 0; j < asked.size(); ++j) {
        std::optional<std::string> indexed;
        if (ini.ValueExists(sections[i], asked[j])) indexed = ini.ReadString(sections[i], asked[j], "");
        EXPECT_EQ(values[i * asked.size() + j], indexed) << sections[i] << "." << asked[j];
      }
  };
  check(keys, scanned);
  check(nameless, scannedNameless);
  EXPECT_EQ(scannedNameless[2 * nameless.size()], "nameless");
  EXPECT_EQ(scanned[0 * keys.size() + 0], "a");
  EXPECT_EQ(scanned[4 * keys.size() + 2], "dbcs");
  EXPECT_EQ(scanned[5 * keys.size() + 4], "upper");
  EXPECT_EQ(scanned[6 * keys.size() + 6], "spaced");
}

// Lines are found eight bytes at a time: breaks at every place in a word,
// each kind of line end, and bytes that differ from CR or LF by one bit.
TEST(Profile, LinesOfEveryLengthAndLineEndAreReadAndWrittenBackAsTheyStand) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  const std::string fill = "a\x8A\x8D\x0B\x0C \x0E\x89\x8C\t=";
  const char* ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  std::vector<std::string> lines, sections;
  for (int i = 0; i < 120; ++i) {
    std::string line;
    if (i % 7 == 0) {
      sections.push_back("S" + std::to_string(i));
      line = "[" + sections.back() + "]";
    } else {
      line = "k" + std::to_string(i % 3) + "=" + fill.substr(0, (i * 5) % 11);
      line.resize(std::min<std::size_t>(line.size(), i % 19));
    }
    lines.push_back(line);
    text += line + ends[(i / 7 + i) % 3];
  }
  lines.push_back("end=1");
  text += "end=1";
  Put(ini.Path(), text);
  const auto scanned = ini.ReadKeys(sections, {"k1", "k2"});
  EXPECT_EQ(ini.ReadSections(), sections);
  ini.WriteString("New", "k", "v");
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(Contents(ini), expected + "\r\n[New]\r\nk=v\r\n");
  for (std::size_t i = 0; i < sections.size(); ++i)
    for (std::size_t j = 0; j < 2; ++j) {
      const std::string key = j ? "k2" : "k1";
      std::optional<std::string> indexed;
      if (ini.ValueExists(sections[i], key)) indexed = ini.ReadString(sections[i], key, "");
      EXPECT_EQ(scanned[i * 2 + j], indexed) << sections[i] << "." << key;
    }
}

// A list's keys, asked of its section all at once, are each folded alone.
TEST(Profile, HundredsOfKeysAskedOfOneSectionAreEachFoundAsOneLookupFindsThem) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  std::string text = "[List]\r\nCount=300\r\n";
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) {
    // Every seventh missing, the others spelt in mixed case.
    if (i % 7 != 3) text += (i % 2 ? "Item" : "ITEM") + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
    keys.push_back("item" + std::to_string(i));
  }
  Put(ini.Path(), text);
  const auto values = ini.ReadKeys({"List"}, keys);
  ASSERT_EQ(values.size(), keys.size());
  for (std::size_t j = 0; j < keys.size(); ++j) {
    std::optional<std::string> one;
    if (ini.ValueExists("List", keys[j])) one = ini.ReadString("List", keys[j], "");
    EXPECT_EQ(values[j], one) << keys[j];
    EXPECT_EQ(values[j].has_value(), j % 7 != 3) << keys[j];
  }
}

TEST(Profile, ASettingsFileThatIsALinkIsWrittenAtItsTargetAndCheckedByItsChangeTime) {
  testing_support::TempEnv env;
  ASSERT_TRUE(platform::ForceDirectories(env.Root() + "/dots"));
  const std::string target = env.Root() + "/dots/Marvoli.INI";
  const std::string link = env.Windows() + "Marvoli.INI";
  ASSERT_EQ(::symlink("../dots/Marvoli.INI", link.c_str()), 0);
  Put(target, "[S]\r\nk=old\r\n");
  // Long settled, so only the stamp tells versions apart.
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), old, 0), 0);
  ProfileFile ini = platform::OpenSettings();
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  // Another program's rewrite of the same size that puts the old time back.
  RewriteInPlace(target, "[S]\r\nk=new\r\n");
  ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), old, 0), 0);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "new");

  ini.WriteString("S", "k", "mine");
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(platform::ReadFileBytes(target).value_or(""), "[S]\r\nk=mine\r\n");
  EXPECT_EQ(ProfileFile(link).ReadString("S", "k", ""), "mine");
}

TEST(Profile, OurTemporaryFilesLeftByAKilledWriteGoWhenTheFileIsNextOpened) {
  testing_support::TempEnv env;
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dir = env.Windows();
  const std::string stale = dir + ".Marvoli.INI." + std::to_string(gone) + ".tmp-AbC123";
  const std::vector<std::string> kept = {
      dir + ".Marvoli.INI." + std::to_string(getppid()) + ".tmp-AbC123",  // a writer still running
      dir + ".Other.INI." + std::to_string(gone) + ".tmp-AbC123",          // another file's
      dir + ".tmp-AbC123",                                                  // not named after any file
      dir + ".Marvoli.INI." + std::to_string(gone) + ".tmp-AbC1234"};       // not of our making
  for (const std::string& p : kept) Put(p, "[S]\r\n");
  Put(stale, "[S]\r\n");
  ProfileFile ini = platform::OpenSettings();
  EXPECT_FALSE(platform::FileExists(stale));
  for (const std::string& p : kept) EXPECT_TRUE(platform::FileExists(p)) << p;
}

TEST(Profile, WritesThatChangeALinesLengthLeaveTheLinesAfterItReadable) {
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  // What the file should hold: sections in order, each with its keys in order.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> model = {
      {"A", {{"a1", "1"}, {"a2", "22"}}}, {"B", {{"b1", "333"}}}, {"C", {{"c1", "4"}, {"c2", "55"}}}};
  auto text = [&] {
    std::string t;
    for (const auto& [sec, keys] : model) {
      t += "[" + sec + "]\r\n";
      for (const auto& [k, v] : keys) t += k + "=" + v + "\r\n";
    }
    return t;
  };
  Put(ini.Path(), text());
  auto check = [&](const std::string& step) {
    EXPECT_EQ(Contents(ini), text()) << step;
    for (const auto& [sec, keys] : model)
      for (const auto& [k, v] : keys) EXPECT_EQ(ini.ReadString(sec, k, "<none>"), v) << step << " " << sec << "." << k;
  };
  check("read");
  struct Step {
    std::string section, key, value;
  };
  // Longer, shorter, same length, a new key: each in a section before others
  // that stay as they were, then in those.
  const std::vector<Step> steps = {{"A", "a1", "1111111"}, {"C", "c2", "x"},  {"A", "a2", ""},
                                   {"B", "b1", "999"},     {"A", "a3", "new"}, {"C", "c1", "44444"},
                                   {"B", "b1", "9"}};
  for (const Step& s : steps) {
    ini.WriteString(s.section, s.key, s.value);
    for (auto& [sec, keys] : model) {
      if (sec != s.section) continue;
      auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& kv) { return kv.first == s.key; });
      if (it == keys.end()) keys.push_back({s.key, s.value});
      else it->second = s.value;
    }
    check(s.section + "." + s.key + "=" + s.value);
  }
  // Several writes and an erase in one replace.
  {
    ProfileFile::Update update(ini);
    ini.WriteString("C", "c2", "longer value");
    ini.EraseSection("B");
    ini.WriteString("A", "a1", "");
    update.Commit();
  }
  model[2].second[1].second = "longer value";
  model.erase(model.begin() + 1);
  model[0].second[0].second = "";
  check("update");
  ini.WriteString("C", "c1", "after the erase");
  model[1].second[0].second = "after the erase";
  check("after the erase");
  // Same-length writes of an Update that ends without Commit are dropped from what readers see too.
  {
    ProfileFile::Update update(ini);
    ini.WriteString("C", "c1", "AFTER THE ERASE");
    ini.WriteString("C", "c2", "LONGER VALUE");
    EXPECT_EQ(ini.ReadString("C", "c2", ""), "LONGER VALUE");
  }
  check("dropped");
}

// A question over a few sections is kept when asked again, one over many sections at once.
static void CheckManyKeysAnswer(int count) {
  SCOPED_TRACE(count);
  testing_support::TempEnv env;
  ProfileFile ini = platform::OpenSettings();
  std::string text;
  for (int s = 0; s < count; ++s) {
    text += "[S" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 6; ++k) text += "k" + std::to_string(k) + "=v" + std::to_string(s * 10 + k) + "\r\n";
    // A second line of a key, a comment and a spaced one.
    if (s == 2) text += "K1=second\r\n; k2=comment\r\n  gone  =  \" spaced \" \r\n";
  }
  Put(ini.Path(), text);
  // Every section and a missing one, one asked twice in another case; keys likewise.
  std::vector<std::string> sections = {"S9", "New", "s3"};
  for (int s = 0; s < count; ++s) sections.push_back("S" + std::to_string(s));
  const std::vector<std::string> keys = {"k0", "k1", "K2", "k3", "k4", "k5", "k2", "gone"};
  auto check = [&](const std::string& step) {
    const auto values = ini.ReadKeys(sections, keys);
    ASSERT_EQ(values.size(), sections.size() * keys.size());
    for (std::size_t i = 0; i < sections.size(); ++i)
      for (std::size_t j = 0; j < keys.size(); ++j) {
        const bool there = ini.ValueExists(sections[i], keys[j]);
        std::optional<std::string> fresh;
        if (there) fresh = ini.ReadString(sections[i], keys[j], "");
        EXPECT_EQ(values[i * keys.size() + j], fresh) << step << ": " << sections[i] << "." << keys[j];
      }
  };
  check("first");
  check("asked again");
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"same length", [&] { ini.WriteString("s3", "K1", "xx"); }},
      {"longer", [&] { ini.WriteString("S9", "k0", "a longer value"); }},
      {"new key", [&] { ini.WriteString("S4", "gone", "back"); }},
      {"new section", [&] { ini.WriteString("new", "k2", "fresh"); }},
      {"through another object", [&] { ProfileFile("Marvoli.INI").WriteString("S0", "k5", "other"); }},
      {"erase", [&] { ini.EraseSection("S5"); }},
      {"after the erase", [&] { ini.WriteString("S6", "k3", "6"); }},
      {"another program", [&] { Put(ini.Path(), "[S3]\r\nk2=outside\r\n[S7]\r\nk0=x\r\n"); }},
      {"after the outside change", [&] { ini.WriteString("S7", "k0", "y"); }},
      {"dropped update",
       [&] {
         ProfileFile::Update update(ini);
         ini.WriteString("S7", "k0", "z");
         ini.WriteString("S8", "k1", "z");
       }},
  };
  for (const auto& [step, change] : steps) {
    change();
    check(step);
  }
}

TEST(Profile, AManyKeysAnswerAskedAgainShowsEveryChangeSinceTheFirst) {
  for (int count : {10, 70}) CheckManyKeysAnswer(count);
}

TEST(Profile, WritesSinceARevisionAreThoseOfThisProcessUntilTheFormIsReadAfresh) {
  testing_support::TempEnv env;
  ProfileFile a("J.INI"), b("J.INI");
  a.WriteString("S", "k", "1");
  const ProfileFile::Revision r = b.CurrentRevision();
  a.WriteString("S", "k", "1");  // already stored: no write
  a.WriteString("s", "K", "2");
  b.WriteString("T", "x", "y");
  using Writes = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(b.WritesSince(r), (Writes{{"s", "K"}, {"T", "x"}}));
  EXPECT_EQ(a.WritesSince(a.CurrentRevision()), Writes{});
  // Whatever reads the form afresh or takes a section away leaves no account of what changed.
  const std::vector<std::pair<const char*, std::function<void()>>> breaks = {
      {"another program", [&] { Put(a.Path(), "[S]\r\nk=outside\r\n"); }},
      {"an erased section", [&] { a.EraseSection("T"); }},
      {"an Update dropped", [&] {
         ProfileFile::Update u(a);
         a.WriteString("S", "k", "dropped");
       }},
  };
  for (const auto& [what, change] : breaks) {
    a.WriteString("T", "x", what);
    const ProfileFile::Revision before = a.CurrentRevision();
    change();
    EXPECT_EQ(b.WritesSince(before), std::nullopt) << what;
  }
  EXPECT_TRUE(ProfileFile::SameName("  Forum1 ", "FORUM1"));
  // The trail byte of a double-byte character is no letter: "ア" is 83 41, "ヂ" 83 61.
  EXPECT_FALSE(ProfileFile::SameName("ア"_sj, "ヂ"_sj));
  EXPECT_TRUE(ProfileFile::SameName("x" + "ア"_sj, "X" + "ア"_sj));
}
