// Every request word reaches its request, in the dispatcher's order.
#include <functional>

#include "session_fixture.h"

namespace sessiontest {
namespace {

// Pokes request words at the dispatcher one at a time and compares the item and the side effects
// with a table. Prepare rebuilds settings, session and recorders before each row, because many
// requests write keys or advance the session and would otherwise change what the next row sees.
// The second table covers words that look like requests but must fall through or stop at an
// earlier row.
class Dispatch : public SessionTest {
 protected:
  // A forum F1 as the current service, a mail, a notice and a clipping service,
  // and a session with two upload lines pending.
  void Prepare() {
    // Rewriting the whole file also drops the [NIFObject] count, so the services below are
    // numbered from 0 again on each call.
    Settings({"[Marvoli]", "LogFileFolder=/logs/", "NewsRead=yes", "MailDelete=yes", "BMail=no",
              "DownloadFileFolder=" + dir_ + "/"});
    Service("F1", {{"Kind", "Forum"}, {"Id", "abc1"}, {"Access", "A"}, {"Handle", "ha\\\"n"},
                   {"Password", "p\\\\w"}, {"LogFile", "plog"}, {"LogFileName", "hp.log"}, {"FolderName", "hpdir"},
                   {"LogBase", "base"}, {"AlreadyRead", "yes"}});
    Service("MailSvc", {{"Kind", "General"}, {"Service", "メール"_sj}, {"LogFile", "MAILLOG"}, {"AlreadyRead", "yes"}});
    Service("News", {{"Kind", "General"}, {"Service", "お知らせ"_sj}, {"AlreadyRead", "yes"}});
    Service("Clip", {{"Kind", "General"}, {"Service", "クリッピングサービス"_sj}, {"User", "taro"},
                     {"NIFTYFolderName", "fold"}, {"AlreadyRead", "yes"}});
    // Fresh recorders let the rows check exact totals, such as one reload, whatever the rows
    // before them did.
    ui_ = engine::SessionWindowsRecorder{};
    ui_.rows[engine::ServiceList::General] = {"MailSvc", "News", "Clip"};
    S() = engine::PilotSession{};
    S().CurrentObject = "F1";
    S().SessionUser = "taro";
    S().SessionPassword = "pw";
    S().SessionMailLog = "MAILLOG";
    S().ClipFolderTable[2] = {"fold", "clip.log"};
    S().UploadList = {"L1", "L2"};
    // Index 0 is the first pending line, so a request that takes a line answers L1 and leaves the
    // index at 1.
    S().UploadIndex = 0;
    // Differs from the RTN_x word of row 30, which therefore counts as a prompt error. The
    // Password request has to clear it.
    S().ExpectedPrompt = "RTN_y";
    messages_.Clear();
  }
};

TEST_F(Dispatch, EveryRowReachesItsRequest) {
  const std::string kSame = "<the word>";
  struct Row {
    int number;
    std::string word;
    std::string answer;  // kSame: the item keeps the word
    // Runs after the poke and captures by reference, so it sees the state that poke left, not the
    // state when the table was built.
    std::function<bool()> effect;
  };
  auto always = [] { return true; };
  // Id and password values show the per-request treatment: PatioID gives abc1 as stored,
  // ForumGoCommand gives ABC1, and PatioPassword undoes the escape in p\\w.
  const Row rows[] = {
      {1, "$hello", kSame, [&] { return ui_.termStatus == "hello"; }},
      {2, "Ver_1.17", "OK", always},
      {3, "Password", "pw", [&] { return ui_.termDispVisible && S().ExpectedPrompt.empty(); }},
      {4, "Command", "Upload", always},
      {5, "ErrorCode 7", kSame, [&] { return ui_.pilotWindowShown == 1 && !Lines("MARVOLI.LOG").empty(); }},
      {6, "LogFileFolder", "/logs/", always},
      {7, "NewsRead", "yes", always},
      {8, "NewsReadComplete", kSame, [&] { return Read("News", "AlreadyRead") == "no" && ui_.reloads == 1; }},
      {9, "MailRead", kSame, [&] { return Read("MailSvc", "AlreadyRead") == "no" && ui_.serviceMarks.size() == 1; }},
      {10, "Complete", kSame, [&] { return Read("F1", "AlreadyRead") == "no" && ui_.reloads == 1; }},
      {11, "MailLogFile", "MAILLOG", always},
      {12, "PatioID", "abc1", always},
      {13, "PatioPassword", "p\\w", always},
      {14, "PatioHandle", "ha\"n", always},
      {15, "LogFile", "plog", always},
      {16, "HPID", "abc1", always},
      {17, "HPPassword", "p\\w", always},
      {18, "HPLogFile", "hp.log", always},
      {19, "HPFolder", "hpdir", always},
      {20, "HPSubject", "L1", [&] { return S().UploadIndex == 1; }},
      {21, "UploadString", "L1", [&] { return S().UploadIndex == 1; }},
      {22, "HPRead", kSame, [&] { return Read("F1", "AlreadyRead") == "no" && ui_.reloads == 0; }},
      {23, "ForumGoCommand", "ABC1", always},
      {24, "ForumHandle", "ha\"n", always},
      {25, "MailDelete", "yes", always},
      {26, "ForumLogBase", "/logs/base/base", always},
      {27, "ForumIn", "ML", [&] { return Read("F1", "AccessDate") == "26/12/21"; }},
      {28, "LIB3AccessDate", "", [&] { return Read("F1", "LIB3AccessDate") == "26/12/21"; }},
      {29, "MESRead2", kSame, [&] { return Read("F1", "MES2AlreadyRead") == "no" && ui_.reloads == 1; }},
      {30, "RTN_x", kSame, [&] { return S().PromptError && ui_.rtnError == "ERROR!!!"; }},
      {31, "BMailDown", "no", always},
      {32, "BMailName", dir_ + "/MAIL0.BIN", always},
      {33, "ClipName2", "fold", always},
      {34, "ClipLogFile2", "clip.log", always},
      {35, "GetClipSet", kSame, [&] { return ui_.clipImports == 1; }},
      {36, "ClipRead fold", kSame, [&] { return Read("Clip", "AlreadyRead") == "no" && ui_.reloads == 1; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row " + std::to_string(row.number) + ": " + row.word);
    Prepare();
    // The extra line tells the two outcomes apart: an answer replaces the whole item with one
    // line, while a request without an answer leaves both lines in place.
    std::vector<std::string> item = PokeLines({row.word, "second line"});
    if (row.answer == kSame)
      EXPECT_EQ(item, (std::vector<std::string>{row.word, "second line"}));
    else
      EXPECT_EQ(item, std::vector<std::string>{row.answer});
    EXPECT_TRUE(row.effect());
    EXPECT_EQ(ui_.ddeDisp, row.word);
  }
}

TEST_F(Dispatch, WordsThatMatchNoRowOrAnEarlierOne) {
  struct Row {
    std::string word;
    std::string answer;
  };
  // Some rows match a prefix and others the whole word, so Commands must not be taken for Command,
  // nor UploadStrings for UploadString.
  const Row rows[] = {
      {"ver_1.17", "ver_1.17"},        // case-sensitive: no version check
      {"Commands", "Commands"},        // exact rows need the whole word
      {"command", "command"},
      {"LIBRARY", "LIBRARY"},          // ends at the library row, which does nothing
      {"LIBReadX", "LIBReadX"},        // browser not shown: only the setting, no conversion
      {"UploadStrings", "UploadStrings"},
      {"", ""},
      {"$ErrorCode 0", "$ErrorCode 0"},  // a status text, not an end code (last: checked below)
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    Prepare();
    EXPECT_EQ(Poke(row.word), row.answer);
    EXPECT_EQ(ui_.pilotWindowShown, 0);
    EXPECT_TRUE(messages_.calls.empty());
  }
  // Prepare replaces ui_ on each pass, so this status can come from the last row alone.
  EXPECT_EQ(ui_.termStatus, "ErrorCode 0");
  // Prepare does not remove the log, so its absence here covers all the rows above.
  EXPECT_FALSE(platform::FileExists(File("MARVOLI.LOG")));
}

TEST_F(Dispatch, AnEmptyItemAndALongWord) {
  Prepare();
  // An item without lines stays empty and counts as an empty word.
  EXPECT_TRUE(PokeLines({}).empty());
  EXPECT_EQ(ui_.ddeDisp, "");
  Poke("$" + std::string(300, 'x'));
  // The 301 bytes are cut to 255 first, and then the leading $ is taken off, which leaves 254.
  EXPECT_EQ(ui_.termStatus, std::string(254, 'x'));  // the word is cut to 255 bytes
  Poke("$");
  EXPECT_EQ(ui_.termStatus, "");
}

TEST_F(Dispatch, VersionCheck) {
  Prepare();
  // What follows Ver_ is compared as a whole: 1.170 starts with 1.17 but is still refused with NG
  // and a message box.
  EXPECT_EQ(Poke("Ver_1.170"), "NG");
  EXPECT_EQ(messages_.Texts("box"), std::vector<std::string>{"スクリプトのバージョンが違います"_sj});
  messages_.Clear();
  EXPECT_EQ(Poke("Ver_1.17"), "OK");
  EXPECT_TRUE(messages_.calls.empty());
}

}  // namespace
}  // namespace sessiontest
