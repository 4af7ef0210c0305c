#include <gtest/gtest.h>

#include "platform/text.h"

TEST(Text, Cp932RoundTripKeepsBackslashAndWindowsCodes) {
  // CP932, not Shift_JIS: '\' stays a backslash, NEC and IBM extensions map.
  std::string s = "C:\\ログ①㈱髙"_sj;
  EXPECT_EQ(s.size(), 3u + 10u);
  EXPECT_EQ(s[2], '\\');
  EXPECT_EQ(platform::Utf8ToCp932(platform::Cp932ToUtf8(s)), s);
  EXPECT_EQ(platform::Cp932ToUtf8("\x82\xa0"), "\xe3\x81\x82");  // あ
  EXPECT_EQ("ソ"_sj, std::string("\x83\x5C"));  // trail byte 0x5C
  EXPECT_EQ("ソ"_sj.size(), 2u);
}

TEST(Text, SafeCutNeverSplitsACharacter) {
  std::string s = "aあい"_sj;  // 1 + 2 + 2 bytes
  EXPECT_EQ(platform::SafeCut(s, 5), s);
  EXPECT_EQ(platform::SafeCut(s, 4), "aあ"_sj);
  EXPECT_EQ(platform::SafeCut(s, 2), "a");
  EXPECT_TRUE(platform::IsTrailByteAt(s, 2));
  EXPECT_FALSE(platform::IsTrailByteAt(s, 3));
}

TEST(Text, CaseFoldingLeavesDoubleByteCharactersAlone) {
  // 0x83 0x61 is a katakana whose trail byte looks like 'a'.
  std::string s = std::string("x\x83\x61y");
  EXPECT_EQ(platform::AsciiUpper(s), std::string("X\x83\x61Y"));
  EXPECT_TRUE(platform::EqualsIgnoreCase("Marvoli.SCR", "marvoli.scr"));
}
