/*
 * Checks the text layouts of the terminal's capture files byte by byte: log suffixes, room and
 * library menu lines, the library list row and the clipping folder listing. The tests build their
 * input in memory and compare fixed positions in the returned strings. Positions count CP932
 * bytes, so a Japanese character such as 経 takes two.
 */
#include <gtest/gtest.h>

#include "platform/text.h"
#include "terminal/captures.h"

using namespace terminal;

TEST(Captures, LogSuffixes) {
  struct Case { int n; const char* mes; const char* lib; };
  // One character after the lead carries the number: 1 to 9 are digits and 10 is "A", then 11 to
  // 20 repeat that under a second lead character. Zero and 21 give no suffix.
  const Case cases[] = {{1, "_1", "#1"}, {9, "_9", "#9"}, {10, "_A", "#A"}, {11, "~1", "$1"},
                        {19, "~9", "$9"}, {20, "~A", "$A"}, {0, "", ""}, {21, "", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(MesLogSuffix(c.n), c.mes) << c.n;
    EXPECT_EQ(LibLogSuffix(c.n), c.lib) << c.n;
  }
}

TEST(Captures, MenuLinesKeepTheirColumns) {
  std::string room = RoomMenuLine(3, 1234, 5, "雑談の部屋"_sj);
  EXPECT_EQ(room.substr(0, 2), " 3");
  EXPECT_EQ(room.substr(2, 8), "    1234");
  EXPECT_EQ(room.substr(28), "雑談の部屋"_sj);
  std::string room12 = RoomMenuLine(12, 7, 7, "X");
  EXPECT_EQ(room12.substr(0, 10), "12       7");

  std::string lib = LibMenuLine(4, 10, "フリーソフト"_sj);
  EXPECT_EQ(lib.substr(2, 2), " 4");
  EXPECT_EQ(lib.substr(4, 2), "  ");
  EXPECT_EQ(lib.substr(28), "フリーソフト"_sj);
}

TEST(Captures, LibraryRowHasSixWordsThenTheDescription) {
  LibEntry e;
  e.no = 12;
  e.id = "ABC01234";
  e.date = "26/12/01";
  e.format = "BIN";
  e.refs = "3";
  e.title = "便利な ツール"_sj;
  EXPECT_EQ(LibListRow(e, 2048), "  12 ABC01234 26/12/01 2048 3 BIN " + "便利な ツール"_sj);
}

TEST(Captures, ClipListingPutsFieldsAtTheImportersBytes) {
  ClipFolder f;
  f.name = "経済"_sj;
  f.days = 3;
  f.sources = {1, 7};
  // The comma becomes a ' ' line, NOT a '-' line and the second expression a '+' line, so these
  // two strings fill the keyword head and three more lines.
  f.expressions = {"株価,円高 NOT 予想"_sj, "金利"_sj};
  auto lines = ClipListing({f});
  // folder head, days, two sources, keyword head, 3 keyword lines, end mark
  std::vector<std::string> folder;
  bool in = false;
  for (const auto& l : lines) {
    if (l.size() >= 12 && l.substr(2, 10) == "ホルダー名"_sj) in = true;
    if (in && !l.empty()) folder.push_back(l);
  }
  ASSERT_EQ(folder.size(), 9u);
  EXPECT_EQ(folder[0].substr(16), "経済"_sj);
  EXPECT_EQ(folder[1].substr(16, 2), " 3");
  EXPECT_EQ(folder[2].substr(16, 20), "毎日新聞ニュース速報"_sj);
  EXPECT_EQ(folder[3].substr(16, 20), "毎日新聞企業ニュース"_sj);
  EXPECT_EQ(folder[4].substr(2, 10), "キーワード"_sj);
  EXPECT_EQ(folder[4].substr(18), "株価"_sj);
  EXPECT_EQ(folder[5][16], ' ');  // AND
  EXPECT_EQ(folder[5].substr(18), "円高"_sj);
  EXPECT_EQ(folder[6][16], '-');  // NOT
  EXPECT_EQ(folder[6].substr(18), "予想"_sj);
  EXPECT_EQ(folder[7][16], '+');  // a new expression
  EXPECT_EQ(folder[7].substr(18), "金利"_sj);
  EXPECT_EQ(folder[8].substr(2, 8), "件数表示"_sj);
}
