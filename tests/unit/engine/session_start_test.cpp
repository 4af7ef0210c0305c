// Starting a session, and whole sessions from the start to the end code.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/reservation_queue.h"
#include "platform/launcher.h"
#include "session_fixture.h"

namespace sessiontest {
namespace {

// Starts sessions with StartAutoPilot and then plays the terminal's part, poking words in the
// order a login script would send them. SetUp provides profile P with round list R, the members
// taro and hanako, and a shell script in place of the terminal. Each answer depends on how far the
// earlier pokes moved the session, so the order inside a Script call matters. Results are checked
// in the recorded windows, the login log, and the PAD and queue files that remain.
class Start : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // A terminal that only records how it was started.
    ASSERT_TRUE(platform::WriteFileAtomic(
        File("term.sh"),
        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" \"$MARVOLI_SHOW\" > \"$0.out.tmp\"\nmv \"$0.out.tmp\" \"$0.out\"\n"));
    // The file is started as a program, which needs the execute bit.
    chmod(File("term.sh").c_str(), 0755);
    Settings({"[Marvoli]", "UPLoadFileFolder=" + dir_ + "/", "PADFile=PAD.TXT", "HideTerm=" + File("term.sh"),
              "LogFileFolder=" + dir_ + "/logs/", "[AutoPilot_P]", "RoundList=R", "NIFId=taro", "Host=My Host"});
    Member("taro", "ABC12345", "secret", "ML");
    Member("hanako", "HAN00001", "pw2", "HL");
    Service("テスト"_sj, {{"Kind", "Forum"}, {"Id", "FTEST"}, {"Access", "A"}, {"LogBase", "FTEST"}});
    Service("Mail", {{"Kind", "General"}, {"Service", "メール"_sj}, {"LogFile", "ML"}});
    RoundList("R", {"テスト"_sj, "Mail"});
    // Remembered so that TearDown can tell whether this test started a terminal at all.
    pidBefore_ = platform::LastStartedPid();
  }
  void TearDown() override {
    // A terminal still writing would race the folder's removal.
    int pid = platform::LastStartedPid();
    // Signal 0 delivers nothing and just asks whether the process exists. The wait ends when it is
    // gone, or after 300 steps of 10 ms, about 3 seconds.
    for (int i = 0; pid != pidBefore_ && i < 300 && kill(pid, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SessionTest::TearDown();
  }
  int pidBefore_ = 0;
  // The terminal's arguments and show command, once it has run.
  std::vector<std::string> Terminal() {
    // The terminal runs on its own, so its output is polled for up to about 2 seconds. After that
    // Lines reports the file as <missing>.
    for (int i = 0; i < 200 && !platform::FileExists(File("term.sh.out")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Lines("term.sh.out");
  }
  // A log that does not exist reads as empty here, unlike in Lines, so a start that logged nothing
  // can be checked with empty().
  std::vector<std::string> Log() { return platform::ReadLines(File("MARVOLI.LOG")).value_or(std::vector<std::string>{}); }
  // Pokes words in order and checks their answers ("-" = the item keeps the word).
  void Script(const std::vector<std::pair<std::string, std::string>>& steps) {
    for (auto& [word, answer] : steps) {
      SCOPED_TRACE(word);
      // A wrong answer does not stop the remaining steps, and later mismatches may simply follow
      // from the first one.
      std::string got = Poke(word);
      EXPECT_EQ(got, answer == "-" ? word : answer);
    }
  }
};

TEST_F(Start, PlainStartOnTheRoundList) {
  EXPECT_TRUE(engine::StartAutoPilot("P", false, false, ui_));
  EXPECT_TRUE(engine::SessionActive());
  EXPECT_EQ(ui_.ddeItem, "ABC12345");
  // The leading 1 is the argument count: the host name reaches the terminal as one argument in
  // spite of its space.
  EXPECT_EQ(Terminal(), (std::vector<std::string>{"1", "My Host", "normal"}));
  // The blank after P is where PAD and AutoExit go when those options are on.
  EXPECT_EQ(Log(), std::vector<std::string>{"LOGIN    26/12/21 09:30:00 P "});
  EXPECT_EQ(ui_.phoneStatus, "回線使用中"_sj);
  EXPECT_EQ(ui_.phoneColour, engine::LabelColour::Red);
  EXPECT_EQ(ui_.errorColour, engine::LabelColour::Black);
  EXPECT_FALSE(S().PadMode);
  // A distance of 0 from the end means the name was not found, so the analysis window did not
  // open.
  EXPECT_EQ(ui_.log.end() - std::find(ui_.log.begin(), ui_.log.end(), "ShowPadAnalysis"), 0);
  EXPECT_EQ(S().RoundListSection, "AccessPatern_R");
  EXPECT_EQ(S().SessionPassword, "secret");
  EXPECT_EQ(S().SessionMailLog, "ML");
  EXPECT_FALSE(ui_.padChecked);
  EXPECT_FALSE(ui_.autoLogoffChecked);
}

TEST_F(Start, OptionsInTheLoginLineAndAMinimisedTerminal) {
  Write("Marvoli", "HideTermExec", "1");
  EXPECT_TRUE(engine::StartAutoPilot("P", true, true, ui_));
  EXPECT_EQ(Log(), std::vector<std::string>{"LOGIN    26/12/21 09:30:00 P PAD AutoExit"});
  EXPECT_EQ(Terminal().back(), "minimized");
  EXPECT_TRUE(ui_.padChecked);
  EXPECT_TRUE(ui_.autoLogoffChecked);
}

TEST_F(Start, MissingMemberOrMailLogGivesUp) {
  // An unknown member ends the start before anything is logged or locked for good.
  Write("AutoPilot_P", "NIFId", "nobody");
  EXPECT_FALSE(engine::StartAutoPilot("P", false, false, ui_));
  EXPECT_EQ(messages_.Texts("box"), std::vector<std::string>{"NIFのIDが登録されていません"_sj});
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_EQ(ui_.phoneStatus, "回線初期化"_sj);
  EXPECT_TRUE(Log().empty());

  // With a PAD file the analysis window still comes up.
  messages_.Clear();
  // Mail0 belongs to taro, the first member added in SetUp. Emptying it leaves the member known
  // but without a mail log.
  Write("IDList", "Mail0", "");
  Write("AutoPilot_P", "NIFId", "taro");
  MakeFile("PAD.TXT", {"*GO FTEST", "*MES 3", "*SAY", "SUB:Hello", "line", "/E"});
  EXPECT_FALSE(engine::StartAutoPilot("P", true, false, ui_));
  EXPECT_EQ(messages_.Texts("box"), std::vector<std::string>{"Mailのログが指定されていません"_sj});
  EXPECT_EQ(ui_.padShownDisplay.size(), 1u);
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(platform::FileExists(File("term.sh.out")));
}

TEST_F(Start, QueueWithoutThePadOption) {
  // The PAD option is off, so this file plays no part. PadMode comes on because of the queued job
  // alone.
  MakeFile("PAD.TXT", {"#ignored"});
  engine::AppendReservationBlock("job", {"$USER taro", "#GO CLIP", ""});
  EXPECT_TRUE(engine::StartAutoPilot("P", false, false, ui_));
  EXPECT_TRUE(S().PadMode);
  EXPECT_FALSE(S().PadLinesUsed);
  EXPECT_EQ(S().PADAnalList, (std::vector<std::string>{"$USER taro", "#GO CLIP", ""}));
  ASSERT_EQ(ui_.padShownQueue.size(), 1u);
  EXPECT_EQ(ui_.padShownQueue[0], std::vector<std::string>{"job"});
}

TEST_F(Start, AnalysisWindowOnlyWithSomethingToShowAndCancelEndsTheStart) {
  Write("Marvoli", "PADAnalDisp", "no");
  engine::AppendReservationBlock("job", {"#X", ""});
  EXPECT_TRUE(engine::StartAutoPilot("P", false, false, ui_));
  // PADAnalDisp=no lets a start with queued lines go ahead without asking.
  EXPECT_TRUE(ui_.padShownDisplay.empty());

  Write("Marvoli", "PADAnalDisp", "yes");
  // The recorder answers the window with false, which stands for cancel. The start then returns
  // false and leaves PadMode off and the session inactive.
  ui_.padAnswers = {false};
  EXPECT_FALSE(engine::StartAutoPilot("P", false, false, ui_));
  EXPECT_EQ(ui_.padShownDisplay.size(), 1u);
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_FALSE(S().PadMode);
  EXPECT_EQ(Log().size(), 1u);  // only the first start's LOGIN
}

TEST_F(Start, PadErrorsStopTheStart) {
  // Both forms of error line the analyser writes: "ERROR(" and "ERROR{".
  for (const std::vector<std::string>& pad : {std::vector<std::string>{"*GO NOSUCH", "*HP BBB00002"},
                                              std::vector<std::string>{"*GO FTEST", "*LIB 1", "*UPLOAD", ""}}) {
    messages_.Clear();
    MakeFile("PAD.TXT", pad);
    Write("Marvoli", "PADAnalDisp", "no");
    EXPECT_FALSE(engine::StartAutoPilot("P", true, false, ui_)) << pad[0];
    EXPECT_EQ(messages_.Texts("box"), std::vector<std::string>{"PADファイルにエラーがあります"_sj});
    EXPECT_FALSE(S().PadMode);
    EXPECT_FALSE(engine::SessionActive());
    EXPECT_TRUE(Log().empty());
  }
  ASSERT_EQ(ui_.padShownDisplay.size(), 2u);
  bool braceForm = false;
  for (const std::string& line : ui_.padShownDisplay[1]) braceForm |= line.compare(0, 6, "ERROR{") == 0;
  EXPECT_TRUE(braceForm);
  ui_.padShownDisplay.erase(ui_.padShownDisplay.begin());

  // Shown for confirmation already and closed with OK: no second showing, but
  // the member is told that the session did not start and why.
  messages_.Clear();
  Write("Marvoli", "PADAnalDisp", "yes");
  EXPECT_FALSE(engine::StartAutoPilot("P", true, false, ui_));
  EXPECT_EQ(messages_.Texts("box"),
            std::vector<std::string>{"PADファイルにエラーがあるため、オートパイロットを開始しませんでした"_sj});
  EXPECT_EQ(ui_.padShownDisplay.size(), 2u);
  EXPECT_FALSE(engine::SessionActive());
}

TEST_F(Start, ClipFolderTableIsRebuiltAtEveryStart) {
  const std::string clip = "クリッピングサービス"_sj;
  Service("C1", {{"Kind", "General"}, {"Service", clip}, {"User", "taro"}, {"NIFTYFolder", "1"},
                 {"NIFTYFolderName", "one"}, {"LogFile", "one.log"}});
  Service("C3", {{"Kind", "General"}, {"Service", clip}, {"User", "taro"}, {"NIFTYFolder", "3"},
                 {"NIFTYFolderName", "three"}, {"LogFile", "three.log"}});
  // Slot 9 lies beyond the table, where 7 is already out of range, so this service must not
  // disturb the start.
  Service("C9", {{"Kind", "General"}, {"Service", clip}, {"User", "taro"}, {"NIFTYFolder", "9"}});
  Service("H2", {{"Kind", "General"}, {"Service", clip}, {"User", "hanako"}, {"NIFTYFolder", "2"},
                 {"NIFTYFolderName", "hers"}});
  // Stands for an earlier session's entry. Slot 2 has to come out empty, because the one service
  // with folder 2 belongs to hanako and taro is logging in.
  S().ClipFolderTable[2] = {"left over", "old.log"};
  EXPECT_TRUE(engine::StartAutoPilot("P", false, false, ui_));
  EXPECT_EQ(Poke("ClipName1"), "one");
  EXPECT_EQ(Poke("ClipLogFile3"), "three.log");
  EXPECT_EQ(Poke("ClipName2"), "");  // another member's or an earlier session's folder never shows
  EXPECT_EQ(Poke("ClipLogFile0"), "");
}

TEST_F(Start, OtherMembersJobsAreParkedAndComeBackInTheirSession) {
  engine::AppendReservationBlock("A", {"$USER taro", "#A", ""});
  // A job without a $USER line belongs to no one in particular and runs in the current session,
  // here together with taro's job A.
  engine::AppendReservationBlock("B", {"#B", ""});
  engine::AppendReservationBlock("C", {"$USER hanako", "#C", ""});
  EXPECT_TRUE(engine::StartAutoPilot("P", false, true, ui_));
  // Job C is missing from the lines because it was parked for hanako.
  EXPECT_EQ(S().PADAnalList, (std::vector<std::string>{"$USER taro", "#A", "", "#B", ""}));
  EXPECT_EQ(ui_.padShownQueue.at(0), (std::vector<std::string>{"A", "B"}));
  // Queued lines go out first, then the round list is walked: the forum, the mail service and
  // Exit. The end code 0 is what removes the queue.
  Script({{"Password", "secret"}, {"Command", "#A"}, {"Command", "#B"}, {"Command", "Forum"},
          {"Command", "メール"_sj}, {"Command", "Exit"}, {"ErrorCode 0", "-"}});
  EXPECT_FALSE(platform::FileExists(engine::QueueCommandFile()));

  // hanako's next session has neither a PAD file nor a queue of its own.
  Write("AutoPilot_P", "NIFId", "hanako");
  // The PAD option is on but there is no PAD file, so the parked job is the whole work list.
  // Taking it back also removes the parking index.
  EXPECT_TRUE(engine::StartAutoPilot("P", true, true, ui_));
  EXPECT_EQ(S().PADAnalList, (std::vector<std::string>{"$USER hanako", "#C", ""}));
  EXPECT_FALSE(platform::FileExists(engine::ParkedIndexFile()));
}

TEST_F(Start, WholeSessionWithPadQueueAndWalk) {
  MakeFile("PAD.TXT", {"*GO FTEST", "*MES 3", "*SAY", "SUB:Hello", "line", "/E"});
  // An older backup is present so that the normal end has to replace it.
  MakeFile("PAD.BAK", {"older"});
  engine::AppendReservationBlock("job", {"$USER taro", "#GO CLIP", ""});
  // Starts as yes so that the change to no at the end can be credited to the session.
  Write("テスト"_sj, "AlreadyRead", "yes");
  ASSERT_TRUE(engine::StartAutoPilot("P", true, true, ui_));
  EXPECT_EQ(ui_.padShownQueue.at(0), std::vector<std::string>{"job"});
  EXPECT_FALSE(ui_.padShownDisplay.at(0).empty());
  EXPECT_EQ(Terminal().at(1), "My Host");

  // The PAD lines come first: forum, room 3, then #COM to begin the message.
  Script({{"Ver_1.17", "OK"}, {"Password", "secret"}, {"Command", "GoForum"}, {"ForumGoCommand", "FTEST"},
          {"Command", "MES 3"}, {"Command", "#COM"}});
  ASSERT_FALSE(S().ExpectedPrompt.empty());
  // Sends back the very prompt the session expects, so the upload counts as accepted. The body's
  // closing /E goes out as /POST, and the queued line follows once the PAD file is used up.
  Script({{S().ExpectedPrompt, "-"}, {"Command", "Upload"}, {"UploadString", "SUB:Hello"}, {"UploadString", "line"},
          {"UploadString", "/POST"}, {"Command", "#GO CLIP"}});
  EXPECT_FALSE(S().PromptError);
  // All prepared lines are handed out, so the next Command begins the round list and enters the
  // same forum a second time, now for reading.
  EXPECT_FALSE(S().PadMode);
  EXPECT_TRUE(platform::FileExists(engine::QueueCommandFile()));  // kept until the normal end
  Script({{"Command", "Forum"}, {"ForumGoCommand", "FTEST"}, {"ForumIn", "ML"}, {"MESRead3", "-"},
          {"Command", "メール"_sj}, {"MailLogFile", "ML"}, {"Command", "Exit"}, {"ErrorCode 0", "-"}});

  EXPECT_FALSE(platform::FileExists(File("PAD.TXT")));
  // After a normal end the PAD file has become the backup, with its lines unchanged.
  EXPECT_EQ(Lines("PAD.BAK"), (std::vector<std::string>{"*GO FTEST", "*MES 3", "*SAY", "SUB:Hello", "line", "/E"}));
  EXPECT_FALSE(platform::FileExists(engine::QueueCommandFile()));
  EXPECT_FALSE(platform::FileExists(engine::QueueIndexFile()));
  EXPECT_EQ(Read("テスト"_sj, "AccessDate"), "26/12/21");
  EXPECT_EQ(Read("テスト"_sj, "MES3AlreadyRead"), "no");
  EXPECT_EQ(Read("テスト"_sj, "AlreadyRead"), "no");
  // Both lines show the same time because the clock is fixed.
  EXPECT_EQ(Log(), (std::vector<std::string>{"LOGIN    26/12/21 09:30:00 P PAD AutoExit",
                                             "LOGOUT   26/12/21 09:30:00 ErrorCode = 0"}));
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_EQ(ui_.phoneStatus, "アイドル中"_sj);
  EXPECT_EQ(ui_.errorStatus, "オートパイロット正常終了"_sj);
}

TEST_F(Start, BodiesComeFromTheTextThatWasAnalysed) {
  std::vector<std::string> pad = {"*GO FTEST", "*MES 3", "*SAY", "SUB:Hello", "line", "/E"};
  MakeFile("PAD.TXT", pad);
  // The member edits the file while the analysis window is open.
  ui_.whileAnalysisShown = [&] { MakeFile("PAD.TXT", {"edited", "*GO OTHER"}); };
  ASSERT_TRUE(engine::StartAutoPilot("P", true, true, ui_));
  // The memo keeps the lines read before the window opened, so an edit made meanwhile cannot shift
  // the bodies away from their analysed commands.
  EXPECT_EQ(S().PADMemo, pad);
}

TEST_F(Start, PromptMismatchInPadModeSkipsTheRestOfThatCommand) {
  // The first *GO holds two messages, for rooms 3 and 4, and the second *GO follows as a separate
  // command.
  MakeFile("PAD.TXT", {"*GO FTEST", "*MES 3", "*SAY", "SUB:A", "a", "/E", "*MES 4", "*SAY", "SUB:B", "b", "/E",
                        "*GO FTEST", "#B"});
  ASSERT_TRUE(engine::StartAutoPilot("P", true, false, ui_));
  // After the wrong prompt, message A is still fed to its end, but room 4 is passed over. The next
  // Command is already the second GoForum, then #B, and then the round list.
  Script({{"Password", "secret"}, {"Command", "GoForum"}, {"Command", "MES 3"}, {"Command", "#COM"},
          {"RTN_wrong", "-"}, {"Command", "Upload"}, {"UploadString", "SUB:A"}, {"UploadString", "a"},
          {"UploadString", "/POST"}, {"Command", "GoForum"}, {"Command", "#B"}, {"Command", "Forum"}});
  // The error has been cleared along the way, so it does not spill over into later commands.
  EXPECT_FALSE(S().PromptError);
}

TEST_F(Start, APromptMismatchOnAWriteStillSendsTheMailAfterIt) {
  MakeFile("PAD.TXT", {"*GO FTEST", "*MES 3", "*SAY", "SUB:A", "a", "/E", "*MAIL", "TO:HAN00001", "SUB:M", "m", "/E"});
  platform::ScopedMessageRecorder rec;
  ASSERT_TRUE(engine::StartAutoPilot("P", true, false, ui_));
  Script({{"Password", "secret"}, {"Command", "GoForum"}, {"Command", "MES 3"}, {"Command", "#COM"},
          {"RTN_wrong", "-"}, {"Command", "Upload"}, {"UploadString", "SUB:A"}, {"UploadString", "a"},
          {"UploadString", "/POST"}});
  // The failed write is reported by its command; the mail goes out.
  EXPECT_EQ(Poke("Command"), "MailWrite");
  std::vector<std::string> errors = rec.Texts("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "PADの行を送れませんでした（プロンプトが違います）: "_sj + "*GO FTEST  *SAY");
  // An UploadIndex of -1 means no body is being sent and the next request is Command; otherwise a
  // body line is due. The limit of 10 keeps a stuck session from looping forever.
  for (int i = 0; i < 10 && S().PadMode; ++i) Poke(S().UploadIndex != -1 ? "UploadString" : "Command");
  EXPECT_FALSE(S().PadMode);
  Poke("ErrorCode 0");
  // A normal end that did not send everything is no plain success; the
  // backup keeps the PAD file.
  EXPECT_EQ(ui_.errorStatus, "オートパイロット終了　送れなかったPADの行があります"_sj);
  EXPECT_EQ(ui_.errorColour, engine::LabelColour::Red);
  EXPECT_TRUE(platform::FileExists(File("PAD.BAK")));
}

TEST_F(Start, AbnormalEndKeepsPadFileAndQueue) {
  MakeFile("PAD.TXT", {"#A"});
  engine::AppendReservationBlock("job", {"#Q", ""});
  ASSERT_TRUE(engine::StartAutoPilot("P", true, true, ui_));
  // Both the PAD line and the queued line were handed out, yet the files stay, because their
  // removal hangs on the end code and not on what was sent.
  Script({{"Password", "secret"}, {"Command", "#A"}, {"Command", "#Q"}, {"Command", "Forum"}, {"ErrorCode 7", "-"}});
  EXPECT_TRUE(platform::FileExists(File("PAD.TXT")));
  EXPECT_TRUE(platform::FileExists(engine::QueueCommandFile()));
  EXPECT_EQ(ui_.errorStatus, "オートパイロットが異常終了（7）　PADファイルは残っています"_sj);
  EXPECT_EQ(Log().back(), "LOGOUT   26/12/21 09:30:00 ErrorCode = 7");
  EXPECT_FALSE(engine::SessionActive());
}

TEST_F(Start, AStartThatFailsLeavesNothingLocked) {
  MakeFile("MARVOLI.CBJ", {"parked", "2"});  // a parking index without its command file
  // The exception reaches the caller, but the session is unlocked by then and the waiting item is
  // set to ErrorCode 3. No LOGIN line has been written at that point.
  EXPECT_THROW(engine::StartAutoPilot("P", false, false, ui_), platform::Error);
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_EQ(ui_.ddeItem, "ErrorCode 3");
  EXPECT_TRUE(Log().empty());
}

TEST_F(Start, ATerminalThatCannotStartLeavesTheSessionLocked) {
  Write("Marvoli", "HideTerm", File("nowhere"));
  // The return value says that the session was set up, not that the terminal runs. LOGIN is logged
  // and the lock stays, and here TearDown releases it.
  EXPECT_TRUE(engine::StartAutoPilot("P", false, false, ui_));
  EXPECT_TRUE(engine::SessionActive());
  EXPECT_EQ(Log().size(), 1u);
}

}  // namespace
}  // namespace sessiontest
