#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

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
  for (auto& l : Block("F1"_sj, " 3", {"毎日新聞ニュース速報"_sj, "毎日新聞企業ニュース"_sj, "ほかの情報"_sj},
                       {"経済   "_sj, "- 円高"_sj, "  株価"_sj, "+ 為替"_sj}))
    log.push_back(l);
  for (auto& l : Block("F2"_sj, "7 ", {}, {"天気"_sj})) log.push_back(l);
  WriteLog(log);

  ASSERT_TRUE(catalogue::ImportClipLog("Taro").imported);
  EXPECT_EQ(engine::ReadList(ini, "NIFObject"),
            (std::vector<std::string>{"Mail", "HanakoClip", "Later", "クリップ_F1"_sj, "クリップ_F2"_sj}));
  EXPECT_FALSE(ini.SectionExists("OldClip"));
  std::string f1 = "クリップ_F1"_sj, f2 = "クリップ_F2"_sj;
  EXPECT_EQ(ini.ReadString(f1, "Kind", ""), "General");
  EXPECT_EQ(ini.ReadString(f1, "User", ""), "Taro");
  EXPECT_EQ(ini.ReadString(f1, "Access", ""), "A");
  EXPECT_EQ(ini.ReadString(f1, "NIFTYFolder", ""), "1");
  EXPECT_EQ(ini.ReadString(f2, "NIFTYFolder", ""), "2");
  EXPECT_EQ(ini.ReadString(f1, "LogFile", ""), "U1CLIP1");  // Taro is the last member
  EXPECT_EQ(ini.ReadString(f2, "LogFile", ""), "U1CLIP2");
  EXPECT_EQ(ini.ReadString(f1, "GetDay", ""), "3");
  EXPECT_EQ(ini.ReadString(f2, "GetDay", ""), "7");
  std::string papers;
  for (int p = 1; p <= 7; ++p) papers += ini.ReadString(f1, "Paper" + std::to_string(p), "?");
  EXPECT_EQ(papers, "1000001");
  EXPECT_EQ(ini.ReadString(f1, "Key1", ""), "経済"_sj);
  EXPECT_EQ(ini.ReadString(f1, "Key2", ""), "円高"_sj);
  EXPECT_EQ(ini.ReadString(f1, "Key2Not", ""), "1");
  EXPECT_FALSE(ini.ValueExists(f1, "Key2And"));
  EXPECT_EQ(ini.ReadString(f1, "Key3And", ""), "1");
  EXPECT_FALSE(ini.ValueExists(f1, "Key4And") || ini.ValueExists(f1, "Key4Not"));
  EXPECT_FALSE(platform::FileExists(env.Home() + "CLIP.LOG"));
}

TEST_F(ClipImport, AListingWithoutFoldersRemovesTheServices) {
  WriteLog({"no folders today"});
  ASSERT_TRUE(catalogue::ImportClipLog("Taro").imported);
  EXPECT_EQ(engine::ReadList(ini, "NIFObject"), (std::vector<std::string>{"Mail", "HanakoClip", "Later"}));
}

TEST_F(ClipImport, ACutListingOrAMissingFileChangesNothingAndSaysWhy) {
  std::string before = platform::ReadFileBytes(ini.Path()).value();
  EXPECT_THROW(catalogue::ImportClipLog("Taro"), platform::Error);
  const std::string cut = "クリッピングサービスの設定状況を取り込めません：CLIP.LOG が途中で切れています"_sj;
  auto full = Block("F1"_sj, "3", {}, {"a"});
  auto badDays = Block("F1"_sj, "xx", {}, {"a"});
  auto blank = Block("F1 "_sj, "3", {}, {"a"});  // a section name cannot end in a blank
  struct Case {
    std::vector<std::string> log;
    std::string user, why;
  } cases[] = {
      {{full.begin(), full.begin() + 1}, "Taro", cut},  // ends after the head
      {{full.begin(), full.begin() + 2}, "Taro", cut},  // after the days line
      {{full.begin(), full.begin() + 3}, "Taro", cut},  // after the keyword head
      {badDays, "Taro", cut},
      {full, "Nobody", "クリッピングサービスの設定状況を取り込めません：ユーザー名 [Nobody] が登録されていません"_sj},
      {blank, "Taro", "クリッピングサービスの設定状況を取り込めません：フォルダ名 [F1 ] はサービス名に使えません"_sj},
  };
  for (const Case& c : cases) {
    WriteLog(c.log);
    const catalogue::ClipImportResult r = catalogue::ImportClipLog(c.user);
    EXPECT_FALSE(r.imported) << c.why;
    EXPECT_EQ(r.why, c.why);
  }
  EXPECT_EQ(platform::ReadFileBytes(ini.Path()).value(), before);
  EXPECT_TRUE(platform::FileExists(env.Home() + "CLIP.LOG"));
}

// Another member's folder of the same online name, a forum that happens to
// carry the name, and an entry listed twice: none of them is written into.
TEST_F(ClipImport, NeverWritesIntoAnotherMembersOrAnotherKindsSection) {
  const std::string abc = "クリップ_ABC"_sj, f1 = "クリップ_F1"_sj;
  engine::RewriteList(ini, "NIFObject", {"Mail", abc, f1, "Mail", "OldClip"});
  ini.WriteString(abc, "Kind", "Forum");
  ini.WriteString(abc, "Id", "ABC");
  ini.WriteString(abc, "LogBase", "ABC");
  ini.WriteString(f1, "Kind", "General");
  ini.WriteString(f1, "Service", "クリッピングサービス"_sj);
  ini.WriteString(f1, "User", "Hanako");
  ini.WriteString(f1, "Key1", "花子の言葉"_sj);
  ini.WriteString("クリップ_F2"_sj, "Stray", "1");  // a section that nothing lists
  auto sectionOf = [&](const std::string& s) {
    std::string all;
    for (const std::string& k : ini.ReadSection(s)) all += k + "=" + ini.ReadString(s, k, "") + ";";
    return all;
  };
  const std::string forumBefore = sectionOf(abc), hanakoBefore = sectionOf(f1);
  std::vector<std::string> log;
  for (const char* name : {"ABC", "F1", "F2", "f1"})
    for (auto& l : Block(name, "3", {}, {"経済"_sj})) log.push_back(l);
  WriteLog(log);

  ASSERT_TRUE(catalogue::ImportClipLog("Taro").imported);
  EXPECT_EQ(engine::ReadList(ini, "NIFObject"),
            (std::vector<std::string>{"Mail", abc, f1, "クリップ_ABC(2)"_sj, "クリップ_F1(2)"_sj, "クリップ_F2(2)"_sj,
                                      "クリップ_f1(3)"_sj}));
  EXPECT_EQ(sectionOf(abc), forumBefore);
  EXPECT_EQ(sectionOf(f1), hanakoBefore);
  EXPECT_EQ(sectionOf("クリップ_F2"_sj), "Stray=1;");
  EXPECT_EQ(ini.ReadString("クリップ_F1(2)"_sj, "User", ""), "Taro");
  EXPECT_EQ(ini.ReadString("クリップ_f1(3)"_sj, "NIFTYFolder", ""), "4");
}

// An edit queues release then set, so the folder comes back last online: each
// folder keeps the log name its articles were captured under, and a new one
// takes no name whose file holds articles already.
TEST_F(ClipImport, AFolderKeepsItsLogNameWhenItsNumberChanges) {
  engine::RewriteList(ini, "NIFObject", {"OldClip", "SecondClip", "HanakoClip"});
  ini.WriteString("OldClip", "NIFTYFolderName", "A");
  ini.WriteString("OldClip", "NIFTYFolder", "1");
  ini.WriteString("OldClip", "LogFile", "U1CLIP1");
  for (auto [k, v] : {std::pair{"Kind", "General"}, {"User", "Taro"}, {"NIFTYFolderName", "B"}, {"NIFTYFolder", "2"},
                      {"LogFile", "U1CLIP2"}})
    ini.WriteString("SecondClip", k, v);
  ini.WriteString("SecondClip", "Service", "クリッピングサービス"_sj);
  ASSERT_TRUE(platform::WriteLines(env.Home() + "U1CLIP3", {"an earlier folder's article"}));
  std::vector<std::string> log;
  for (const char* name : {"B", "A", "C"})
    for (auto& l : Block(name, "3", {}, {"経済"_sj})) log.push_back(l);
  WriteLog(log);

  ASSERT_TRUE(catalogue::ImportClipLog("Taro").imported);
  auto logOf = [&](const char* folder) { return ini.ReadString("クリップ_"_sj + folder, "LogFile", ""); };
  EXPECT_EQ(logOf("B"), "U1CLIP2");
  EXPECT_EQ(logOf("A"), "U1CLIP1");
  EXPECT_EQ(logOf("C"), "U1CLIP3_2");
  EXPECT_EQ(ini.ReadString("クリップ_A"_sj, "NIFTYFolder", ""), "2");
  // Importing the same listing again (a kill before the listing was deleted) changes nothing.
  const std::string after = platform::ReadFileBytes(ini.Path()).value();
  WriteLog(log);
  ASSERT_TRUE(catalogue::ImportClipLog("Taro").imported);
  EXPECT_EQ(platform::ReadFileBytes(ini.Path()).value(), after);
}

// The folder name goes back to the service, so it must come back as it came:
// quotes and blanks included.
TEST_F(ClipImport, NamesAndKeywordsWithQuotesOrBlanksAtTheEndsAreStoredAsTheyCame) {
  std::vector<std::string> log;
  for (auto& l : Block("\"q\"", " 3", {}, {"  lead", "- 'x'"})) log.push_back(l);
  WriteLog(log);
  ASSERT_TRUE(catalogue::ImportClipLog("Taro").imported);
  platform::ProfileFile fresh = platform::OpenSettings();
  const std::string svc = "クリップ_\"q\""_sj;
  EXPECT_EQ(fresh.ReadString(svc, "NIFTYFolderName", ""), "\"q\"");
  EXPECT_EQ(fresh.ReadString(svc, "Key1", ""), "  lead");
  EXPECT_EQ(fresh.ReadString(svc, "Key2", ""), "'x'");
  EXPECT_EQ(fresh.ReadInteger(svc, "Key2Not", 0), 1);
}

namespace {

// A 300-service catalogue in which Taro has three clipping services, as bytes.
std::string LargeCatalogue(const std::string& logFolder) {
  std::string t = "[Marvoli]\r\nLogFileFolder=" + logFolder + "\r\n[IDList]\r\nCount=1\r\nName0=Taro\r\n";
  std::vector<std::string> names;
  std::string sections;
  for (int i = 0; i < 300; ++i) {
    names.push_back("Forum" + std::to_string(i));
    sections += "[" + names.back() + "]\r\nKind=Forum\r\nId=F" + std::to_string(i) + "\r\nLogBase=F" +
                std::to_string(i) + "\r\n";
  }
  for (int k = 1; k <= 3; ++k) {
    names.push_back("Old" + std::to_string(k));
    sections += "[" + names.back() + "]\r\nKind=General\r\nService=" + "クリッピングサービス"_sj +
                "\r\nUser=Taro\r\nNIFTYFolder=" + std::to_string(k) + "\r\nNIFTYFolderName=N" + std::to_string(k) +
                "\r\nLogFile=U0CLIP" + std::to_string(k) + "\r\n";
  }
  t += "[NIFObject]\r\nCount=" + std::to_string(names.size()) + "\r\n";
  for (size_t i = 0; i < names.size(); ++i) t += std::to_string(i) + "=" + names[i] + "\r\n";
  return t + sections;
}

}  // namespace

// Killed at any moment, the import leaves the catalogue as it was or as it
// is after the import: [NIFObject] names no erased section and lacks no
// imported one.
TEST(ClipImportKilled, LeavesTheCatalogueWholeBeforeOrAfter) {
  testing_support::TempEnv env;
  const std::string settings = env.Windows() + "Marvoli.INI";
  const std::string bytes = LargeCatalogue(env.Home());
  std::vector<std::string> log;
  for (const char* name : {"N3", "N1", "Fresh"})
    for (auto& l : Block(name, "3", {}, {"経済"_sj})) log.push_back(l);
  auto runChild = [&]() {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = false;
      try {
        ok = catalogue::ImportClipLog("Taro").imported;
      } catch (...) {
      }
      _exit(ok ? 0 : 1);
    }
    return pid;
  };
  auto prepare = [&] {
    ASSERT_TRUE(platform::WriteFileAtomic(settings, bytes));
    ASSERT_TRUE(platform::WriteLines(env.Home() + "CLIP.LOG", log));
  };
  // One whole run, to know how long the import takes.
  prepare();
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = runChild();
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const long long wholeUs =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();

  std::mt19937 random(20261221);
  int before = 0, after = 0;
  for (int round = 0; round < 80; ++round) {
    prepare();
    pid = runChild();
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (wholeUs + 1)));
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Read through a copy of its own, as a fresh start of the program would.
    const std::string copy = env.Root() + "/check" + std::to_string(round) + ".ini";
    ASSERT_TRUE(platform::WriteFileAtomic(copy, platform::ReadFileBytes(settings).value()));
    platform::ProfileFile ini(copy);
    const std::vector<std::string> listed = engine::ReadList(ini, "NIFObject");
    std::set<std::string> distinct(listed.begin(), listed.end());
    ASSERT_EQ(distinct.size(), listed.size()) << round;
    for (const std::string& name : listed) ASSERT_TRUE(ini.SectionExists(name)) << name << " round " << round;
    const bool old = distinct.count("Old1") && distinct.count("Old2") && distinct.count("Old3");
    const bool imported = distinct.count("クリップ_N3"_sj) && distinct.count("クリップ_N1"_sj) &&
                          distinct.count("クリップ_Fresh"_sj);
    ASSERT_TRUE(old != imported) << round;
    ASSERT_EQ(listed.size(), 303u);
    if (imported) {
      ASSERT_EQ(ini.ReadString("クリップ_N1"_sj, "LogFile", ""), "U0CLIP1");
      ++after;
    } else {
      ++before;
    }
  }
  std::printf("import of %lld us killed 80 times: %d before, %d after\n", wholeUs, before, after);
}
