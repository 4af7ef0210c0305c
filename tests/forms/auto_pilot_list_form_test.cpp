#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/auto_pilot_list_form.h"
#include "catalogue/pad_analysis_form.h"
#include "engine/codecs.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "engine/session_ui_recorder.h"
#include "platform/clock.h"
#include "platform/cp932_items_qt.h"
#include "platform/dde_client.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/messages_qt.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/forms/form_windows.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using Lines = std::vector<std::string>;

namespace {

using testing_support::FormWindows;

std::string Text(QLabel* l) { return platform::FromQString(l->text()); }

class AutoPilotListFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    engine::Session() = engine::PilotSession{};
    form_ = std::make_unique<TAutoPilotListForm>();
    windows_ = std::make_unique<FormWindows>(*form_);
    form_->SetSessionWindows(windows_.get());
  }
  void TearDown() override {
    // The form was given a plain pointer to windows_, so it goes first and cannot reach a
    // destroyed object while closing.
    form_.reset();
    windows_.reset();
    engine::UnlockSessionControls();
    engine::QuitAfterSession() = false;
    unsetenv("MARVOLI_NOW");
  }

  // Runs client code on a thread while this thread's event loop serves it.
  static void RunClient(const std::function<void(platform::DdeClient&)>& body) {
    // The client waits for replies that only this thread's event loop can produce. Called from
    // here directly, it would block that loop until its timeout of 3000.
    std::atomic<bool> done{false};
    std::thread t([&] {
      platform::DdeClient client(3000);
      std::string error;
      if (client.Connect("marvoli", "オートログイン"_sj, &error)) body(client);
      else ADD_FAILURE() << "connect: " << error;
      // Reached after a failed connection as well; otherwise the loop below would never end.
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    t.join();
  }

  // Pokes each word and reads the item back after it.
  static Lines PokeAll(const Lines& words) {
    // Gives one answer per word, in order. The bracketed markers keep the positions aligned when
    // an acknowledgement or the data is missing.
    Lines answers;
    RunClient([&](platform::DdeClient& c) {
      for (const std::string& w : words) {
        if (!c.Poke("DdeServerItem1", w)) { answers.push_back("<no ack>"); continue; }
        answers.push_back(c.Request("DdeServerItem1").value_or("<no data>"));
      }
    });
    return answers;
  }

  // An auto-pilot テスト of member 太郎 whose terminal is /bin/true.
  static void WritePilot(bool withUser) {
    // Without the user the pilot names no member, although the member list is still written. The
    // terminal, /bin/true, ends without speaking, so the test's own client plays its part in the
    // exchange.
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "HideTerm", "/bin/true");
    ini.WriteString("AutoPilot_テスト"_sj, "RoundList", "R");
    ini.WriteString("AutoPilot_テスト"_sj, "Host", "host");
    if (withUser) ini.WriteString("AutoPilot_テスト"_sj, "NIFId", "太郎"_sj);
    ini.WriteString("IDList", "Count", "1");
    ini.WriteString("IDList", "Name0", "太郎"_sj);
    ini.WriteString("IDList", "ID0", "ABC01234");
    // Stored scrambled and then escaped for the settings file; the session test gets the plain
    // "pw" back.
    ini.WriteString("IDList", "Password0", engine::EscapeIniValue(engine::ScramblePassword("pw")));
    ini.WriteString("IDList", "Mail0", "Mail");
  }

  void SelectRow(const std::string& name) {
    form_->PilotList->AddRow(name, resources::StateMarks::Unchecked);
    form_->PilotList->setCurrentRow(form_->PilotList->count() - 1);
  }

  platform::ScopedMessageRecorder messages_;
  testing_support::TempEnv env_{"2026-12-21T09:30:00", testing_support::kOneFolder};
  std::unique_ptr<TAutoPilotListForm> form_;
  std::unique_ptr<FormWindows> windows_;
};

TEST_F(AutoPilotListFormTest, ComesUpWithTheSessionControlsAndTheInitialItem) {
  TAutoPilotListForm& f = *form_;
  EXPECT_EQ(f.windowTitle(), u"オートログイン"_qs);
  EXPECT_EQ(AutoPilotListForm, &f);
  EXPECT_TRUE(f.Listening());
  EXPECT_EQ(f.PADCheck->text(), u"PAD処理(&R)"_qs);
  EXPECT_EQ(f.AutoLOGOFFCheck->text(), u"自動切断(&E)"_qs);
  EXPECT_EQ(Text(f.TermDispLabel), "通信中!!"_sj);
  EXPECT_TRUE(f.TermDispLabel->isHidden());
  EXPECT_TRUE(f.TermDispLabel->font().bold());
  EXPECT_NE(f.TermDispLabel->styleSheet().indexOf(u"red"_qs), -1);
  EXPECT_EQ(Text(f.ErrorStatusTitle), "ERROR STATUS");
  EXPECT_EQ(Text(f.ErrorStatusPanel), "");
  EXPECT_TRUE(f.DDEDispLabel->isHidden());
  EXPECT_TRUE(f.RTNErrorLabel->isHidden());
  EXPECT_EQ(f.PilotList->count(), 0);
  std::optional<std::string> item;
  RunClient([&](platform::DdeClient& c) { item = c.Request("DdeServerItem1"); });
  // The item's text before any session or poke.
  EXPECT_EQ(item, "ErrorCode 3");
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(AutoPilotListFormTest, PokesOverTheSocketAreAnsweredInTheItem) {
  Lines answers = PokeAll({"Ver_1.17", "Ver_1.170", "Hello", "$回線接続中"_sj});
  // The version must match whole, so the extra 0 in "Ver_1.170" gives NG and the one warning box.
  // A word without an answer stays in the item as poked. The "$" line is passed on as a status,
  // without its first character for the terminal window.
  EXPECT_EQ(answers, (Lines{"OK", "NG", "Hello", "$回線接続中"_sj}));
  EXPECT_EQ(windows_->termStatus, "回線接続中"_sj);
  EXPECT_EQ(Text(form_->DDEDispLabel), "$回線接続中"_sj);
  EXPECT_EQ(messages_.Texts("box"), Lines{"スクリプトのバージョンが違います"_sj});
}

TEST_F(AutoPilotListFormTest, AdviseLoopsHearAnAnswerButNotAWordWithoutOne) {
  std::vector<std::optional<std::pair<std::string, std::string>>> seen;
  RunClient([&](platform::DdeClient& c) {
    ASSERT_TRUE(c.Advise("DdeServerItem1"));
    c.Poke("DdeServerItem1", "Hello");
    // The poke itself is the first notice. The second wait is short because silence is expected,
    // and it would otherwise cost the full second.
    for (int i = 0; i < 2; ++i) seen.push_back(c.NextAdvData(i == 0 ? 1000 : 150));
    c.Poke("DdeServerItem1", "Ver_1.17");
    // Two notices follow, the word and then its answer.
    for (int i = 0; i < 2; ++i) seen.push_back(c.NextAdvData(1000));
  });
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0]->second, "Hello");
  EXPECT_FALSE(seen[1].has_value());
  EXPECT_EQ(seen[2]->second, "Ver_1.17");
  EXPECT_EQ(seen[3]->second, "OK");
}

TEST_F(AutoPilotListFormTest, AnAnswerEqualToTheWordIsSentToo) {
  // A password that happens to read "Password".
  engine::Session().SessionPassword = "Password";
  std::vector<std::optional<std::pair<std::string, std::string>>> seen;
  RunClient([&](platform::DdeClient& c) {
    ASSERT_TRUE(c.Advise("DdeServerItem1"));
    c.Poke("DdeServerItem1", "Password");
    // The item's text does not change between the two, so a server that reported only changes
    // would leave the client waiting for its password.
    for (int i = 0; i < 2; ++i) seen.push_back(c.NextAdvData(1000));
  });
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_TRUE(seen[0] && seen[1]);
  EXPECT_EQ(seen[0]->second, "Password");  // the poke itself
  EXPECT_EQ(seen[1]->second, "Password");  // and its answer
  engine::Session().SessionPassword.clear();
}

TEST_F(AutoPilotListFormTest, AFailingRequestIsShownAndTheServerGoesOn) {
  Lines answers = PokeAll({"ErrorCode x", "Ver_1.17"});
  EXPECT_EQ(answers, (Lines{"ErrorCode x", "OK"}));
  ASSERT_EQ(messages_.Texts("error").size(), 1u);
  EXPECT_NE(messages_.Texts("error")[0].find("'x'"), std::string::npos);
  EXPECT_TRUE(messages_.calls[0].unattended);  // the conversion error holds no answer
  // Outside a request the same error box waits for its OK as before.
  platform::Guarded([] { platform::StrToInt("y"); });
  EXPECT_FALSE(messages_.calls.back().unattended);
}

// The application's boxes: a report made while answering the terminal is up
// and the call has returned; the same report outside waits for its OK.
TEST(AppMessageBoxes, AnUnattendedReportStaysUpWithoutWaiting) {
  testing_support::EnsureApp();
  platform::QtMessages boxes;
  platform::InstallMessages(&boxes);
  auto reports = [] {
    std::vector<QMessageBox*> up;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) up.push_back(b);
    return up;
  };
  // Were a box to wait, this answers it, so the test fails rather than hangs.
  bool waited = false;
  auto answerAModalBox = [](bool& seen) {
    if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen = true;
      b->buttons().front()->click();
    }
  };
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] { answerAModalBox(waited); });
  answerer.start(20);
  {
    platform::UnattendedScope unattended;
    platform::Messages().ShowError("E1");
    platform::Warn("W1");
  }
  answerer.stop();
  EXPECT_FALSE(waited);
  std::vector<QMessageBox*> up = reports();
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  for (QMessageBox* b : up) b->close();
  QApplication::processEvents();
  // Outside a request the box is modal and the call returns once it is answered.
  bool wasModal = false;
  QTimer::singleShot(0, [&] { answerAModalBox(wasModal); });
  platform::Messages().ShowError("E2");
  EXPECT_TRUE(wasModal);
  platform::InstallMessages(nullptr);
}

TEST_F(AutoPilotListFormTest, ConnectButtonNeedsASelectedRow) {
  WritePilot(true);
  // Added without becoming the current row, which is the case under test.
  form_->PilotList->addItem(u"テスト"_qs);
  form_->LOGINButton->click();
  EXPECT_TRUE(windows_->log.empty());
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_EQ(form_->DdeItemText(), Lines{"ErrorCode 3"});
}

TEST_F(AutoPilotListFormTest, ConnectButtonWithoutAMemberGivesUp) {
  WritePilot(false);
  SelectRow("テスト"_sj);
  form_->LOGINButton->click();
  EXPECT_EQ(messages_.Texts("box"), Lines{"NIFのIDが登録されていません"_sj});
  EXPECT_FALSE(engine::SessionActive());
  EXPECT_EQ(form_->DdeItemText(), Lines{"ErrorCode 3"});
}

TEST_F(AutoPilotListFormTest, ASessionFromTheConnectButtonToAnAbnormalEnd) {
  WritePilot(true);
  SelectRow("テスト"_sj);
  form_->PADCheck->setChecked(false);
  form_->AutoLOGOFFCheck->setChecked(true);
  // Leaves an old message behind, so that an empty black panel after the click shows that starting
  // a session clears it.
  form_->SetErrorStatus("old", engine::LabelColour::Red);
  form_->LOGINButton->click();
  ASSERT_TRUE(messages_.calls.empty()) << messages_.calls[0].text;
  EXPECT_TRUE(engine::SessionActive());
  EXPECT_FALSE(form_->PADCheck->isChecked());
  EXPECT_TRUE(form_->AutoLOGOFFCheck->isChecked());
  EXPECT_EQ(Text(form_->ErrorStatusPanel), "");
  EXPECT_NE(form_->ErrorStatusPanel->styleSheet().indexOf(u"black"_qs), -1);
  Lines log = platform::ReadLines(engine::SessionLogFile()).value_or(Lines{});
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "LOGIN    26/12/21 09:30:00 テスト AutoExit"_sj);

  Lines seen;
  RunClient([&](platform::DdeClient& c) {
    // Read before any poke: starting the session has already put the member's ID into the item.
    seen.push_back(c.Request("DdeServerItem1").value_or("<none>"));  // what the terminal finds
    c.Poke("DdeServerItem1", "Password");
    seen.push_back(c.Request("DdeServerItem1").value_or("<none>"));
  });
  EXPECT_EQ(seen, (Lines{"ABC01234", "pw"}));
  EXPECT_FALSE(form_->TermDispLabel->isHidden());

  // Ends the session from a new connection. The window then shows itself, although the test never
  // did, and the number appears in the panel in full-width brackets.
  PokeAll({"ErrorCode 7"});
  EXPECT_TRUE(form_->TermDispLabel->isHidden());
  EXPECT_NE(Text(form_->ErrorStatusPanel).find("（7）"_sj), std::string::npos);
  EXPECT_NE(form_->ErrorStatusPanel->styleSheet().indexOf(u"red"_qs), -1);
  EXPECT_TRUE(form_->isVisible());  // brought up for the member to see
  EXPECT_FALSE(engine::SessionActive());
  ASSERT_EQ(messages_.Texts("beep").size(), 1u);
}

TEST_F(AutoPilotListFormTest, QuitAfterSessionReleasesTheWindowAfterTheHandler) {
  engine::QuitAfterSession() = true;
  // The form deletes itself here, so the unique_ptr must give it up or it would be deleted twice.
  // The QPointer shows when it is gone.
  QPointer<TAutoPilotListForm> watched = form_.release();
  PokeAll({"ErrorCode 0"});
  EXPECT_EQ(AutoPilotListForm, nullptr);
  EXPECT_EQ(windows_->closeRequests, 1);
  // Deletion is deferred until the poke's handler has returned. Asking for these events by type
  // carries it out now, without a running main loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
}

}  // namespace
