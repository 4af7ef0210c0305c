#include "browse/captured_log_readers.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

using browse::ByteColumns;

// A room menu line as captured: number, last message, 18 unread bytes, name.
std::string RoomLine(const std::string& num, const std::string& last, const std::string& name) {
  std::string l = num + last;
  l.resize(28, ' ');
  return l + name;
}

TEST(ByteColumnsTest, CountsBytesAndKeepsCharactersWhole) {
  const std::string s = "ab"_sj + "あい"_sj + "c";  // a b [3 4] [5 6] c
  EXPECT_EQ(ByteColumns(s, 1, 2), "ab");
  EXPECT_EQ(ByteColumns(s, 3, 4), "あ"_sj);
  EXPECT_EQ(ByteColumns(s, 3), "あいc"_sj);
  EXPECT_EQ(ByteColumns(s, 7, 7), "c");
  EXPECT_EQ(ByteColumns(s, 8), "");
  EXPECT_EQ(ByteColumns(s, 40, 50), "");
  // あ straddles 2|3 in "aあ": it belongs to the field of its first byte.
  const std::string t = "a"_sj + "あ"_sj + "b";  // a [2 3] b
  EXPECT_EQ(ByteColumns(t, 1, 2), "a"_sj + "あ"_sj);
  EXPECT_EQ(ByteColumns(t, 3), "b");
  EXPECT_EQ(ByteColumns(t, 3, 3), "");
  // A trail byte 0x5C ('\') is never taken for a character of its own.
  const std::string u = "x"_sj + "ソ"_sj;  // 0x83 0x5C
  EXPECT_EQ(ByteColumns(u, 3), "");
  EXPECT_EQ(ByteColumns(u, 1, 2), u);
}

TEST(RoomMenuLineTest, NumberLastMessageAndName) {
  const std::string l = RoomLine(" 3", "   12345", "雑談の部屋"_sj);
  EXPECT_EQ(browse::RoomMenuNumber(l), 3);
  EXPECT_EQ(browse::RoomLastMessage(l), 12345);
  EXPECT_EQ(browse::RoomMenuName(l), "雑談の部屋"_sj);
  EXPECT_EQ(browse::RoomMenuNumber(RoomLine("20", "       0", "x")), 20);
  EXPECT_EQ(browse::RoomMenuNumber("** 会議室 **"_sj), std::nullopt);
  EXPECT_EQ(browse::RoomMenuNumber(""), std::nullopt);
  EXPECT_EQ(browse::RoomLastMessage(" 1"), std::nullopt);
}

TEST(RoomMenuLineTest, NameStraddlingColumn29) {
  // 27 bytes, then a character in columns 28-29: the name starts after it.
  std::string l = " 1       9";
  l.resize(27, ' ');
  l += "総合"_sj;  // [28 29] [30 31]
  EXPECT_EQ(browse::RoomMenuName(l), "合"_sj);
  EXPECT_EQ(browse::RoomLastMessage(l), 9);
}

TEST(LibMenuLineTest, NumberRowAndTitle) {
  std::string l = "  12";
  l.resize(28, ' ');
  l += "ツール集"_sj;
  EXPECT_EQ(browse::LibMenuNumber(l), 12);
  EXPECT_EQ(browse::LibMenuRow(l).substr(0, 2), "12");
  EXPECT_EQ(browse::LibMenuRow(l).substr(26), "ツール集"_sj);  // title from row column 27
  EXPECT_EQ(browse::LibMenuTitle(l), "ツール集"_sj);
  EXPECT_EQ(browse::LibMenuNumber("  "), 0);  // shorter than 3 bytes
  EXPECT_EQ(browse::LibMenuNumber(""), 0);
  EXPECT_EQ(browse::LibMenuNumber("   5"), 5);
  EXPECT_THROW(browse::LibMenuNumber("ライブラリ"_sj), platform::ConvertError);
  EXPECT_THROW(browse::LibMenuNumber("     "), platform::ConvertError);  // blanks are not the empty text
}

TEST(LibListRowTest, SevenFieldsAndShortLines) {
  struct Row {
    std::string line;
    std::array<std::string, 7> cells;
  };
  const Row rows[] = {
      {"  12 ABC01234 96/01/02  1234   5 B  便利な ツール"_sj,
       {"12", "ABC01234", "96/01/02", "1234", "5", "B", "便利な ツール"_sj}},
      {"12 desc", {"12", "", "", "", "", "", "desc"}},   // last word goes to the description
      {"1 2 3 4 5 6", {"1", "2", "3", "4", "5", "", "6"}},
      {"", {"", "", "", "", "", "", ""}},
      {"a b c d e f g h ", {"a", "b", "c", "d", "e", "f", "g h "}},
  };
  for (const Row& r : rows) EXPECT_EQ(browse::ParseLibListRow(r.line).cells, r.cells) << r.line;
  const auto row = browse::ParseLibListRow(rows[0].line);
  EXPECT_EQ(browse::FormatLibListRow(row), "12 ABC01234 96/01/02 1234 5 B 便利な ツール"_sj);
  // An empty word cell written back is two blanks: read again, the later words move left.
  const std::string written = browse::FormatLibListRow(browse::ParseLibListRow("12 desc"));
  EXPECT_EQ(written, "12      desc");
  EXPECT_EQ(browse::ParseLibListRow(written).cells[6], "desc");
}

TEST(LibListRowTest, APromptLeftInTheCaptureGoesOnlyAtTheStart) {
  EXPECT_EQ(browse::StripListPrompt("＞  7 X"_sj), "  7 X");
  EXPECT_EQ(browse::StripListPrompt("  7 ＞"_sj), "  7 ＞"_sj);
}

TEST(MyForumEntryTest, CutAfterTheFirstBlankAndSplitAtColumn48) {
  EXPECT_EQ(browse::MyForumEntryOf("12 XYZ"), "XYZ");
  EXPECT_EQ(browse::MyForumEntryOf("12XYZ"), "12XYZ");
  EXPECT_EQ(browse::MyForumEntryOf("1  A B"), " A B");
  std::string entry = " パソコン通信フォーラム"_sj;
  entry.resize(47, ' ');
  entry += "FPCUPD";
  EXPECT_EQ(browse::MyForumEntryName(entry), "パソコン通信フォーラム"_sj);
  EXPECT_EQ(browse::MyForumEntryGoWord(entry), "FPCUPD");
  EXPECT_EQ(browse::MyForumEntryGoWord(" short"), "");
  // A name one byte too long pushes its last character across column 47|48:
  // the name keeps it whole, the GO word loses nothing but that character.
  std::string longer = " " + std::string(45, 'x') + "字"_sj + "GOWORD";
  EXPECT_EQ(browse::MyForumEntryName(longer), std::string(45, 'x') + "字"_sj);
  EXPECT_EQ(browse::MyForumEntryGoWord(longer), "GOWORD");
}

TEST(ReadCapturedLinesTest, CutsAt255BytesAndResolvesCase) {
  testing_support::TempDir temp;
  const std::string& dir = temp.Path();
  std::string longLine = std::string(254, 'a') + "字"_sj + "tail";  // the character spans 255|256
  ASSERT_TRUE(platform::WriteLines(dir + "/FPC_", {"first", longLine, std::string(300, 'b')}));
  const auto lines = browse::ReadCapturedLines(dir + "/fpc_");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[1], std::string(254, 'a'));
  EXPECT_EQ((*lines)[2], std::string(255, 'b'));
  EXPECT_FALSE(browse::ReadCapturedLines(dir + "/missing"));
}

}  // namespace
