#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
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

class QueueTest : public ::testing::Test {
 protected:
  static Lines Read(const std::string& path) { return platform::ReadLines(path).value_or(Lines{"<missing>"}); }
  static bool Exists(const std::string& path) { return platform::FileExists(path); }

  // Three blocks: A for member a, B for nobody, C for member b.
  static void QueueABC() {
    engine::AppendReservationBlock("A", {"$USER a", "  \\A1", ""});
    engine::AppendReservationBlock("B", {"  \\B1", "  \\B2", ""});
    engine::AppendReservationBlock("C", {"$USER b", "  \\C1", ""});
  }

  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
};

TEST_F(QueueTest, AppendWritesBlockAndIndexPairInCrLf) {
  engine::AppendReservationBlock("ジョブ"_sj, {"$USER a", "  *TITLE_[x]", ""});
  engine::AppendReservationBlock("two", {"  #GO CLIP", ""});
  EXPECT_EQ(*platform::ReadFileBytes(engine::QueueCommandFile()), "$USER a\r\n  *TITLE_[x]\r\n\r\n  #GO CLIP\r\n\r\n");
  EXPECT_EQ(*platform::ReadFileBytes(engine::QueueIndexFile()), "ジョブ\r\n3\r\ntwo\r\n2\r\n"_sj);
  struct stat st;
  ASSERT_EQ(stat(engine::QueueCommandFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(QueueTest, AppendStartsOnALineOfItsOwnAndCutsLongLines) {
  platform::WriteFileAtomic(engine::QueueCommandFile(), "  #X");  // hand-edited, no final line end
  platform::WriteFileAtomic(engine::QueueIndexFile(), "X\r\n1");
  std::string longLine = std::string(254, 'a') + "あ"_sj;  // 256 bytes, a character across the cut
  engine::AppendReservationBlock("Y", {longLine, ""});
  Lines cmd = Read(engine::QueueCommandFile());
  ASSERT_EQ(cmd.size(), 3u);
  EXPECT_EQ(cmd[0], "  #X");
  EXPECT_EQ(cmd[1], std::string(254, 'a'));
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"X", "1", "Y", "2"}));
}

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
  std::filesystem::create_directory(engine::QueueIndexFile());
  EXPECT_THROW(engine::AppendReservationBlock("B", {"  \\B", ""}), platform::WriteError);
  EXPECT_EQ(Read(engine::QueueCommandFile()), (Lines{"  \\A", ""}));
}

TEST_F(QueueTest, LoadShowsTitlesIncludingAnOddLastOne) {
  platform::WriteLines(engine::QueueIndexFile(), {"A", "1", "B", "1", "C"});
  platform::WriteLines(engine::QueueCommandFile(), {"  \\A", "  \\B"});
  ReservationQueue q;
  q.Load();
  EXPECT_EQ(q.Rows(), (Lines{"A", "B", "C"}));
  EXPECT_TRUE(q.Consistent());
  // The title without a count removes no command line.
  EXPECT_TRUE(q.DeleteReservation(2));
  EXPECT_EQ(q.CommandLines(), (Lines{"  \\A", "  \\B"}));
  EXPECT_EQ(q.IndexLines(), (Lines{"A", "1", "B", "1"}));
}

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
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"A", "1"}));

  platform::DeleteFile(engine::ParkedIndexFile());
  platform::WriteLines(engine::QueueIndexFile(), {"A", "one"});
  q.Load();
  EXPECT_THROW(q.Consistent(), platform::ConvertError);
  EXPECT_THROW(q.ParkOtherUsersJobs("a"), platform::ConvertError);
}

TEST_F(QueueTest, ParkingSetsOtherMembersAsideAndMergingPutsThemLast) {
  QueueABC();
  ReservationQueue q;
  q.ParkOtherUsersJobs("a");
  EXPECT_EQ(q.Rows(), (Lines{"A", "B"}));
  EXPECT_EQ(Read(engine::QueueCommandFile()), (Lines{"$USER a", "  \\A1", "", "  \\B1", "  \\B2", ""}));
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"A", "3", "B", "3"}));
  EXPECT_EQ(Read(engine::ParkedCommandFile()), (Lines{"$USER b", "  \\C1", ""}));
  EXPECT_EQ(Read(engine::ParkedIndexFile()), (Lines{"C", "3"}));

  // A job queued in the meantime goes before the parked one.
  engine::AppendReservationBlock("D", {"  \\D1", ""});
  ReservationQueue next;
  next.Load();
  EXPECT_EQ(next.Rows(), (Lines{"A", "B", "D", "C"}));
  EXPECT_TRUE(next.Consistent());
  EXPECT_FALSE(Exists(engine::ParkedIndexFile()));
  EXPECT_FALSE(Exists(engine::ParkedCommandFile()));
  EXPECT_EQ(Read(engine::QueueCommandFile()).back(), "");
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
  q.Save();
  EXPECT_FALSE(Exists(engine::QueueIndexFile()));
  EXPECT_FALSE(Exists(engine::QueueCommandFile()));
}

TEST_F(QueueTest, CountsThatDoNotMatchTheLinesMoveNothing) {
  platform::WriteLines(engine::QueueIndexFile(), {"A", "2", "B", "5"});
  platform::WriteLines(engine::QueueCommandFile(), {"$USER x", "", "$USER y", ""});
  ReservationQueue q;
  q.Load();
  EXPECT_EQ(q.Rows(), (Lines{"A", "B"}));
  EXPECT_FALSE(q.Consistent());
  EXPECT_FALSE(q.DeleteReservation(0));
  q.ParkOtherUsersJobs("z");
  EXPECT_FALSE(Exists(engine::ParkedIndexFile()));
  EXPECT_EQ(Read(engine::QueueCommandFile()), (Lines{"$USER x", "", "$USER y", ""}));
}

}  // namespace
