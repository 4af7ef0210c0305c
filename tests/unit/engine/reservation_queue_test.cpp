/*
 * Runs the reservation queue against real files: a command file with the lines of the blocks, an
 * index file of title and line count pairs, and a second pair of the same form for parked blocks.
 * Data enters through AppendReservationBlock or files written by hand, is changed by Load,
 * DeleteReservation, Save, ParkOtherUsersJobs or MergeParkedReservations, and is then read back
 * from disk. The rule behind the checks is that the counts of the index add up to the lines of the
 * command file. The last tests make writes fail, with a folder in a file's place or a file size
 * limit, and expect the old contents to survive.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/reservation_queue.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

using engine::ReservationQueue;
using Lines = std::vector<std::string>;

namespace {

// GoogleTest builds a new fixture object for each test, so env_ and its folder do not carry over.
// The engine functions take no path and find their files in that folder, so env_ has to exist
// before the first of them is called.
class QueueTest : public ::testing::Test {
 protected:
  // A file that cannot be read becomes the one line "<missing>", so a comparison fails with a
  // readable word instead of dereferencing an empty optional.
  static Lines Read(const std::string& path) { return platform::ReadLines(path).value_or(Lines{"<missing>"}); }
  static bool Exists(const std::string& path) { return platform::FileExists(path); }

  // Three blocks: A for member a, B for nobody, C for member b.
  static void QueueABC() {
    // Each block is three lines with its closing empty line, so the index counts are 3, 3 and 3
    // and the command file has nine lines. The "$USER" line ties a block to a member; B has none
    // and stays in the queue whoever the session user is.
    engine::AppendReservationBlock("A", {"$USER a", "  \\A1", ""});
    engine::AppendReservationBlock("B", {"  \\B1", "  \\B2", ""});
    engine::AppendReservationBlock("C", {"$USER b", "  \\C1", ""});
  }

  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
};

// The count takes in the closing empty line: 3 for the first block, 2 for the second. Whole bytes
// are compared because a reading by lines would not show whether the line ends are CR LF.
TEST_F(QueueTest, AppendWritesBlockAndIndexPairInCrLf) {
  engine::AppendReservationBlock("ジョブ"_sj, {"$USER a", "  *TITLE_[x]", ""});
  engine::AppendReservationBlock("two", {"  #GO CLIP", ""});
  EXPECT_EQ(*platform::ReadFileBytes(engine::QueueCommandFile()), "$USER a\r\n  *TITLE_[x]\r\n\r\n  #GO CLIP\r\n\r\n");
  EXPECT_EQ(*platform::ReadFileBytes(engine::QueueIndexFile()), "ジョブ\r\n3\r\ntwo\r\n2\r\n"_sj);
  struct stat st;
  ASSERT_EQ(stat(engine::QueueCommandFile().c_str(), &st), 0);
  // The mask 0077 picks the permission bits of group and others: a mode of 0600 passes, while 0644
  // leaves 044 and fails.
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(QueueTest, AppendStartsOnALineOfItsOwnAndCutsLongLines) {
  // Without a line end put in first, the appended text would run on from the old last line: the
  // index would read "1Y" and the count of X would be lost.
  platform::WriteFileAtomic(engine::QueueCommandFile(), "  #X");  // hand-edited, no final line end
  platform::WriteFileAtomic(engine::QueueIndexFile(), "X\r\n1");
  // The cut falls after byte 255, between the two bytes of the last character. The whole character
  // is dropped, leaving 254 bytes, because half of one would not be valid text.
  std::string longLine = std::string(254, 'a') + "あ"_sj;  // 256 bytes, a character across the cut
  engine::AppendReservationBlock("Y", {longLine, ""});
  Lines cmd = Read(engine::QueueCommandFile());
  // The old line, the shortened one and the closing empty line. The cut part does not spill over
  // into a line of its own, which would make the count of 2 wrong.
  ASSERT_EQ(cmd.size(), 3u);
  EXPECT_EQ(cmd[0], "  #X");
  EXPECT_EQ(cmd[1], std::string(254, 'a'));
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"X", "1", "Y", "2"}));
}

// A break inside a title would shift the title and count pairs, and "x\ny" would be counted as one
// line but read back as two. Both arguments have to be checked before the first write, since
// neither file may exist afterwards.
TEST_F(QueueTest, AppendRefusesLineBreaksAndWritesNeitherFile) {
  EXPECT_THROW(engine::AppendReservationBlock("a\r\nb", {"x", ""}), platform::WriteError);
  EXPECT_THROW(engine::AppendReservationBlock("t", {"x\ny", ""}), platform::WriteError);
  EXPECT_FALSE(Exists(engine::QueueCommandFile()));
  EXPECT_FALSE(Exists(engine::QueueIndexFile()));
}

TEST_F(QueueTest, AppendKeepsThePairWhenTheIndexCannotBeWritten) {
  engine::AppendReservationBlock("A", {"  \\A", ""});
  // A folder where the index file should be: the second write fails.
  platform::DeleteFile(engine::QueueIndexFile());
  // The old index file has to be deleted first, as a folder cannot be created over it.
  std::filesystem::create_directory(engine::QueueIndexFile());
  EXPECT_THROW(engine::AppendReservationBlock("B", {"  \\B", ""}), platform::WriteError);
  // Lines of B left in the command file would belong to no title, and the counts would no longer
  // add up. After the error the file has to hold the two lines of A alone.
  EXPECT_EQ(Read(engine::QueueCommandFile()), (Lines{"  \\A", ""}));
}

TEST_F(QueueTest, LoadShowsTitlesIncludingAnOddLastOne) {
  platform::WriteLines(engine::QueueIndexFile(), {"A", "1", "B", "1", "C"});
  platform::WriteLines(engine::QueueCommandFile(), {"  \\A", "  \\B"});
  ReservationQueue q;
  q.Load();
  EXPECT_EQ(q.Rows(), (Lines{"A", "B", "C"}));
  // The counts 1 and 1 match the two command lines. The lone title C adds nothing to the sum, so
  // the pair still counts as consistent.
  EXPECT_TRUE(q.Consistent());
  // The title without a count removes no command line.
  EXPECT_TRUE(q.DeleteReservation(2));
  EXPECT_EQ(q.CommandLines(), (Lines{"  \\A", "  \\B"}));
  EXPECT_EQ(q.IndexLines(), (Lines{"A", "1", "B", "1"}));
}

// The two views differ here: the rows come from the index and are empty, while ReadQueuedCommands
// looks at the command file alone. Saving a queue without rows deletes the file instead of writing
// an empty one, and the missing value afterwards tells "no queue" from "a queue without lines".
TEST_F(QueueTest, CommandFileWithoutIndexShowsNothingAndSaveDeletesIt) {
  platform::WriteLines(engine::QueueCommandFile(), {"  \\A", ""});
  ReservationQueue q;
  q.Load();
  EXPECT_TRUE(q.Rows().empty());
  EXPECT_EQ(engine::ReadQueuedCommands(), (Lines{"  \\A", ""}));
  q.Save();
  EXPECT_FALSE(Exists(engine::QueueCommandFile()));
  EXPECT_FALSE(engine::ReadQueuedCommands().has_value());
}

TEST_F(QueueTest, DamagedPairsStopTheOperation) {
  platform::WriteLines(engine::QueueIndexFile(), {"A", "1"});
  ReservationQueue q;
  EXPECT_THROW(q.Load(), platform::Error);  // index without command file

  platform::WriteLines(engine::QueueCommandFile(), {"x"});
  platform::WriteLines(engine::ParkedIndexFile(), {"P", "1"});
  EXPECT_THROW(q.Load(), platform::Error);  // parking index without its command file
  EXPECT_TRUE(Exists(engine::ParkedIndexFile()));
  // The parked pair is checked before any of it is merged, so the failed Load leaves the queue's
  // own index as it was.
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"A", "1"}));

  platform::DeleteFile(engine::ParkedIndexFile());
  platform::WriteLines(engine::QueueIndexFile(), {"A", "one"});
  // Load accepts a count that is not a number. The conversion, and with it the error, comes when a
  // method needs the counts to find the lines of a block.
  q.Load();
  EXPECT_THROW(q.Consistent(), platform::ConvertError);
  EXPECT_THROW(q.ParkOtherUsersJobs("a"), platform::ConvertError);
}

TEST_F(QueueTest, ParkingSetsOtherMembersAsideAndMergingPutsThemLast) {
  QueueABC();
  ReservationQueue q;
  // No Load comes before this call: parking reads the queue files itself and leaves the remaining
  // rows in the object.
  q.ParkOtherUsersJobs("a");
  EXPECT_EQ(q.Rows(), (Lines{"A", "B"}));
  EXPECT_EQ(Read(engine::QueueCommandFile()), (Lines{"$USER a", "  \\A1", "", "  \\B1", "  \\B2", ""}));
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"A", "3", "B", "3"}));
  EXPECT_EQ(Read(engine::ParkedCommandFile()), (Lines{"$USER b", "  \\C1", ""}));
  EXPECT_EQ(Read(engine::ParkedIndexFile()), (Lines{"C", "3"}));

  // A job queued in the meantime goes before the parked one.
  engine::AppendReservationBlock("D", {"  \\D1", ""});
  // Load also merges: it appends the parked blocks behind the queue and deletes the parked pair,
  // so that they cannot be merged a second time.
  ReservationQueue next;
  next.Load();
  EXPECT_EQ(next.Rows(), (Lines{"A", "B", "D", "C"}));
  EXPECT_TRUE(next.Consistent());
  EXPECT_FALSE(Exists(engine::ParkedIndexFile()));
  EXPECT_FALSE(Exists(engine::ParkedCommandFile()));
  EXPECT_EQ(Read(engine::QueueCommandFile()).back(), "");
  // A has 3 lines, B 3 and D 2, together 8, so the line with index 8 is the first one of the block
  // C.
  EXPECT_EQ(Read(engine::QueueCommandFile())[8], "$USER b");
}

TEST_F(QueueTest, ParkingComparesTheUserExactly) {
  struct Case {
    std::string user;
    Lines rowsLeft;
    bool parked;
  } cases[] = {
      {"", {"A", "B", "C"}, false},   // no session user: nothing is parked
      {"A", {"B"}, true},             // letter case counts: both a and b are parked
      {"b", {"B", "C"}, true},
      {"c", {"B"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    engine::DeleteReservationQueueFiles();
    // DeleteReservationQueueFiles leaves the parked pair alone, so it is deleted here. Otherwise
    // the block parked in the previous case would still be there in this one.
    platform::DeleteFile(engine::ParkedCommandFile());
    platform::DeleteFile(engine::ParkedIndexFile());
    QueueABC();
    ReservationQueue q;
    q.ParkOtherUsersJobs(c.user);
    EXPECT_EQ(q.Rows(), c.rowsLeft);
    EXPECT_EQ(Exists(engine::ParkedIndexFile()), c.parked);
    // What stays is exactly what the session gets.
    EXPECT_EQ(*engine::ReadQueuedCommands(), q.CommandLines());
  }
}

// With no queue files left, merging has to create both anew from the parked pair. A merge that
// needed an existing queue would lose member b's job.
TEST_F(QueueTest, ParkedBlocksComeBackWithoutAQueueOfTheirOwn) {
  QueueABC();
  ReservationQueue q;
  q.ParkOtherUsersJobs("a");
  // a's session used its list up and deleted the queue files.
  engine::DeleteReservationQueueFiles();
  EXPECT_FALSE(engine::ReadQueuedCommands().has_value());
  engine::MergeParkedReservations();
  EXPECT_EQ(*engine::ReadQueuedCommands(), (Lines{"$USER b", "  \\C1", ""}));
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"C", "3"}));
  EXPECT_FALSE(Exists(engine::ParkedIndexFile()));
  engine::MergeParkedReservations();  // nothing parked: a no-op
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"C", "3"}));
}

TEST_F(QueueTest, DeleteRowsThenSaveOrDiscard) {
  QueueABC();
  engine::AppendReservationBlock("D", {"  \\D1", ""});
  ReservationQueue q;
  q.Load();
  // The third and then the first row, as the delete button goes.
  ASSERT_TRUE(q.DeleteReservation(2));
  ASSERT_TRUE(q.DeleteReservation(0));
  EXPECT_FALSE(q.DeleteReservation(2));
  EXPECT_EQ(q.Rows(), (Lines{"B", "D"}));
  EXPECT_EQ(q.CommandLines(), (Lines{"  \\B1", "  \\B2", "", "  \\D1", ""}));
  EXPECT_EQ(q.IndexLines(), (Lines{"B", "3", "D", "2"}));
  // Nothing reaches the files before Save.
  EXPECT_EQ(Read(engine::QueueIndexFile()).size(), 8u);
  q.Save();
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"B", "3", "D", "2"}));
  EXPECT_EQ(Read(engine::QueueCommandFile()), q.CommandLines());

  ASSERT_TRUE(q.DeleteReservation(1));
  ASSERT_TRUE(q.DeleteReservation(0));
  // Both rows are gone by now, and saving an empty queue removes the two files.
  q.Save();
  EXPECT_FALSE(Exists(engine::QueueIndexFile()));
  EXPECT_FALSE(Exists(engine::QueueCommandFile()));
}

// The counts give 2 + 5 = 7 and 2 + 1 = 3 against four lines. With such a sum the lines of a block
// cannot be located, so the delete is refused and parking leaves both blocks in place, though
// neither belongs to z.
TEST_F(QueueTest, CountsThatDoNotMatchTheLinesMoveNothing) {
  // Counts adding up to more lines than the file holds, and to fewer.
  for (const char* second : {"5", "1"}) {
    platform::WriteLines(engine::QueueIndexFile(), {"A", "2", "B", second});
    platform::WriteLines(engine::QueueCommandFile(), {"$USER x", "", "$USER y", ""});
    ReservationQueue q;
    q.Load();
    EXPECT_EQ(q.Rows(), (Lines{"A", "B"}));
    EXPECT_FALSE(q.Consistent()) << second;
    EXPECT_FALSE(q.DeleteReservation(0)) << second;
    q.ParkOtherUsersJobs("z");
    EXPECT_FALSE(Exists(engine::ParkedIndexFile())) << second;
    EXPECT_EQ(Read(engine::QueueCommandFile()), (Lines{"$USER x", "", "$USER y", ""}));
  }
}

// Every file of the program folder with its contents.
std::map<std::string, std::string> FolderState(const std::string& dir) {
  // Keyed by file name, so a temporary file left behind shows up as an extra entry just as a
  // changed file shows up by its bytes.
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out[e.path().filename().string()] = e.is_regular_file() ? *platform::ReadFileBytes(e.path().string()) : "<dir>";
  return out;
}

TEST_F(QueueTest, EveryWriteSequenceChangesAllOfItsFilesOrNone) {
  const std::string cmd = engine::QueueCommandFile(), cmj = engine::QueueIndexFile();
  const std::string cbd = engine::ParkedCommandFile(), cbj = engine::ParkedIndexFile();
  // prepare builds the starting state, run is the operation under test, and writes names the files
  // to be blocked, one per round. The five sequences give twelve rounds.
  struct Sequence {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> run;
    std::vector<std::string> writes;
  } sequences[] = {
      {"append to a queue", [] { QueueABC(); }, [] { engine::AppendReservationBlock("D", {"  \\D", ""}); }, {cmd, cmj}},
      {"first append", [] {}, [] { engine::AppendReservationBlock("D", {"  \\D", ""}); }, {cmd, cmj}},
      {"parking", [] { QueueABC(); }, [] { ReservationQueue().ParkOtherUsersJobs("a"); }, {cbd, cbj, cmd, cmj}},
      {"merging parked blocks", [] {
         // This leaves A, B and D in the queue and C in the parked pair, so the merge has work to
         // do on both sides.
         QueueABC();
         ReservationQueue().ParkOtherUsersJobs("a");
         engine::AppendReservationBlock("D", {"  \\D", ""});
       },
       [] { engine::MergeParkedReservations(); }, {cmd, cmj}},
      {"the analysis window's OK", [] { QueueABC(); }, [] {
         ReservationQueue q;
         q.Load();
         q.DeleteReservation(1);
         q.Save();
       },
       {cmd, cmj}},
  };
  for (const Sequence& seq : sequences) {
    for (const std::string& blocked : seq.writes) {
      // Each round starts from an empty folder, since the one before leaves its queue and parked
      // files behind.
      std::filesystem::remove_all(env_.Root());
      std::filesystem::create_directories(env_.Root());
      seq.prepare();
      // The contents are noted before the folder takes the file's place, so that they can be put
      // back for the restart check below.
      const bool existed = Exists(blocked);
      const std::string kept = existed ? *platform::ReadFileBytes(blocked) : std::string();
      // A folder where the file should be.
      platform::DeleteFile(blocked);
      std::filesystem::create_directory(blocked);
      // Taken with the blocking folder already in place, so any difference found later comes from
      // run alone.
      auto before = FolderState(env_.Root());
      // Refused (a file that is read first cannot be opened, one that is
      // only written cannot be replaced) or nothing to do: never a half.
      try {
        seq.run();
      } catch (const platform::Error&) {
      }
      EXPECT_EQ(FolderState(env_.Root()), before) << seq.name << " / " << blocked;
      // Once the folder is gone the next start finds a whole queue.
      std::filesystem::remove(blocked);
      if (existed) platform::WriteFileAtomic(blocked, kept);
      ReservationQueue q;
      // This Load also merges whatever the sequence had parked, which is why the parked index must
      // be gone afterwards in every round.
      EXPECT_NO_THROW(q.Load()) << seq.name << " / " << blocked;
      EXPECT_TRUE(q.Consistent()) << seq.name << " / " << blocked;
      EXPECT_FALSE(Exists(cbj)) << seq.name << " / " << blocked;
    }
  }
}

TEST_F(QueueTest, AFullDiskChangesNoQueueFile) {
  QueueABC();
  auto before = FolderState(env_.Root());
  // The size limit holds for a whole process and would also hit the test program's own output
  // files, so parking runs in a child.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default this signal ends the process at the first write past the limit. When it is
    // ignored the write returns an error, as on a full disk, and can surface as a WriteError.
    signal(SIGXFSZ, SIG_IGN);
    // Eight bytes are too few for any of the files: "$USER b" with its CR LF already takes nine.
    struct rlimit lim {8, 8};
    setrlimit(RLIMIT_FSIZE, &lim);
    try {
      ReservationQueue().ParkOtherUsersJobs("a");
    } catch (const platform::WriteError&) {
      // _exit skips the exit handlers and the flushing of buffers copied from the parent, so the
      // child prints no test output twice. Code 0 reports the WriteError, 1 that parking went
      // through without one.
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(FolderState(env_.Root()), before);
}

}  // namespace
