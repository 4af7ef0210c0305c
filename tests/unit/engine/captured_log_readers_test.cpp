#include "engine/captured_log_readers.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

using engine::ByteColumns;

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
  EXPECT_EQ(engine::RoomMenuNumber(l), 3);
  EXPECT_EQ(engine::RoomLastMessage(l), 12345);
  EXPECT_EQ(engine::RoomMenuName(l), "雑談の部屋"_sj);
  EXPECT_EQ(engine::RoomMenuNumber(RoomLine("20", "       0", "x")), 20);
  EXPECT_EQ(engine::RoomMenuNumber("** 会議室 **"_sj), std::nullopt);
  EXPECT_EQ(engine::RoomMenuNumber(""), std::nullopt);
  EXPECT_EQ(engine::RoomLastMessage(" 1"), std::nullopt);
}

TEST(RoomMenuLineTest, NameStraddlingColumn29) {
  // 27 bytes, then a character in columns 28-29: the name starts after it.
  std::string l = " 1       9";
  l.resize(27, ' ');
  l += "総合"_sj;  // [28 29] [30 31]
  EXPECT_EQ(engine::RoomMenuName(l), "合"_sj);
  EXPECT_EQ(engine::RoomLastMessage(l), 9);
}

TEST(LibMenuLineTest, NumberRowAndTitle) {
  std::string l = "  12";
  l.resize(28, ' ');
  l += "ツール集"_sj;
  EXPECT_EQ(engine::LibMenuNumber(l), 12);
  EXPECT_EQ(engine::LibMenuRow(l).substr(0, 2), "12");
  EXPECT_EQ(engine::LibMenuRow(l).substr(26), "ツール集"_sj);  // title from row column 27
  EXPECT_EQ(engine::LibMenuTitle(l), "ツール集"_sj);
  EXPECT_EQ(engine::LibMenuNumber("  "), 0);  // shorter than 3 bytes
  EXPECT_EQ(engine::LibMenuNumber(""), 0);
  EXPECT_EQ(engine::LibMenuNumber("   5"), 5);
  EXPECT_THROW(engine::LibMenuNumber("ライブラリ"_sj), platform::ConvertError);
  EXPECT_THROW(engine::LibMenuNumber("     "), platform::ConvertError);  // blanks are not the empty text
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
  for (const Row& r : rows) EXPECT_EQ(engine::ParseLibListRow(r.line).cells, r.cells) << r.line;
  const auto row = engine::ParseLibListRow(rows[0].line);
  EXPECT_EQ(engine::FormatLibListRow(row), "12 ABC01234 96/01/02 1234 5 B 便利な ツール"_sj);
  // Written back, every row reads as itself and is never longer than its line.
  for (const std::string& line :
       {std::string("12 desc"), std::string("   12   a b"), std::string("1 2 3 4 5 6"),
        std::string("a b c d e f g h "), std::string("lone"), "＞12 x"_sj, "＞"_sj}) {
    const std::string written = engine::FormatLibListRow(engine::ParseLibListRow(line));
    EXPECT_LE(written.size(), line.size() + 1) << line;
    EXPECT_EQ(engine::ParseLibListRow(written).cells, engine::ParseLibListRow(line).cells) << line;
    EXPECT_EQ(engine::StripListPrompt(written), written) << line;  // no prompt to take off
  }
  EXPECT_EQ(engine::FormatLibListRow(engine::ParseLibListRow("12 desc")), "12 desc");
  EXPECT_EQ(engine::FormatLibListRow(engine::ParseLibListRow("＞12 x"_sj)), " ＞12 x"_sj);
}

TEST(LibListRowTest, APromptLeftInTheCaptureGoesOnlyAtTheStart) {
  EXPECT_EQ(engine::StripListPrompt("＞  7 X"_sj), "  7 X");
  EXPECT_EQ(engine::StripListPrompt("  7 ＞"_sj), "  7 ＞"_sj);
}

TEST(MyForumEntryTest, CutAfterTheFirstBlankAndSplitAtColumn48) {
  EXPECT_EQ(engine::MyForumEntryOf("12 XYZ"), "XYZ");
  EXPECT_EQ(engine::MyForumEntryOf("12XYZ"), "12XYZ");
  EXPECT_EQ(engine::MyForumEntryOf("1  A B"), " A B");
  std::string entry = " パソコン通信フォーラム"_sj;
  entry.resize(47, ' ');
  entry += "FPCUPD";
  EXPECT_EQ(engine::MyForumEntryName(entry), "パソコン通信フォーラム"_sj);
  EXPECT_EQ(engine::MyForumEntryGoWord(entry), "FPCUPD");
  EXPECT_EQ(engine::MyForumEntryGoWord(" short"), "");
  // A name one byte too long pushes its last character across column 47|48:
  // the name keeps it whole, the GO word loses nothing but that character.
  std::string longer = " " + std::string(45, 'x') + "字"_sj + "GOWORD";
  EXPECT_EQ(engine::MyForumEntryName(longer), std::string(45, 'x') + "字"_sj);
  EXPECT_EQ(engine::MyForumEntryGoWord(longer), "GOWORD");
}

TEST(ReadCapturedLinesTest, CutsAt255BytesAndResolvesCase) {
  testing_support::TempDir temp;
  const std::string& dir = temp.Path();
  std::string longLine = std::string(254, 'a') + "字"_sj + "tail";  // the character spans 255|256
  ASSERT_TRUE(platform::WriteLines(dir + "/FPC_", {"first", longLine, std::string(300, 'b')}));
  const auto lines = engine::ReadCapturedLines(dir + "/fpc_");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[1], std::string(254, 'a'));
  EXPECT_EQ((*lines)[2], std::string(255, 'b'));
  EXPECT_FALSE(engine::ReadCapturedLines(dir + "/missing"));
}

}  // namespace
