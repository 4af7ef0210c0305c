/*
 * Checks the helpers that other engine code builds on: value escaping, password scrambling, user
 * lookup, indexed lists, section renaming, services by kind and terminal hosts. The codec tests
 * are pure string work. The others create a TempEnv first, so that the settings they open belong
 * to the test, and then write keys and read them back. Lists share one layout, a Count key and
 * numbered entries, and readers go by Count, not by the keys present.
 */
#include <gtest/gtest.h>

#include "engine/catalog.h"
#include "engine/codecs.h"
#include "engine/hideterm.h"
#include "engine/settings_lists.h"
#include "engine/users.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

using namespace engine;

TEST(Codecs, EscapingRoundTrips) {
  std::string plain = "a'b\"c\\d";
  EXPECT_EQ(EscapeIniValue(plain), "a\\'b\\\"c\\\\d");
  EXPECT_EQ(UnescapeIniValue(EscapeIniValue(plain)), plain);
  // A single backslash at the end has nothing to escape and is kept.
  EXPECT_EQ(UnescapeIniValue("abc\\"), "abc\\");
  EXPECT_EQ(UnescapeIniValue("\\\\\\\\"), "\\\\");
  // A trail byte 0x5C is escaped byte by byte and comes back.
  std::string so = "ソ"_sj;
  // This character is 0x83 0x5C in cp932; its second byte is doubled like any backslash, giving
  // three bytes.
  EXPECT_EQ(EscapeIniValue(so), std::string("\x83\\\\"));
  EXPECT_EQ(UnescapeIniValue(EscapeIniValue(so)), so);
  std::string full(254, 'x');
  // The text is now 255 bytes and would need 256 once the quotation mark is escaped, so the last x
  // is cut off.
  full.insert(full.begin() + 10, '"');
  std::string esc = EscapeIniValue(full);
  EXPECT_EQ(esc.size(), 255u);
  EXPECT_EQ(esc, (full.substr(0, 10) + "\\" + full.substr(10)).substr(0, 255));
}

// At the 255-byte limit the escaped text stops before a character or an
// escape pair it cannot hold whole, so it reads back as a prefix of the text.
TEST(Codecs, EscapingCutAt255NeverSplitsAPairOrACharacter) {
  const std::string x254(254, 'x');
  struct Case {
    std::string plain, escaped;
  } cases[] = {
      {x254 + "\"", x254},
      {x254 + "'", x254},
      {x254 + "\\", x254},
      {x254 + "ア"_sj, x254},
      {std::string(252, 'x') + "ソ"_sj, std::string(252, 'x') + "\x83\\\\"},
      {std::string(253, 'x') + "\"", std::string(253, 'x') + "\\\""},
  };
  for (const Case& c : cases) {
    std::string esc = EscapeIniValue(c.plain);
    EXPECT_EQ(esc, c.escaped) << c.plain.substr(250);
    EXPECT_LE(esc.size(), 255u);
    std::string back = UnescapeIniValue(esc);
    // Comparing only as many bytes as came back accepts a shortened text but no altered one.
    EXPECT_EQ(c.plain.compare(0, back.size(), back), 0) << "not a prefix: " << back.substr(250);
  }
}

TEST(Codecs, PasswordScrambling) {
  EXPECT_EQ(ScramblePassword(""), "");
  EXPECT_EQ(UnscramblePassword(""), "");
  // Covers the 94 printable characters without the blank. Scrambling keeps the length and stays
  // within this range, so the result remains printable.
  std::string all;
  for (int c = '!'; c <= '~'; ++c) all.push_back(static_cast<char>(c));
  std::string s = ScramblePassword(all);
  EXPECT_EQ(s.size(), all.size());
  EXPECT_NE(s, all);
  for (char c : s) EXPECT_TRUE(c >= '!' && c <= '~');
  EXPECT_EQ(UnscramblePassword(s), all);
  // The blank lies just below the range and comes back as '~'.
  EXPECT_EQ(UnscramblePassword(ScramblePassword("a b")), "a~b");
}

TEST(Users, LookupUser) {
  testing_support::TempEnv env;
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteInteger("IDList", "Count", 3);
  ini.WriteString("IDList", "Name0", "Taro");
  ini.WriteString("IDList", "ID0", "ABC01234");
  // The password is scrambled first and escaped second, so a reader has to unescape before it
  // unscrambles.
  ini.WriteString("IDList", "Password0", EscapeIniValue(ScramblePassword("pa'ss")));
  ini.WriteString("IDList", "Mail0", "Mail1");
  ini.WriteString("IDList", "Name1", "Taro");
  ini.WriteString("IDList", "ID1", "SECOND");
  ini.WriteString("IDList", "Name2", "Hanako");
  ini.WriteString("IDList", "ID2", "XYZ");

  UserInfo u = LookupUser("Taro");
  // Two entries are named Taro; the first one wins.
  EXPECT_EQ(u.memberId, "ABC01234");
  EXPECT_EQ(u.password, "pa'ss");
  EXPECT_EQ(u.mailLog, "Mail1");
  EXPECT_EQ(LookupUser("Hanako").mailLog, "Mail");  // missing Mail<i>
  UserInfo none = LookupUser("taro");
  // Names match with case. An unknown user gets an empty mailLog too, not the default "Mail",
  // which is for a found user without the key.
  EXPECT_TRUE(none.memberId.empty() && none.password.empty() && none.mailLog.empty());
  ini.WriteInteger("IDList", "Count", 2);  // readers stop at Count
  EXPECT_TRUE(LookupUser("Hanako").memberId.empty());
}

TEST(SettingsLists, TheFourWaysOfChangingAList) {
  testing_support::TempEnv env;
  platform::ProfileFile ini = platform::OpenSettings();
  for (const char* n : {"A", "B", "C"}) AppendListItem(ini, "NIFObject", n);
  EXPECT_EQ(ReadList(ini, "NIFObject"), (std::vector<std::string>{"A", "B", "C"}));
  SwapListItems(ini, "NIFObject", 0, 1);
  EXPECT_EQ(ReadList(ini, "NIFObject"), (std::vector<std::string>{"B", "A", "C"}));
  RemoveListItem(ini, "NIFObject", 2);
  // The old last key stays behind; readers list two.
  EXPECT_EQ(ReadList(ini, "NIFObject"), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(ini.ReadString("NIFObject", "2", ""), "C");
  // B goes and A moves down to index 0, leaving one entry in Count.
  RemoveListItem(ini, "NIFObject", 0);
  EXPECT_EQ(ReadList(ini, "NIFObject"), (std::vector<std::string>{"A"}));
  RewriteList(ini, "NIFObject", {"X", "Y"});
  // RewriteList clears the section first, so the leftover key 2 is gone, unlike after
  // RemoveListItem.
  EXPECT_EQ(ini.ReadSection("NIFObject"), (std::vector<std::string>{"Count", "0", "1"}));
}

TEST(SettingsLists, RenameSectionCopiesEveryKey) {
  testing_support::TempEnv env;
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("Old", "Kind", "Forum");
  ini.WriteString("Old", "Id", "FGAL");
  RenameSection(ini, "Old", "New");
  EXPECT_FALSE(ini.SectionExists("Old"));
  EXPECT_EQ(ini.ReadString("New", "Id", ""), "FGAL");
  // Only the letter case changes: the keys are kept.
  RenameSection(ini, "New", "NEW");
  EXPECT_EQ(ini.ReadString("NEW", "Kind", ""), "Forum");
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"NEW"});
}

TEST(Catalog, PerKindListsInDisplayOrder) {
  testing_support::TempEnv env;
  platform::ProfileFile ini = platform::OpenSettings();
  RewriteList(ini, "NIFObject", {"F1", "Mail", "F2", "P"});
  ini.WriteString("F1", "Kind", "Forum");
  ini.WriteString("F1", "Id", "fgal");
  ini.WriteString("F2", "Kind", "Forum");
  ini.WriteString("Mail", "Kind", "General");
  ini.WriteString("P", "Kind", "patio");  // wrong case: in no list
  EXPECT_EQ(ServicesOfKind(ini, "Forum"), (std::vector<std::string>{"F1", "F2"}));
  EXPECT_TRUE(ServicesOfKind(ini, "Patio").empty());
  // The last argument decides whether case is ignored: the stored "fgal" is found with true and
  // not with false.
  EXPECT_EQ(FindService(ini, "Forum", "Id", "FGAL", true), "F1");
  EXPECT_EQ(FindService(ini, "Forum", "Id", "FGAL", false), "");
}

TEST(HideTerm, OnlyHostsRunningOurScriptAreOffered) {
  testing_support::TempEnv env;
  // Hosts are the keys of HostList, and each has a section naming its script. The script name
  // matches in either case, so Upper is offered and Other is not.
  ASSERT_TRUE(platform::WriteFileAtomic(env.Windows() + "HideTerm.INI",
                                        "[HostList]\r\nNifty=1\r\nOther=1\r\nUpper=1\r\n"
                                        "[Nifty]\r\nScriptFile=Marvoli.scr\r\n"
                                        "[Other]\r\nScriptFile=other.scr\r\n"
                                        "[Upper]\r\nScriptFile=MARVOLI.SCR\r\n"));
  EXPECT_EQ(MarvoliHosts(), (std::vector<std::string>{"Nifty", "Upper"}));
  EXPECT_FALSE(IsMarvoliHost("Other"));
}
