/*
 * Tests the import of a clipping service listing from CLIP.LOG into the settings. A successful
 * import removes the clipping services of one member, appends one new service for each folder in
 * the listing, and deletes the log. Block builds the listing text and the fixture provides two
 * members with mixed services, so that each test can tell what was replaced from what had to stay.
 * A listing that is cut short or cannot be stored must leave both the settings and the log
 * untouched.
 */
#include <gtest/gtest.h>

#include "catalogue/clip_import.h"
#include "engine/settings_lists.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

// A folder block as the service lists it: labels at byte 3, values at 17/19.
std::vector<std::string> Block(const std::string& name, const std::string& days,
                               const std::vector<std::string>& sources, const std::vector<std::string>& keywordLines) {
  // keywordLines needs at least one element, because the first shares its line with the label.
  // Further keywords follow on lines with a blank label.
  std::vector<std::string> l;
  l.push_back("  ホルダー名    "_sj + name);
  l.push_back("  保存日数      "_sj + days);
  for (const auto& s : sources) l.push_back("  情報源        "_sj + s);
  l.push_back("  キーワード      "_sj + keywordLines[0]);
  for (size_t i = 1; i < keywordLines.size(); ++i) l.push_back("                " + keywordLines[i]);
  // This line closes the block. Without it the importer cannot know that the keyword list is
  // complete.
  l.push_back("  件数表示"_sj);
  return l;
}

class ClipImport : public ::testing::Test {
 protected:
  void SetUp() override {
    ini.WriteString("Marvoli", "LogFileFolder", env.Home());
    ini.WriteInteger("IDList", "Count", 2);
    ini.WriteString("IDList", "Name0", "Hanako");
    ini.WriteString("IDList", "Name1", "Taro");
    // OldClip is the only entry that is both a clipping service and Taro's. HanakoClip differs in
    // the member and Mail in the service, while Later has no section at all.
    engine::RewriteList(ini, "NIFObject", {"OldClip", "Mail", "HanakoClip", "Later"});
    for (const char* s : {"OldClip", "HanakoClip"}) {
      ini.WriteString(s, "Kind", "General");
      ini.WriteString(s, "Service", "クリッピングサービス"_sj);
    }
    ini.WriteString("OldClip", "User", "Taro");
    ini.WriteString("HanakoClip", "User", "Hanako");
    ini.WriteString("Mail", "Kind", "General");
    ini.WriteString("Mail", "Service", "メール"_sj);
    ini.WriteString("Mail", "User", "Taro");
  }
  void WriteLog(const std::vector<std::string>& lines) {
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(platform::WriteLines(env.Home() + "CLIP.LOG", lines));
  }
  // Members are initialised in the order of declaration, so env has to stay above ini: the
  // settings are opened once the temporary environment exists.
  testing_support::TempEnv env;
  platform::ProfileFile ini = platform::OpenSettings();
};

}  // namespace

TEST_F(ClipImport, ReplacesOnlyTheMembersClippingServices) {
  std::vector<std::string> log = {"header line"};
  // The listing carries a blank before the day count, blanks after a keyword, and a source that is
  // not among the seven papers. The import has to cope with all three.
  for (auto& l : Block("F1"_sj, " 3", {"毎日新聞ニュース速報"_sj, "毎日新聞企業ニュース"_sj, "ほかの情報"_sj},
                       {"経済   "_sj, "- 円高"_sj, "  株価"_sj, "+ 為替"_sj}))
    log.push_back(l);
  for (auto& l : Block("F2"_sj, "7 ", {}, {"天気"_sj})) log.push_back(l);
  WriteLog(log);

  ASSERT_TRUE(catalogue::ImportClipLog("Taro"));
  // The entries that stay keep their order, and the new services go to the end in the order of the
  // listing.
  EXPECT_EQ(engine::ReadList(ini, "NIFObject"),
            (std::vector<std::string>{"Mail", "HanakoClip", "Later", "クリップ_F1"_sj, "クリップ_F2"_sj}));
  EXPECT_FALSE(ini.SectionExists("OldClip"));
  std::string f1 = "クリップ_F1"_sj, f2 = "クリップ_F2"_sj;
  EXPECT_EQ(ini.ReadString(f1, "Kind", ""), "General");
  EXPECT_EQ(ini.ReadString(f1, "User", ""), "Taro");
  EXPECT_EQ(ini.ReadString(f1, "Access", ""), "A");
  EXPECT_EQ(ini.ReadString(f1, "NIFTYFolder", ""), "1");
  EXPECT_EQ(ini.ReadString(f2, "NIFTYFolder", ""), "2");
  // The digit after U is the member's index in IDList, here Name1, and the last digit is the
  // folder number.
  EXPECT_EQ(ini.ReadString(f1, "LogFile", ""), "U1CLIP1");  // Taro is the last member
  EXPECT_EQ(ini.ReadString(f2, "LogFile", ""), "U1CLIP2");
  EXPECT_EQ(ini.ReadString(f1, "GetDay", ""), "3");
  EXPECT_EQ(ini.ReadString(f2, "GetDay", ""), "7");
  std::string papers;
  for (int p = 1; p <= 7; ++p) papers += ini.ReadString(f1, "Paper" + std::to_string(p), "?");
  // Two of the three sources are known and set flags 1 and 7. The unknown one sets no flag and
  // does not stop the import.
  EXPECT_EQ(papers, "1000001");
  EXPECT_EQ(ini.ReadString(f1, "Key1", ""), "経済"_sj);
  // The two characters before a keyword are its joiner: "- " sets Not, "+ " sets And, and two
  // blanks set neither. They are not part of the stored keyword.
  EXPECT_EQ(ini.ReadString(f1, "Key2", ""), "円高"_sj);
  EXPECT_EQ(ini.ReadString(f1, "Key2Not", ""), "1");
  EXPECT_FALSE(ini.ValueExists(f1, "Key2And"));
  EXPECT_EQ(ini.ReadString(f1, "Key3And", ""), "1");
  EXPECT_FALSE(ini.ValueExists(f1, "Key4And") || ini.ValueExists(f1, "Key4Not"));
  EXPECT_FALSE(platform::FileExists(env.Home() + "CLIP.LOG"));
}

TEST_F(ClipImport, AListingWithoutFoldersRemovesTheServices) {
  WriteLog({"no folders today"});
  // A complete listing with no folders counts as success, so OldClip goes and nothing takes its
  // place.
  ASSERT_TRUE(catalogue::ImportClipLog("Taro"));
  EXPECT_EQ(engine::ReadList(ini, "NIFObject"), (std::vector<std::string>{"Mail", "HanakoClip", "Later"}));
}

TEST_F(ClipImport, ACutListingOrAMissingFileChangesNothing) {
  // The whole file is compared byte for byte at the end, so a half-done import in any of the
  // refused cases would show.
  std::string before = platform::ReadFileBytes(ini.Path()).value();
  // A missing log is an error and throws, while a log that can be read but not used returns false.
  EXPECT_THROW(catalogue::ImportClipLog("Taro"), platform::Error);
  auto full = Block("F1"_sj, "3", {}, {"a"});
  // The block has no sources and is four lines long, so even the longest cut lacks the closing
  // line.
  for (size_t cut : {1u, 2u, 3u}) {  // ends after the head, the days line, the keyword head
    WriteLog(std::vector<std::string>(full.begin(), full.begin() + cut));
    EXPECT_FALSE(catalogue::ImportClipLog("Taro")) << cut;
  }
  auto badDays = Block("F1"_sj, "xx", {}, {"a"});
  WriteLog(badDays);
  EXPECT_FALSE(catalogue::ImportClipLog("Taro"));
  WriteLog(full);
  // The listing itself is good here, but the name is not in IDList.
  EXPECT_FALSE(catalogue::ImportClipLog("Nobody"));
  // Folder names that cannot each have a section of their own.
  auto blank = Block("F1 "_sj, "3", {}, {"a"});
  WriteLog(blank);
  EXPECT_FALSE(catalogue::ImportClipLog("Taro"));
  auto twice = Block("F1"_sj, "3", {}, {"a"});
  // Section names ignore case, so F1 and f1 would end up in one section.
  for (auto& l : Block("f1"_sj, "3", {}, {"b"})) twice.push_back(l);
  WriteLog(twice);
  EXPECT_FALSE(catalogue::ImportClipLog("Taro"));
  EXPECT_EQ(platform::ReadFileBytes(ini.Path()).value(), before);
  EXPECT_TRUE(platform::FileExists(env.Home() + "CLIP.LOG"));
}

// The folder name goes back to the service, so it must come back as it came:
// quotes and blanks included.
TEST_F(ClipImport, NamesAndKeywordsWithQuotesOrBlanksAtTheEndsAreStoredAsTheyCame) {
  std::vector<std::string> log;
  for (auto& l : Block("\"q\"", " 3", {}, {"  lead", "- 'x'"})) log.push_back(l);
  WriteLog(log);
  ASSERT_TRUE(catalogue::ImportClipLog("Taro"));
  // Reading through newly opened settings checks what the file gives back, including the outer
  // quotes and the leading blanks of the first keyword.
  platform::ProfileFile fresh = platform::OpenSettings();
  const std::string svc = "クリップ_\"q\""_sj;
  EXPECT_EQ(fresh.ReadString(svc, "NIFTYFolderName", ""), "\"q\"");
  EXPECT_EQ(fresh.ReadString(svc, "Key1", ""), "  lead");
  EXPECT_EQ(fresh.ReadString(svc, "Key2", ""), "'x'");
  EXPECT_EQ(fresh.ReadInteger(svc, "Key2Not", 0), 1);
}
