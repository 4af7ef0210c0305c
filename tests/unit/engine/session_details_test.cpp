// Detail requests and read notifications.
#include "engine/captured_logs.h"
#include "session_fixture.h"
#include "tests/support/replace_counter.h"

namespace sessiontest {
namespace {

// Pokes detail requests at one forum section, F, and checks the answer left in the item, the keys
// written back and the window calls recorded. The settings file is the state the steps share: a
// step changes it with Write, pokes a word, then looks at the result with Read. S().CurrentObject
// decides which section a request reads, so switching it moves the same word to another service.
class Details : public SessionTest {
 protected:
  // The base SetUp has to run first: it replaces the whole session, so fields assigned before it
  // would be lost.
  void SetUp() override {
    SessionTest::SetUp();
    Settings({"[Marvoli]", "LogFileFolder=" + dir_ + "/logs/"});
    Service("F", {{"Kind", "Forum"}, {"Id", "abc1"}, {"Access", "A"}, {"LogBase", "fbase"}});
    S().CurrentObject = "F";
    S().SessionUser = "taro";
    S().SessionMailLog = "ML";
  }
};

TEST_F(Details, ForumGoCommand) {
  // The Id is stored as abc1 and goes out in upper case.
  EXPECT_EQ(Poke("ForumGoCommand"), "ABC1");
  // An empty Access closes the forum to the normal walk and gives ForumExit, but PadMode overrides
  // that. A section that does not exist has no Access either, so it also ends at ForumExit.
  Write("F", "Access", "");
  EXPECT_EQ(Poke("ForumGoCommand"), "ForumExit");
  S().PadMode = true;
  EXPECT_EQ(Poke("ForumGoCommand"), "ABC1");
  S().PadMode = false;
  S().CurrentObject = "NoSuchSection";
  EXPECT_EQ(Poke("ForumGoCommand"), "ForumExit");
}

TEST_F(Details, ForumLogBase) {
  // LogBase fbase is used twice, as a subfolder and as the file base inside it. Folder=no drops
  // the subfolder, leaving /logs/fbase.
  EXPECT_EQ(Poke("ForumLogBase"), dir_ + "/logs/fbase/fbase");
  Write("F", "Folder", "no");
  EXPECT_EQ(Poke("ForumLogBase"), dir_ + "/logs/fbase");
}

TEST_F(Details, ForumIn) {
  // With no room or library open, the answer is just the session's mail log name.
  EXPECT_EQ(Poke("ForumIn"), "ML");
  EXPECT_EQ(Read("F", "AccessDate"), "26/12/21");
  Write("F", "MES1Access", "A");
  Write("F", "MES3Access", "A");
  Write("F", "LIB2Access", "A");
  // Rooms come first as M1,3 and libraries follow as L2. Entering stamps the date of the rooms but
  // not of the libraries, whose date is written by the LIBnAccessDate request.
  EXPECT_EQ(Poke("ForumIn"), "M1,3L2");
  EXPECT_EQ(Read("F", "MES3AccessDate"), "26/12/21");
  EXPECT_EQ(Read("F", "LIB2AccessDate"), "<missing>");
}

TEST_F(Details, LibraryDate) {
  // The answer is the day before the stored date, and today replaces that date. The first poke
  // finds nothing stored and answers empty; the second finds 26/12/21 and answers 261220.
  EXPECT_EQ(Poke("LIB3AccessDate"), "");
  EXPECT_EQ(Read("F", "LIB3AccessDate"), "26/12/21");
  EXPECT_EQ(Poke("LIB3AccessDate"), "261220");
  // Stepping back a day has to cross month, leap day and century: 96/03/01 gives 960229, and
  // 00/01/01 gives 991231.
  Write("F", "LIB3AccessDate", "96/03/01");
  EXPECT_EQ(Poke("LIB3AccessDate"), "960229");
  Write("F", "LIB3AccessDate", "00/01/01");
  EXPECT_EQ(Poke("LIB3AccessDate"), "991231");
  Write("F", "LIB3AccessDate", "not a date");
  std::vector<std::string> item{"LIB3AccessDate"};
  EXPECT_THROW(engine::DispatchPoke(item, ui_), platform::ConvertError);
  EXPECT_EQ(Read("F", "LIB3AccessDate"), "26/12/21");  // written before the old date was read
}

TEST_F(Details, LibraryReloadDeletesTheLog) {
  std::string base = dir_ + "/logs/fbase/fbase";
  ASSERT_TRUE(platform::ForceDirectories(dir_ + "/logs/fbase"));
  ASSERT_TRUE(platform::WriteLines(base + engine::LibLogSuffix(12), {"old list"}));
  ASSERT_TRUE(platform::WriteLines(base + engine::LibLogSuffix(2), {"other"}));
  // The reload flag removes the log of library 12 alone and is then set back to 0, so the deletion
  // happens once.
  Write("F", "Lib12Reload", "1");
  EXPECT_EQ(Poke("LIB12AccessDate"), "");
  EXPECT_FALSE(platform::FileExists(base + engine::LibLogSuffix(12)));
  EXPECT_TRUE(platform::FileExists(base + engine::LibLogSuffix(2)));
  EXPECT_EQ(Read("F", "Lib12Reload"), "0");
  // A library beyond the suffixes has no log to delete.
  Write("F", "Lib99Reload", "1");
  EXPECT_EQ(Poke("LIB99AccessDate"), "");
}

TEST_F(Details, RoomAndLibraryReads) {
  // A row is marked when the open browser shows the current object and a forum is selected. Here
  // the caption differs, and in the next step the selection is missing; the read keys are written
  // regardless.
  ui_.browserOpen = true;
  ui_.browserCaption = "Other";
  ui_.forumSelected = true;
  ui_.browserMesRows = 10;
  ui_.browserLibRows = 10;
  Poke("MESRead5");
  EXPECT_TRUE(ui_.browserMarks.empty());
  EXPECT_EQ(Read("F", "MES5AlreadyRead"), "no");
  EXPECT_EQ(Read("F", "AlreadyRead"), "no");
  EXPECT_EQ(Read("F", "MES5AccessDate"), "26/12/21");
  EXPECT_EQ(ui_.reloads, 1);

  ui_.browserCaption = "F";
  ui_.forumSelected = false;
  Poke("MESRead5");
  EXPECT_TRUE(ui_.browserMarks.empty());

  ui_.forumSelected = true;
  // Set to yes so that the library read can be seen to leave it alone, unlike a room read, which
  // resets it to no.
  Write("F", "AlreadyRead", "yes");
  Poke("LIBRead2");
  ASSERT_EQ(ui_.browserMarks.size(), 1u);
  // Marks are row indexes counted from zero, so library 2 is row 1 and room 3 is row 2.
  EXPECT_EQ(ui_.browserMarks[0], std::make_pair(engine::BrowserList::Lib, 1));
  EXPECT_EQ(Read("F", "LIB2AlreadyRead"), "no");
  EXPECT_EQ(Read("F", "AlreadyRead"), "yes");
  EXPECT_EQ(ui_.reloads, 2);

  Poke("MESRead3");
  EXPECT_EQ(ui_.browserMarks.back(), std::make_pair(engine::BrowserList::Mes, 2));

  std::vector<std::string> item{"MESReadx"};
  // With the browser showing this forum the number must convert, and it does so before the key is
  // written, so a bad number leaves no MESx key behind.
  EXPECT_THROW(engine::DispatchPoke(item, ui_), platform::ConvertError);
  EXPECT_EQ(Read("F", "MESxAlreadyRead"), "<missing>");
}

TEST_F(Details, MailHpAndNoticeMarks) {
  const std::string mail = "メール"_sj, news = "お知らせ"_sj;
  Service("M1", {{"Kind", "General"}, {"Service", mail}, {"LogFile", "ML"}});
  Service("M2", {{"Kind", "General"}, {"Service", mail}, {"LogFile", "other"}});
  Service("M3", {{"Kind", "General"}, {"Service", mail}, {"LogFile", "ML"}});
  Service("N1", {{"Kind", "General"}, {"Service", news}});
  Service("N2", {{"Kind", "General"}, {"Service", news}});
  ui_.rows[engine::ServiceList::General] = {"M1", "M2", "M3", "N1", "N2"};
  // Mail services are matched on LogFile against the session's mail log ML: rows 0 and 2 fit, row
  // 1 has another log. No reload follows.
  Poke("MailRead");
  EXPECT_EQ(ui_.serviceMarks, (std::vector<std::pair<engine::ServiceList, int>>{{engine::ServiceList::General, 0},
                                                                               {engine::ServiceList::General, 2}}));
  EXPECT_EQ(Read("M3", "AlreadyRead"), "no");
  EXPECT_EQ(Read("M2", "AlreadyRead"), "<missing>");
  EXPECT_EQ(ui_.reloads, 0);

  Poke("NewsReadComplete");
  // The first notice service is marked and the search stops there, so N2 stays untouched.
  EXPECT_EQ(Read("N1", "AlreadyRead"), "no");
  EXPECT_EQ(Read("N2", "AlreadyRead"), "<missing>");
  EXPECT_EQ(ui_.reloads, 1);

  ui_.serviceMarks.clear();
  ui_.rows[engine::ServiceList::HP] = {"H0", "F", "H2"};
  Poke("HPRead");
  EXPECT_EQ(ui_.serviceMarks,
            (std::vector<std::pair<engine::ServiceList, int>>{{engine::ServiceList::HP, 1}}));
  EXPECT_EQ(Read("F", "AlreadyRead"), "no");
}

TEST_F(Details, OptionsAsStored) {
  Write("Marvoli", "MailDelete", "Yes");
  Write("Marvoli", "BMail", "YES");
  // MailDelete comes back exactly as stored, while BMail counts as yes just for the lower-case
  // spelling and NewsRead defaults to no.
  EXPECT_EQ(Poke("MailDelete"), "Yes");
  EXPECT_EQ(Poke("BMailDown"), "no");
  Write("Marvoli", "BMail", "yes");
  EXPECT_EQ(Poke("BMailDown"), "yes");
  EXPECT_EQ(Poke("NewsRead"), "no");
}

TEST_F(Details, BinaryMailName) {
  Write("Marvoli", "DownloadFileFolder", dir_ + "/");
  MakeFile("MAIL0.BIN", {"x"});
  MakeFile("mail1.bin", {"x"});  // names ignore case
  EXPECT_EQ(Poke("BMailName"), dir_ + "/MAIL2.BIN");
  // The request creates no file, so asking again gives the same free number.
  EXPECT_EQ(Poke("BMailName"), dir_ + "/MAIL2.BIN");
}

TEST_F(Details, ClippingSlotsAndRead) {
  S().ClipFolderTable[3] = {"folder3", "c3.log"};
  EXPECT_EQ(Poke("ClipName3"), "folder3");
  // Text after the digit is ignored, but the digit itself must be there, as the throwing words
  // below show.
  EXPECT_EQ(Poke("ClipLogFile3xyz"), "c3.log");
  EXPECT_EQ(Poke("ClipName0"), "");
  EXPECT_EQ(Poke("ClipName7"), "");  // beyond the table
  for (const char* word : {"ClipNamex", "ClipName", "ClipLogFile-"}) {
    std::vector<std::string> item{word};
    EXPECT_THROW(engine::DispatchPoke(item, ui_), platform::ConvertError) << word;
  }
  const std::string clip = "クリッピングサービス"_sj;
  Service("C0", {{"Kind", "General"}, {"Service", clip}, {"User", "hanako"}, {"NIFTYFolderName", "fx"}});
  Service("C1", {{"Kind", "General"}, {"Service", clip}, {"User", "taro"}, {"NIFTYFolderName", "fx"}});
  Service("C2", {{"Kind", "General"}, {"Service", clip}, {"User", "taro"}, {"NIFTYFolderName", "fx"}});
  // C0 belongs to another user and C2 repeats C1, so the first entry matching both user and folder
  // is the one marked.
  Poke("ClipRead?fx");  // the ninth byte is not looked at
  EXPECT_EQ(Read("C0", "AlreadyRead"), "<missing>");
  EXPECT_EQ(Read("C1", "AlreadyRead"), "no");
  EXPECT_EQ(Read("C2", "AlreadyRead"), "<missing>");
  EXPECT_EQ(ui_.reloads, 1);
  Poke("ClipRead nothing");
  EXPECT_EQ(ui_.reloads, 1);
}

TEST_F(Details, EscapedHandlesAndPasswords) {
  // The file holds a\\b\"c, and the answer has each backslash escape undone: a\b"c.
  Write("F", "Handle", "a\\\\b\\\"c");
  Write("F", "Password", "p\\\"w");
  EXPECT_EQ(Poke("ForumHandle"), "a\\b\"c");
  EXPECT_EQ(Poke("PatioHandle"), "a\\b\"c");
  EXPECT_EQ(Poke("PatioPassword"), "p\"w");
  EXPECT_EQ(Poke("HPPassword"), "p\"w");
}

TEST_F(Details, LogNamesThatWouldLeaveTheLogFolderAreRefused) {
  Service("P", {{"Kind", "Patio"}, {"LogFile", "pat"}});
  Service("H", {{"Kind", "HP"}, {"LogFileName", "hp.log"}});
  Service("Other", {{"Kind", "General"}, {"LogFile", "/home/me/other.log"}});
  S().CurrentObject = "P";
  EXPECT_EQ(Poke("LogFile"), "pat");
  S().CurrentObject = "H";
  EXPECT_EQ(Poke("HPLogFile"), "hp.log");
  S().CurrentObject = "Other";  // a full path of its own is the point of this service
  EXPECT_EQ(Poke("LogFile"), "/home/me/other.log");
  Write("P", "LogFile", "../../etc");
  Write("H", "LogFileName", "..");
  S().CurrentObject = "P";
  EXPECT_THROW(PokeLines({"LogFile"}), platform::Error);
  S().CurrentObject = "H";
  EXPECT_THROW(PokeLines({"HPLogFile"}), platform::Error);
  // The clipping and mail logs are files in the log folder too.
  Service("C", {{"Kind", "General"}, {"Service", "クリッピングサービス"_sj}, {"LogFile", "a/b"}});
  S().CurrentObject = "C";
  EXPECT_THROW(PokeLines({"LogFile"}), platform::Error);
  S().ClipFolderTable[1] = {"fold", ".."};
  EXPECT_THROW(PokeLines({"ClipLogFile1"}), platform::Error);
  S().SessionMailLog = "../mail";
  EXPECT_THROW(PokeLines({"MailLogFile"}), platform::Error);
}

// The import renumbers the member's folders: the slots follow at once.
TEST_F(Details, TheClippingSlotsFollowTheImport) {
  S().ClipFolderTable[1] = {"A", "U0CLIP1"};
  const std::string clip = "クリッピングサービス"_sj;
  Service("B", {{"Kind", "General"}, {"Service", clip}, {"User", "taro"}, {"NIFTYFolder", "1"},
                {"NIFTYFolderName", "B"}, {"LogFile", "U0CLIP2"}});
  Service("A", {{"Kind", "General"}, {"Service", clip}, {"User", "taro"}, {"NIFTYFolder", "2"},
                {"NIFTYFolderName", "A"}, {"LogFile", "U0CLIP1"}});
  Poke("GetClipSet");
  EXPECT_EQ(Poke("ClipName1"), "B");
  EXPECT_EQ(Poke("ClipLogFile1"), "U0CLIP2");
  EXPECT_EQ(Poke("ClipLogFile2"), "U0CLIP1");
}

// Whatever a request writes reaches the file in one replace, and a value
// already stored is not written again.
TEST_F(Details, ARequestReplacesTheSettingsFileOnceOrNotAtAll) {
  for (const char* room : {"MES1Access", "MES2Access", "MES3Access"}) Write("F", room, "A");
  Write("F", "Lib1Reload", "1");
  const struct {
    const char* word;
    int replaces;
  } cases[] = {
      {"ForumIn", 1},  // the forum's date and three rooms'
      {"ForumIn", 0},  // the same day again: nothing new
      {"MESRead2", 1},
      {"LIB1AccessDate", 1},  // the reload flag and the date
      {"ForumHandle", 0},
  };
  for (const auto& c : cases) {
    testing_support::ReplaceCounter replaces(File("Marvoli.INI"));
    Poke(c.word);
    EXPECT_EQ(replaces.Count(), c.replaces) << c.word;
  }
  EXPECT_EQ(Read("F", "Lib1Reload"), "0");

  // A request that fails keeps in the file what it wrote before the failure.
  Settings({"[F]", "Kind=Forum", "AccessDate=26/12/01", "MES1Access=A", "MES2Access=Dx",
            "MES2AccessDate=26/12/01", "MES3Access=A"});
  testing_support::ReplaceCounter replaces(File("Marvoli.INI"));
  std::vector<std::string> item{"ForumIn"};
  EXPECT_THROW(engine::DispatchPoke(item, ui_), platform::ConvertError);
  EXPECT_EQ(replaces.Count(), 1);
  const std::string text = platform::ReadFileBytes(File("Marvoli.INI")).value_or("");
  EXPECT_NE(text.find("\nAccessDate=26/12/21\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace sessiontest
