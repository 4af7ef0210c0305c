/*
 * Compares the command file and its index after clipping reservations are made. Each reservation
 * appends a block of lines to MARVOLI.CMD and a pair of lines to MARVOLI.CMJ, a description and
 * the number of lines in the block. The expected blocks are built by hand and joined in the order
 * of the calls, so both files are checked byte for byte.
 */
#include <gtest/gtest.h>

#include "catalogue/clip_reservations.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

std::string Joined(const std::vector<std::string>& l) { return platform::JoinLines(l); }

TEST(ClipReservations, SetAndReleaseBlocksWithTheirIndexCounts) {
  testing_support::TempEnv env;
  // Sources 1, 2 and 7; two expressions from four keywords: 11 + 2 + 1 + 5.
  catalogue::ReserveClipSet("Taro", "F", "7", {true, true, false, false, false, false, true},
                            {"A*B", "C-D", ""}, 4);
  // The same with five keywords: no empty "  #" line.
  catalogue::ReserveClipSet("Taro", "F", "7", {true, true, false, false, false, false, true},
                            {"A*B", "C-D*E"}, 5);
  catalogue::ReserveClipRelease("F", "Taro");

  // The empty third expression is not sent. The lone "  #" after C-D belongs to the four-keyword
  // form, and the final empty string counts as a line, which makes 19.
  std::vector<std::string> set = {"$USER Taro", "  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「F」設定]"_sj, "  #GO CLIP", "  #2", "  #1",
                                  "  #F", "  #1", "  #7", "  #1", "  #1 2 7 ", "  #", "  #A*B", "  #C-D", "  #",
                                  "  #1", "  #1", "  #1", "  #E", ""};
  std::vector<std::string> set5 = set;
  // Index 12 is the second expression and 13 the empty line after it. Dropping that line gives the
  // 18 in the index.
  set5[12] = "  #C-D*E";
  set5.erase(set5.begin() + 13);
  std::vector<std::string> release = {"$USER Taro", "  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「F」設定解除]"_sj, "  #GO CLIP", "  #2",
                                      "  #3", "  \\ClipRelease F", ""};
  std::vector<std::string> all = set;
  all.insert(all.end(), set5.begin(), set5.end());
  all.insert(all.end(), release.begin(), release.end());
  EXPECT_EQ(platform::ReadFileBytes(env.Home() + "MARVOLI.CMD").value(), Joined(all));
  EXPECT_EQ(platform::ReadFileBytes(env.Home() + "MARVOLI.CMJ").value(),
            Joined({"Taro のｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「F」の設定"_sj, "19", "Taro のｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「F」の設定"_sj, "18",
                    "Taro のｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「F」の設定解除"_sj, "7"}));
}

TEST(ClipReservations, AtMostSevenExpressions) {
  std::vector<std::string> e(9, "K");
  auto lines = catalogue::ClipSetLines("u", "f", "1", {}, e, 9);
  // Nine expressions are cut to seven, and with nine keywords there is no extra empty line, so 23
  // lines remain.
  EXPECT_EQ(lines.size(), 11u + 7u + 5u);
}

}  // namespace
