// The "Command" sequencer, the prompt report and the end code.
#include <chrono>

#include "engine/reservation_queue.h"
#include "session_fixture.h"

namespace sessiontest {
namespace {

// Adds to the base fixture a settings file without services, the name of the round list's section,
// and a session user and member id. The pool tests match services against these last two.
class Sequencer : public SessionTest {
 protected:
  void SetUp() override {
    // The base set-up goes first because the lines below use the session and the settings file.
    SessionTest::SetUp();
    Settings({"[Marvoli]"});
    S().RoundListSection = "AccessPatern_R";
    S().SessionUser = "taro";
    S().SessionMemberId = "ABC12345";
  }
};

// With no round list in the settings the walk is over at the first request. The automatic logoff
// box then chooses between the two closing words, and the step stays at 0.
TEST_F(Sequencer, EmptyRoundListEndsAtOnce) {
  ui_.autoLogoffChecked = true;
  EXPECT_EQ(Poke("Command"), "Exit");
  ui_.autoLogoffChecked = false;
  EXPECT_EQ(Poke("Command"), "ScriptExit");
  EXPECT_EQ(S().RoundStep, 0);
}

// A forum or patio answers with its Kind, a General service with its Service word. "Gone" has no
// section: it gives an empty answer but still uses up its step. After "Exit" the step is back at
// 0, so the sixth request starts over with A and leaves the step at 1.
TEST_F(Sequencer, WalkAnswersKindsAndServiceWords) {
  Service("A", {{"Kind", "Forum"}});
  Service("M", {{"Kind", "General"}, {"Service", "メール"_sj}});
  Service("P", {{"Kind", "Patio"}});
  RoundList("R", {"A", "M", "Gone", "P"});
  ui_.autoLogoffChecked = true;
  Poke("Password");
  const std::vector<std::string> expected = {"Forum", "メール"_sj, "", "Patio", "Exit", "Forum"};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Poke("Command"), expected[i]) << i;
  EXPECT_EQ(S().CurrentObject, "A");
  EXPECT_EQ(S().RoundStep, 1);
}

// The prompt error and PAD mode are set as well, to show that a waiting upload is answered before
// either.
TEST_F(Sequencer, PendingUploadComesFirst) {
  RoundList("R", {"A"});
  S().UploadList = {"x"};
  S().UploadIndex = 0;
  S().PromptError = true;
  S().PadMode = true;
  EXPECT_EQ(Poke("Command"), "Upload");
  EXPECT_EQ(Poke("UploadString"), "x");
  // -1 means that no upload is waiting. Handing out the last line sets it, and the next "Command"
  // then goes on to the other cases.
  EXPECT_EQ(S().UploadIndex, -1);
  EXPECT_NE(Poke("Command"), "Upload");
}

// "HPSubject" takes its text from the same list and cursor as "UploadString". If it left the
// cursor on the last line, the next "Command" would ask for an upload again.
TEST_F(Sequencer, HpSubjectOnTheLastLineEndsTheUpload) {
  S().UploadList = {"Title"};
  S().UploadIndex = 0;
  EXPECT_EQ(Poke("HPSubject"), "Title");
  EXPECT_EQ(S().UploadIndex, -1);
  EXPECT_EQ(Poke("Command"), "ScriptExit");
}

TEST_F(Sequencer, PromptMismatchGivesErrorExitUntilPassword) {
  Service("A", {{"Kind", "Forum"}});
  RoundList("R", {"A", "A"});
  Poke("Password");
  EXPECT_EQ(Poke("RTN_anything"), "RTN_anything");  // nothing expected: ignored
  EXPECT_FALSE(S().PromptError);
  EXPECT_EQ(Poke("Command"), "Forum");
  S().ExpectedPrompt = "RTN_ok";
  Poke("RTN_ok");
  EXPECT_FALSE(S().PromptError);
  // The expected prompt is set again before each report. The mismatch clears it too, so one
  // expectation judges one report.
  S().ExpectedPrompt = "RTN_ok";
  Poke("RTN_other");
  EXPECT_TRUE(S().PromptError);
  EXPECT_EQ(S().ExpectedPrompt, "");
  EXPECT_EQ(ui_.rtnError, "ERROR!!!");
  // The error outranks the walk and puts the step back to 0. It holds for every further "Command"
  // until "Password" clears it, and the walk then begins with the first entry.
  EXPECT_EQ(Poke("Command"), "ErrorExit");
  EXPECT_EQ(S().RoundStep, 0);
  EXPECT_EQ(Poke("Command"), "ErrorExit");
  Poke("Password");
  EXPECT_EQ(Poke("Command"), "Forum");
}

// The round list names the pool word, not a service, and the services with that Service word and
// the session's user are meant. C1 decides whether the pool is due; if it is, C2 gets today's date
// as well in spite of its empty schedule, and hanako's service is left out.
TEST_F(Sequencer, ClippingPoolWord) {
  const std::string clip = "クリッピングサービス"_sj;
  Service("Other", {{"Kind", "General"}, {"Service", clip}, {"User", "hanako"}, {"Access", "A"}});
  Service("C1", {{"Kind", "General"}, {"Service", clip}, {"User", "taro"}, {"Access", "A"}});
  Service("C2", {{"Kind", "General"}, {"Service", clip}, {"User", "taro"}, {"Access", ""}});
  RoundList("R", {clip});
  EXPECT_EQ(Poke("Command"), "ClipRead");
  EXPECT_EQ(S().CurrentObject, clip);
  EXPECT_EQ(Read("C1", "AccessDate"), "26/12/21");
  EXPECT_EQ(Read("C2", "AccessDate"), "26/12/21");
  EXPECT_EQ(Read("Other", "AccessDate"), "<missing>");

  // The first of the user's services decides, though a later one is due.
  Write("C1", "Access", "");
  Write("C2", "Access", "A");
  Write("C2", "AccessDate", "26/01/01");
  // The list has a single entry, already used up, so the step is rewound to ask for the same pool
  // again.
  S().RoundStep = 0;
  EXPECT_EQ(Poke("Command"), "NOP");
  // An answer of "NOP" stamps nothing, so C2 remains due by its own schedule.
  EXPECT_EQ(Read("C2", "AccessDate"), "26/01/01");

  // No service of the user at all (defaults "A" would make one due).
  S().SessionUser = "jiro";
  S().RoundStep = 0;
  EXPECT_EQ(Poke("Command"), "NOP");
}

// Without a matching service the pool word itself becomes the current object. Once B, which
// carries the session's member id, is registered, B takes that place, unlike the clipping pool,
// where the word stays.
TEST_F(Sequencer, BillingPoolWord) {
  const std::string bill = "課金情報"_sj;
  RoundList("R", {bill});
  EXPECT_EQ(Poke("Command"), "NOP");
  EXPECT_EQ(S().CurrentObject, bill);
  Service("B", {{"Kind", "General"}, {"Service", bill}, {"Id", "ABC12345"}});  // no schedule: "A"
  S().RoundStep = 0;
  EXPECT_EQ(Poke("Command"), "Bill");
  EXPECT_EQ(S().CurrentObject, "B");
  EXPECT_EQ(Read("B", "AccessDate"), "26/12/21");
  EXPECT_EQ(Poke("LogFile"), "");
}

TEST_F(Sequencer, BadPoolScheduleStopsTheRequest) {
  const std::string bill = "課金情報"_sj;
  Service("B", {{"Kind", "General"}, {"Service", bill}, {"Id", "ABC12345"}, {"Access", "Dx"}, {"AccessDate", "26/01/01"}});
  RoundList("R", {bill});
  // DispatchPoke is called directly to look at the request after the error. The item still holds
  // the word that was sent and the step has not moved, so the failed request has used up no entry
  // of the round list.
  std::vector<std::string> item{"Command"};
  EXPECT_THROW(engine::DispatchPoke(item, ui_), platform::ConvertError);
  EXPECT_EQ(item, std::vector<std::string>{"Command"});
  EXPECT_EQ(S().RoundStep, 0);
}

TEST_F(Sequencer, PadModeThenTheWalk) {
  Service("A", {{"Kind", "Forum"}});
  RoundList("R", {"A"});
  // The closing empty line is never handed out. After "#two" the cursor reaches it, so that same
  // request switches PAD mode off and marks the list as used up, and the next one starts the walk.
  S().PADAnalList = {"#one", "#two", ""};
  S().PadMode = true;
  ui_.autoLogoffChecked = true;
  EXPECT_EQ(Poke("Password"), "");
  // "Password" puts the cursor on the first line. Until then the list is set but not started.
  EXPECT_EQ(S().PADAnalIndex, 0);
  EXPECT_EQ(Poke("Command"), "#one");
  EXPECT_FALSE(S().FirstCommand);
  EXPECT_EQ(Poke("Command"), "#two");
  EXPECT_FALSE(S().PadMode);
  EXPECT_TRUE(S().CommandListUsedUp);
  EXPECT_EQ(Poke("Command"), "Forum");
  EXPECT_EQ(Poke("Command"), "Exit");
}

// ---------------------------------------------------------------- the end code

class EndCode : public Sequencer {
 protected:
  // Settings is called again after Sequencer's set-up and replaces that file, adding the folder
  // and name of the PAD file. The display fields get values of a running session so that a test
  // can tell whether the end code reset them.
  void SetUp() override {
    Sequencer::SetUp();
    Settings({"[Marvoli]", "UPLoadFileFolder=" + dir_ + "/", "PADFile=PAD"});
    engine::LockSessionControls();
    ui_.termDispVisible = true;
    ui_.phoneStatus = "回線使用中"_sj;
    ui_.phoneColour = engine::LabelColour::Red;
    ui_.termStatus = "busy";
  }
  // A missing log gives an empty list, so a test can check that no line was written.
  std::vector<std::string> LogLines() {
    return platform::ReadLines(File("MARVOLI.LOG")).value_or(std::vector<std::string>{});
  }
};

// A normal end resets the display, writes one log line, closes the session and clears its user.
// The program is not asked to close, because no quit was requested.
TEST_F(EndCode, NormalEnd) {
  S().PADAnalIndex = 0;
  MakeFile("PAD", {"*GO X"});
  Poke("ErrorCode 0");
  EXPECT_TRUE(platform::FileExists(File("PAD")));  // cursor 0: nothing handed out
  EXPECT_EQ(ui_.errorStatus, "オートパイロット正常終了"_sj);
  EXPECT_EQ(messages_.calls.at(0).beep, platform::BeepKind::Asterisk);
  EXPECT_FALSE(ui_.termDispVisible);
  EXPECT_EQ(ui_.phoneStatus, "アイドル中"_sj);
  EXPECT_EQ(ui_.phoneColour, engine::LabelColour::Black);
  EXPECT_EQ(ui_.termStatus, "");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"LOGOUT   26/12/21 09:30:00 ErrorCode = 0"});
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_EQ(S().SessionUser, "");
  EXPECT_EQ(ui_.closeRequests, 0);
  EXPECT_EQ(ui_.pilotWindowShown, 0);
}

TEST_F(EndCode, PadBackupNames) {
  struct Row {
    const char* path;
    const char* backup;
  };
  // The part after the last dot of the file name is replaced, or ".BAK" is added if there is none.
  // The dot in the folder "a.b" does not count, and "PAD." must not become "PAD..BAK".
  const Row rows[] = {{"PAD", "PAD.BAK"}, {"PAD.", "PAD.BAK"}, {"REQ.TXT", "REQ.BAK"},
                      {"a.b/PAD", "a.b/PAD.BAK"}, {"a.b/REQ.X.TXT", "a.b/REQ.X.BAK"}};
  for (const Row& r : rows) EXPECT_EQ(engine::PadBackupName(r.path), r.backup) << r.path;
}

TEST_F(EndCode, RetiresThePadFileWhenItsLinesWereHandedOut) {
  for (const char* name : {"PAD", "PAD.", "REQ.TXT"}) {
    SCOPED_TRACE(name);
    // The end code reads the file name from the settings, so it is set anew for each name.
    Write("Marvoli", "PADFile", name);
    std::string backup = engine::PadBackupName(name);
    MakeFile(name, {"new"});
    // "PAD" and "PAD." share the backup PAD.BAK, which still says "new" after the first round.
    // Writing "old" again makes sure that the check below sees this round's rename.
    MakeFile(backup, {"old"});
    // Both conditions are set: lines were handed out, and some of them came from the PAD file.
    S().PADAnalIndex = 2;
    S().PadLinesUsed = true;
    Poke("ErrorCode 0");
    EXPECT_FALSE(platform::FileExists(File(name)));
    EXPECT_EQ(Lines(backup), std::vector<std::string>{"new"});
  }
}

// A cursor past 0 is not enough, since the command list can also consist of lines from the queue.
// Retiring the PAD file here would put aside requests that were never sent.
TEST_F(EndCode, KeepsThePadFileAndTheBackupWhenThePadFileTookNoPart) {
  MakeFile("PAD", {"new"});
  MakeFile("PAD.BAK", {"old"});
  S().PADAnalIndex = 3;  // only queue lines were handed out
  S().PadLinesUsed = false;
  Poke("ErrorCode 0");
  EXPECT_EQ(Lines("PAD"), std::vector<std::string>{"new"});
  // No PAD file to rename: the backup stays.
  platform::DeleteFile(File("PAD"));
  S().PadLinesUsed = true;
  Poke("ErrorCode 0");
  // Deleting the old backup before looking for the PAD file would leave neither of the two.
  EXPECT_EQ(Lines("PAD.BAK"), std::vector<std::string>{"old"});
}

// Two conditions have to meet, code 0 and a list that was used up. The first two requests each
// meet one of them and leave the files, the third meets both and removes them.
TEST_F(EndCode, QueueFilesGoOnlyAtANormalEndAfterTheListWasUsedUp) {
  auto queue = [&] {
    engine::AppendReservationBlock("job", {"#x", ""});
    return platform::FileExists(engine::QueueCommandFile()) && platform::FileExists(engine::QueueIndexFile());
  };
  ASSERT_TRUE(queue());
  S().CommandListUsedUp = true;
  Poke("ErrorCode 7");  // abnormal: the jobs stay for the next session
  EXPECT_TRUE(platform::FileExists(engine::QueueCommandFile()));
  S().CommandListUsedUp = false;
  Poke("ErrorCode 0");  // list not used up
  EXPECT_TRUE(platform::FileExists(engine::QueueCommandFile()));
  S().CommandListUsedUp = true;
  Poke("ErrorCode 0");
  EXPECT_FALSE(platform::FileExists(engine::QueueCommandFile()));
  EXPECT_FALSE(platform::FileExists(engine::QueueIndexFile()));
}

TEST_F(EndCode, AbnormalEnd) {
  MakeFile("PAD", {"x"});
  S().PADAnalIndex = 4;
  S().PadLinesUsed = true;
  Poke("ErrorCode 7");
  EXPECT_EQ(ui_.pilotWindowShown, 1);
  // The second part, that the PAD file is still there, appears because the cursor is at 4. At 0,
  // as in the request with -12 below, the text ends after the wide space.
  EXPECT_EQ(ui_.errorStatus, "オートパイロットが異常終了（7）　PADファイルは残っています"_sj);
  EXPECT_EQ(ui_.errorColour, engine::LabelColour::Red);
  EXPECT_EQ(messages_.calls.at(0).beep, platform::BeepKind::Hand);
  // PadLinesUsed is set, but the abnormal code keeps the file from being renamed, so its requests
  // can be sent again.
  EXPECT_TRUE(platform::FileExists(File("PAD")));
  EXPECT_EQ(LogLines(), std::vector<std::string>{"LOGOUT   26/12/21 09:30:00 ErrorCode = 7"});
  EXPECT_FALSE(engine::SessionActive());
  S().PADAnalIndex = 0;
  Poke("ErrorCode -12");
  EXPECT_EQ(ui_.errorStatus, "オートパイロットが異常終了（-12）　"_sj);
}

// Code -3 shows the text of a normal end but does not end the session: the display and the user
// stay, and no log line is written. The requested quit waits for the code 0 that follows, which
// closes the session and then asks the window to close once.
TEST_F(EndCode, MinusThreeKeepsTheSessionOpenAndDefersTheQuit) {
  engine::QuitAfterSession() = true;
  Poke("ErrorCode -3");
  EXPECT_EQ(ui_.errorStatus, "オートパイロット正常終了"_sj);
  EXPECT_TRUE(ui_.termDispVisible);
  EXPECT_EQ(ui_.termStatus, "busy");
  EXPECT_TRUE(engine::SessionActive());
  EXPECT_EQ(S().SessionUser, "taro");
  EXPECT_TRUE(LogLines().empty());
  EXPECT_EQ(ui_.closeRequests, 0);
  Poke("ErrorCode 0");
  EXPECT_EQ(ui_.closeRequests, 1);
  EXPECT_FALSE(engine::SessionActive());
}

// The number is converted before anything is changed, so a bad one leaves the session, the display
// and the log as they were. "1x" is refused as a whole and not read as 1.
TEST_F(EndCode, BadNumbersEndNothing) {
  for (const char* word : {"ErrorCode", "ErrorCode ", "ErrorCode abc", "ErrorCode 1x"}) {
    SCOPED_TRACE(word);
    std::vector<std::string> item{word};
    EXPECT_THROW(engine::DispatchPoke(item, ui_), platform::ConvertError);
    EXPECT_TRUE(engine::SessionActive());
    EXPECT_TRUE(ui_.termDispVisible);
    EXPECT_TRUE(LogLines().empty());
  }
  // "ErrorCode" has nine bytes and the number starts at the eleventh, so the X stands where the
  // blank usually is and the code is 5.
  Poke("ErrorCodeX5");  // the tenth byte is not looked at
  EXPECT_EQ(LogLines(), std::vector<std::string>{"LOGOUT   26/12/21 09:30:00 ErrorCode = 5"});
}

}  // namespace
}  // namespace sessiontest

namespace sessiontest {
namespace {

// A long session stays quick: each request opens the settings file afresh.
TEST_F(Sequencer, ThousandCommandsBenchmark) {
  // Services, round list and sections are collected apart and joined at the end. Written in one
  // pass, the entries of the two lists would land under the wrong headings.
  std::vector<std::string> ini = {"[NIFObject]", "Count=500"}, round = {"[AccessPatern_R]", "Count=500"}, sections;
  for (int i = 0; i < 500; ++i) {
    std::string n = std::to_string(i);
    ini.push_back(n + "=S" + n);
    round.push_back(n + "=S" + n);
    sections.insert(sections.end(), {"[S" + n + "]", "Kind=Forum"});
  }
  ini.insert(ini.end(), round.begin(), round.end());
  ini.insert(ini.end(), sections.begin(), sections.end());
  Settings(ini);
  // 500 PAD lines and the closing empty line: the first 500 requests use these up and the next 500
  // walk the round list.
  for (int i = 0; i < 500; ++i) S().PADAnalList.push_back("#" + std::to_string(i));
  S().PADAnalList.push_back("");
  S().PadMode = true;
  ui_.autoLogoffChecked = true;
  Poke("Password");
  // The steady clock is not moved by changes to the system time. The set-up and "Password" lie
  // outside the measured span.
  auto start = std::chrono::steady_clock::now();
  std::string last;
  for (int i = 0; i < 1000; ++i) last = Poke("Command");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Request 1000 answers for S499, the last entry. The step is therefore 500, and "Exit" would
  // come with the request after it.
  EXPECT_EQ(last, "Forum");
  EXPECT_EQ(S().RoundStep, 500);
  EXPECT_LT(seconds, 5.0);  // a benchmark: only a runaway fails it
  // Puts the measured time into the test report, where a slowdown that stays below the limit can
  // still be seen.
  RecordProperty("seconds_per_1000_commands", std::to_string(seconds));
}

}  // namespace
}  // namespace sessiontest
