#include "browse/forum_browser.h"

#include <gtest/gtest.h>

#include "engine/reservation_queue.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"
#include "tests/support/text_lines.h"

namespace {

using browse::BrowserRow;
using browse::RowMark;
using browse::UnreadMode;

using testing_support::RoomLine;

class ForumBrowserLogic : public ::testing::Test {
 protected:
  testing_support::TempEnv env_;
  // Must stay below env_: members are built in declaration order, so the environment stands before
  // the settings are opened.
  platform::ProfileFile ini_ = platform::OpenSettings();
};

TEST_F(ForumBrowserLogic, MarkOfFollowsScheduleThenReadFlag) {
  // A missing or empty schedule gives Blank whatever the read flag says. With a schedule, a
  // missing flag or "yes" means Read and any other tested value Unread; "YES" is Unread, so case
  // counts.
  struct Case {
    const char* access;  // nullptr: key missing
    const char* read;
    RowMark mark;
  } cases[] = {
      {nullptr, "no", RowMark::Blank}, {"", "no", RowMark::Blank},     {"A", nullptr, RowMark::Read},
      {"A", "yes", RowMark::Read},     {"D3", "no", RowMark::Unread},  {"W0100010", "YES", RowMark::Unread},
      {"A", "", RowMark::Unread},
  };
  // Each case gets its own number, so keys written for one case cannot stand in for a key that the
  // next leaves out.
  int n = 1;
  for (const Case& c : cases) {
    for (const char* prefix : {"MES", "LIB"}) {
      const std::string k = prefix + platform::IntToStr(n);
      if (c.access) ini_.WriteString("F", k + "Access", c.access);
      if (c.read) ini_.WriteString("F", k + "AlreadyRead", c.read);
    }
    EXPECT_EQ(browse::MarkOf(ini_, "F", false, n), c.mark) << "room " << n;
    EXPECT_EQ(browse::MarkOf(ini_, "F", true, n), c.mark) << "library " << n;
    ++n;
  }
}

TEST_F(ForumBrowserLogic, RoomListEndsAtTheFirstLineThatIsNoRoomLine) {
  EXPECT_TRUE(browse::RoomRows({"** 会議室一覧 **"_sj, RoomLine(1, 5, "x")}, ini_, "F").empty());
  // The empty line ends the list, so room 3 behind it gets no row.
  const auto rows = browse::RoomRows({RoomLine(1, 5, "a"), "", RoomLine(3, 5, "c")}, ini_, "F");
  ASSERT_EQ(rows.size(), 1u);
  // More than 20 room lines: only 1 to 20 get rows.
  std::vector<std::string> many;
  for (int i = 1; i <= 22; ++i) many.push_back(RoomLine(i, 1, "r"));
  EXPECT_EQ(browse::RoomRows(many, ini_, "F").size(), 20u);
}

TEST_F(ForumBrowserLogic, LibraryLinesThatAreNoNumberArePassedOver) {
  const std::vector<std::string> menu = {"ライブラリ一覧"_sj, "   1 データ"_sj, "  xx bad", "   2 second"};
  const auto rows = browse::LibraryRows(menu, ini_, "F");
  // There are 20 rows however short the menu is; numbers without a menu line show as the bare
  // number.
  ASSERT_EQ(rows.size(), 20u);
  // The row has two leading blanks fewer than the menu line, which puts the number in its first
  // two bytes.
  EXPECT_EQ(rows[0].text, " 1 データ"_sj);
  EXPECT_EQ(rows[1].text, " 2 second");
  EXPECT_EQ(rows[2].text, " 3");
  EXPECT_EQ(rows[2].mark, RowMark::Blank);
}

TEST(UnreadPointerLines, BothModesAndTheirIndexTitles) {
  // The kind picks "*GO" or "*PATIO", and the mode picks the sign before RC: a backslash for a
  // count to leave unread, "#" for a message number to read up to.
  EXPECT_EQ(browse::UnreadPointerBlock("Forum", "FTEST", 3, 10, UnreadMode::LeaveUnread),
            (std::vector<std::string>{"*GO FTEST", "  *TITLE_[ 3番会議室の未読を10個にする]"_sj, "  *MES 3",
                                      "  \\RC 10", ""}));
  EXPECT_EQ(browse::UnreadPointerBlock("Patio", "PAT01234", 12, 345, UnreadMode::ReadUpTo),
            (std::vector<std::string>{"*PATIO PAT01234", "  *TITLE_[ 12番会議室の既読を345番にする]"_sj,
                                      "  *MES 12", "  #RC 345", ""}));
  // The ID is padded to ten columns, so FTEST gets five blanks; the eleven characters of
  // PAT01234567 are not cut.
  EXPECT_EQ(browse::UnreadPointerTitle("Forum", "FTEST", 3, 10, UnreadMode::LeaveUnread),
            "[Forum]FTEST     ：MES  3：未読を10個にする"_sj);
  EXPECT_EQ(browse::UnreadPointerTitle("Patio", "PAT01234567", 12, 345, UnreadMode::ReadUpTo),
            "[Patio]PAT01234567：MES 12：345番の発言までを読んだことにする"_sj);
}

TEST(UnreadPointerLines, CountItemCaptions) {
  const std::pair<std::string, long long> cases[] = {{"未読数  0"_sj, 0},  {"         10", 10}, {"         50", 50},
                                                     {"        100", 100}};
  for (const auto& [caption, n] : cases) EXPECT_EQ(browse::UnreadCountOfCaption(caption), n) << caption;
  EXPECT_EQ(browse::UnreadCountOfCaption("値を指定する"_sj), std::nullopt);
}

TEST_F(ForumBrowserLogic, ReadUpToChecksTheNumberBeforeTouchingTheQueue) {
  ini_.WriteString("F", "Id", "FTEST");
  // The last message is 120, so 121 lies just past the accepted range and 120 is its upper end.
  const std::string room = RoomLine(2, 120, "b");
  EXPECT_FALSE(browse::QueueUnreadPointer(ini_, "F", "Forum", room, 2, 121, UnreadMode::ReadUpTo));
  EXPECT_FALSE(browse::QueueUnreadPointer(ini_, "F", "Forum", room, 2, -1, UnreadMode::ReadUpTo));
  // Checked before the accepted call, which creates the index file; afterwards a trace of the
  // refused calls could not be told apart.
  EXPECT_FALSE(platform::FileExists(engine::QueueIndexFile()));
  EXPECT_FALSE(platform::FileExists(engine::QueueCommandFile()));
  EXPECT_TRUE(browse::QueueUnreadPointer(ini_, "F", "Forum", room, 2, 120, UnreadMode::ReadUpTo));
  // The "5" agrees with the five lines of an unread pointer block, its empty last line included.
  EXPECT_EQ(platform::ReadLines(engine::QueueIndexFile()),
            (std::vector<std::string>{"[Forum]FTEST     ：MES  2：120番の発言までを読んだことにする"_sj, "5"}));
}

TEST_F(ForumBrowserLogic, RoomAndLibraryReadFlagsAndTheServiceFlag) {
  ini_.WriteString("F", "MES2AlreadyRead", "no");
  ini_.WriteString("F", "MES20AlreadyRead", "no");
  browse::MarkRoomRead(ini_, "F", 2);
  EXPECT_EQ(ini_.ReadString("F", "MES2AlreadyRead", ""), "yes");
  EXPECT_EQ(ini_.ReadString("F", "AlreadyRead", ""), "no");
  // A library's flag alone: the service's stays, whatever the library was.
  ini_.WriteString("F", "LIB12AlreadyRead", "no");
  browse::MarkLibraryRead(ini_, "F", 12);
  EXPECT_EQ(ini_.ReadString("F", "LIB12AlreadyRead", ""), "yes");
  EXPECT_EQ(ini_.ReadString("F", "AlreadyRead", ""), "no");
  ini_.WriteString("F", "LIB1AlreadyRead", "no");  // libraries take no part
  browse::MarkRoomRead(ini_, "F", 20);
  EXPECT_EQ(ini_.ReadString("F", "AlreadyRead", ""), "yes");
}

TEST_F(ForumBrowserLogic, ExplorerHandOffBesideTheExplorer) {
  EXPECT_EQ(browse::LibExplorerOptFile(ini_), "");
  ini_.WriteString("Marvoli", "LIBViewer", "/opt/lex/LIBEXP.EXE");
  // The option file lies beside the program, with only the extension changed.
  EXPECT_EQ(browse::LibExplorerOptFile(ini_), "/opt/lex/LIBEXP.OPT");
  std::string row = " 3";
  // In a row the name starts at byte 26, two bytes earlier than in a menu line.
  row.resize(26, ' ');
  row += "ツール集"_sj;
  EXPECT_EQ(browse::LibExplorerOptLines("/l/F#3", "FTEST", row),
            (std::vector<std::string>{"/l/F#3", "FTEST", "LIB  3 ツール集"_sj}));
}

}  // namespace
