// Whole sessions over the real socket: a client plays the terminal against the
// auto-pilot list window, from the member ID in the item to the end code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <pthread.h>
#include <time.h>
#include <QLabel>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/auto_pilot_list_form.h"
#include "engine/codecs.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "engine/session_ui_recorder.h"
#include "platform/dde_client.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/forms/form_windows.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using Lines = std::vector<std::string>;

namespace {

using testing_support::FormWindows;

std::string Text(QLabel* l) { return platform::FromQString(l->text()); }

// One poke of the client and the item's first line after it.
struct Exchange {
  std::string word;
  std::string answer;
};

class SessionSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    // A Monday; the settings, the program folder and the socket share one folder.
    env_ = std::make_unique<testing_support::TempEnv>("2026-12-21T09:30:00", testing_support::kOneFolder);
    dir_ = env_->Root();
    engine::Session() = engine::PilotSession{};
    engine::UnlockSessionControls();
    engine::QuitAfterSession() = false;
    form_ = std::make_unique<TAutoPilotListForm>();
    windows_ = std::make_unique<FormWindows>(*form_);
    form_->SetSessionWindows(windows_.get());
    ASSERT_TRUE(form_->Listening());
  }
  void TearDown() override {
    form_.reset();
    windows_.reset();
    engine::UnlockSessionControls();
    unsetenv("MARVOLI_NOW");
    env_.reset();
  }

  std::string File(const std::string& name) const { return dir_ + "/" + name; }

  // Member 太郎 (ABC01234, password "pw"), an auto-pilot P on round list R, a
  // forum due today and one that is not, a forum the PAD file writes in, and
  // a terminal that does nothing: the test's client plays it.
  void WriteSetup(const Lines& roundList) {
    Lines ini = {"[Marvoli]",
                 "HideTerm=/bin/true",
                 "UPLoadFileFolder=" + dir_ + "/",
                 "PADFile=PAD.TXT",
                 "LogFileFolder=" + dir_ + "/logs/",
                 "[AutoPilot_P]",
                 "RoundList=R",
                 "NIFId=太郎"_sj,
                 "Host=host",
                 "[IDList]",
                 "Count=1",
                 "Name0=太郎"_sj,
                 "ID0=ABC01234",
                 "Password0=" + engine::EscapeIniValue(engine::ScramblePassword("pw")),
                 "Mail0=Mail",
                 "[NIFObject]",
                 "Count=3",
                 "0=Due",
                 "1=NotDue",
                 "2=Writes",
                 "[Due]",
                 "Kind=Forum",
                 "Id=fdue",
                 "Access=A",
                 "[NotDue]",
                 "Kind=Forum",
                 "Id=FNOT",
                 "Access=D7",
                 "AccessDate=26/12/20",
                 "[Writes]",
                 "Kind=Forum",
                 "Id=FTEST",
                 "Access=",
                 "[AccessPatern_R]",
                 "Count=" + std::to_string(roundList.size())};
    for (std::size_t i = 0; i < roundList.size(); ++i) ini.push_back(std::to_string(i) + "=" + roundList[i]);
    ASSERT_TRUE(platform::WriteLines(File("Marvoli.INI"), ini));
  }

  // Runs client code on a thread while this thread's event loop serves it.
  static void RunClient(const std::function<void(platform::DdeClient&)>& body) {
    // A real event loop, as the program runs, ended by the client's thread.
    QEventLoop loop;
    std::thread t([&] {
      platform::DdeClient client(5000);
      std::string error;
      if (client.Connect("marvoli", "オートログイン"_sj, &error)) body(client);
      else ADD_FAILURE() << "connect: " << error;
      QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    t.join();
  }

  static std::string Ask(platform::DdeClient& c, const std::string& word) {
    if (!c.Poke("DdeServerItem1", word)) return "<no ack>";
    auto lines = c.RequestLines("DdeServerItem1");
    if (!lines) return "<no data>";
    return lines->empty() ? std::string() : lines->front();
  }

  // Pokes each word in order; what the item held after each.
  static std::vector<Exchange> Converse(const Lines& words) {
    std::vector<Exchange> got;
    RunClient([&](platform::DdeClient& c) {
      for (const std::string& w : words) got.push_back({w, Ask(c, w)});
    });
    return got;
  }

  static void ExpectTranscript(const std::vector<Exchange>& got, const std::vector<Exchange>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].answer, expected[i].answer) << "step " << i << ": " << got[i].word;
  }

  Lines SessionLog() const { return platform::ReadLines(File("MARVOLI.LOG")).value_or(Lines{}); }

  // The item as the terminal finds it when it starts.
  static std::string ItemAtStart() {
    std::string item;
    RunClient([&](platform::DdeClient& c) { item = c.Request("DdeServerItem1").value_or("<none>"); });
    return item;
  }

  platform::ScopedMessageRecorder messages_;
  std::unique_ptr<testing_support::TempEnv> env_;
  std::string dir_;
  std::unique_ptr<TAutoPilotListForm> form_;
  std::unique_ptr<FormWindows> windows_;
};

// A PAD run: two writes in one forum, the second with a prompt that differs
// (the rest of that forum's lines are passed over), a mail, then
// the round list with its due tests, "Exit", and the normal end.
TEST_F(SessionSocketTest, PadSessionWalksPilotLinesThenTheRoundListAndEndsNormally) {
  WriteSetup({"Due", "NotDue"});
  const Lines pad = {"*GO FTEST", "*MES 3", "*SAY", "SUB:Hello", "first line", "second line", "/E",
                     "*MES 4", "*SAY", "SUB:Second", "body", "/E",
                     "*MES 5", "*SAY", "SUB:Skipped", "never sent", "/E",
                     "*MAIL", "TO:XYZ00001", "SUB:Mail", "mail body", "/E"};
  ASSERT_TRUE(platform::WriteLines(File("PAD.TXT"), pad));
  ASSERT_TRUE(engine::StartAutoPilot("P", true, true, *windows_));
  ASSERT_TRUE(messages_.calls.empty()) << messages_.calls[0].text;
  EXPECT_TRUE(engine::SessionActive());
  EXPECT_TRUE(form_->PADCheck->isChecked());
  EXPECT_TRUE(form_->AutoLOGOFFCheck->isChecked());

  // The prompt a write expects, as the command list spells it.
  std::string prompt;
  for (const std::string& line : engine::Session().PADAnalList)
    if (line.rfind("  RTN_", 0) == 0) prompt = line.substr(2);
  ASSERT_FALSE(prompt.empty());

  EXPECT_EQ(ItemAtStart(), "ABC01234");
  const std::vector<Exchange> script = {
      {"Ver_1.170", "NG"},
      {"Ver_1.17", "OK"},
      {"Password", "pw"},
      {"Command", "GoForum"},
      {"ForumGoCommand", "FTEST"},  // in PAD mode the schedule is not asked
      {"Command", "MES 3"},
      {"RTN_any", "RTN_any"},       // no prompt expected: nothing happens
      {"Command", "#COM"},
      {prompt, prompt},
      {"Command", "Upload"},
      {"UploadString", "SUB:Hello"},
      {"UploadString", "first line"},
      {"UploadString", "second line"},
      {"UploadString", "/POST"},
      {"Command", "MES 4"},
      {"Command", "#COM"},
      {"RTN_other", "RTN_other"},   // the mismatch
      {"Command", "Upload"},        // the pending lines still go
      {"UploadString", "SUB:Second"},
      {"UploadString", "body"},
      {"UploadString", "/POST"},
      {"Command", "MailWrite"},     // *MES 5 and its write are passed over
      {"Command", "Upload"},
      {"UploadString", "TO:XYZ00001"},
      {"UploadString", "SUB:Mail"},
      {"UploadString", "mail body"},
      {"UploadString", "/POST"},
      {"Command", "Forum"},         // the round list: due
      {"ForumGoCommand", "FDUE"},
      {"Command", "Forum"},         // not due
      {"ForumGoCommand", "ForumExit"},
      {"Command", "Exit"},
  };
  Lines words;
  for (const Exchange& e : script) words.push_back(e.word);
  ExpectTranscript(Converse(words), script);
  EXPECT_EQ(messages_.Texts("box"), Lines{"スクリプトのバージョンが違います"_sj});
  EXPECT_EQ(Text(form_->RTNErrorLabel), "ERROR!!!");
  EXPECT_FALSE(form_->TermDispLabel->isHidden());
  EXPECT_TRUE(engine::SessionActive());

  Converse({"ErrorCode 0"});
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_TRUE(form_->TermDispLabel->isHidden());
  // Not everything was sent: no plain success, and the member is told what.
  EXPECT_EQ(Text(form_->ErrorStatusPanel), "オートパイロット終了　送れなかったPADの行があります"_sj);
  EXPECT_EQ(messages_.Texts("error"), Lines{"PADの行を送れませんでした（プロンプトが違います）: *GO FTEST  *SAY"_sj});
  // Each box was made while answering the terminal: none of them waits.
  for (const platform::MessageRecorder::Call& c : messages_.calls)
    if (c.what != "beep") {
      EXPECT_TRUE(c.unattended) << platform::Cp932ToUtf8(c.text);
    }
  EXPECT_FALSE(platform::FileExists(File("PAD.TXT")));
  EXPECT_EQ(platform::ReadLines(File("PAD.BAK")).value_or(Lines{}), pad);
  EXPECT_EQ(SessionLog(), (Lines{"LOGIN    26/12/21 09:30:00 P PAD AutoExit",
                                 "LOGOUT   26/12/21 09:30:00 ErrorCode = 0"}));
}

// Without automatic logoff the list ends in "ScriptExit"; -3 keeps the session
// (and the lock) open, and a later 7 is the abnormal end.
TEST_F(SessionSocketTest, ScriptExitThenMinusThreeKeepsTheSessionAndSevenEndsItAbnormally) {
  WriteSetup({"NotDue", "Due"});
  ASSERT_TRUE(engine::StartAutoPilot("P", false, false, *windows_));
  EXPECT_EQ(ItemAtStart(), "ABC01234");
  ExpectTranscript(Converse({"Password", "Command", "ForumGoCommand", "Command", "ForumGoCommand", "Command",
                             "Command"}),
                   {{"", "pw"},
                    {"", "Forum"},
                    {"", "ForumExit"},
                    {"", "Forum"},
                    {"", "FDUE"},
                    {"", "ScriptExit"},
                    {"", "Forum"}});  // the walk starts over

  Converse({"ErrorCode -3"});
  EXPECT_TRUE(engine::SessionActive());
  EXPECT_FALSE(form_->TermDispLabel->isHidden());
  EXPECT_EQ(Text(form_->ErrorStatusPanel), "オートパイロット正常終了"_sj);
  EXPECT_EQ(SessionLog(), Lines{"LOGIN    26/12/21 09:30:00 P "});  // no LOGOUT yet

  form_->hide();
  Converse({"ErrorCode 7"});
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_TRUE(form_->TermDispLabel->isHidden());
  EXPECT_EQ(Text(form_->ErrorStatusPanel), "オートパイロットが異常終了（7）　"_sj);
  EXPECT_NE(form_->ErrorStatusPanel->styleSheet().indexOf(u"red"), -1);
  EXPECT_TRUE(form_->isVisible());  // brought up for the member
  EXPECT_EQ(SessionLog(), (Lines{"LOGIN    26/12/21 09:30:00 P ", "LOGOUT   26/12/21 09:30:00 ErrorCode = 7"}));
}

// A long round list over the socket: 1,000 "Command" requests, each with its
// poke, acknowledgement and read-back. The wall time depends on the machine's
// load (every answer wakes two threads); the serving thread's CPU time is the
// program's own share.
TEST_F(SessionSocketTest, ThousandCommandsOverTheSocketBenchmark) {
  WriteSetup(Lines(1000, "Due"));
  ASSERT_TRUE(engine::StartAutoPilot("P", false, true, *windows_));
  clockid_t serving;
  ASSERT_EQ(pthread_getcpuclockid(pthread_self(), &serving), 0);
  auto cpu = [serving] {
    timespec t{};
    clock_gettime(serving, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  int forums = 0;
  std::string last;
  double seconds = 0, cpuSeconds = 0;
  RunClient([&](platform::DdeClient& c) {
    Ask(c, "Password");
    double cpuStart = cpu();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i)
      if (Ask(c, "Command") == "Forum") ++forums;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds = cpu() - cpuStart;
    last = Ask(c, "Command");
  });
  EXPECT_EQ(forums, 1000);
  EXPECT_EQ(last, "Exit");
  std::printf("[ benchmark ] 1000 Command requests over the socket: %.3f s (serving thread CPU %.3f s)\n", seconds,
              cpuSeconds);
  RecordProperty("seconds_per_1000_commands", std::to_string(seconds));
  RecordProperty("cpu_seconds_per_1000_commands", std::to_string(cpuSeconds));
  EXPECT_LT(seconds, 30.0);  // a benchmark: only a runaway fails it
}

}  // namespace
