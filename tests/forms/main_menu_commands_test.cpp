#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <thread>

#include "catalogue/about_box_form.h"
#include "catalogue/main_menu_commands_qt.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "catalogue/round_list_form.h"
#include "catalogue/service_lists.h"
#include "catalogue/user_select_form.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"
#include "tests/support/text_lines.h"

using namespace Qt::StringLiterals;

namespace {

using testing_support::Crlf;

class MainMenuCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    catalogue::FirstActivation() = false;
    catalogue::FirstRun() = false;
    catalogue::VersionChanged() = false;
    catalogue::SavedListIndexes() = {0, 0, 0, 0};
    catalogue::SetCommandLine("");
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    catalogue::InstallMainMenuCommands();
    logs_ = env_.Root() + "/logs/";
    up_ = env_.Root() + "/up/";
    std::filesystem::create_directories(up_);
    Given("[Marvoli]\nApp=26/01/05\nVersion=1.17\nOpening=no\nLogFileFolder=" + logs_ + "\nUploadFileFolder=" + up_ +
          "\n\n[IDList]\nCount=2\nName0="_sj + "太郎"_sj + "\nID0=ABC01234\nName1=hana\nID1=XYZ00001\n");
    // The chooser answers with `choice_`, or cancels when it is unset.
    catalogue::ChooseUser = [this](bool allUsers, std::optional<std::string>& user) {
      asked_.push_back(allUsers);
      if (everyMember_) {
        user.reset();
        return true;
      }
      if (!choice_) return false;
      user = *choice_;
      return true;
    };
  }
  void TearDown() override {
    window_.reset();
    catalogue::ChooseUser = catalogue::ChooseUserModal;
    catalogue::ExecDialog = [](QDialog& d) { d.exec(); };
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    engine::UnlockSessionControls();
  }
  void Given(const std::string& text) {
    ASSERT_TRUE(platform::WriteFileAtomic(env_.Root() + "/Marvoli.INI", Crlf(text)));
  }
  std::string Read(const std::string& name) const {
    return platform::ReadFileBytes(env_.Root() + "/" + name).value_or("<none>");
  }
  TDravel& Window() {
    if (!window_) window_ = std::make_unique<TDravel>();
    return *window_;
  }
  void Profile(const std::string& bytes) { ASSERT_TRUE(platform::WriteFileAtomic(up_ + "ABC01234.PRF", bytes)); }

  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
  platform::ScopedMessageRecorder messages_;
  std::unique_ptr<TDravel> window_;
  std::optional<std::string> choice_;
  bool everyMember_ = false;
  std::vector<bool> asked_;
  std::string logs_, up_;
};

TEST_F(MainMenuCommands, EachReservationQueuesExactlyItsBlockAndIndexLines) {
  choice_ = "太郎"_sj;
  Window().MyForumMenuItemClick();
  EXPECT_EQ(messages_.Texts("box"), std::vector<std::string>{"MyForum取得を予約しました"_sj});
  Window().GetClipSetMenuItemClick();
  everyMember_ = true;
  Window().GetClipSetMenuItemClick();
  everyMember_ = false;
  Profile("");
  Window().K6Click();
  EXPECT_EQ(asked_, (std::vector<bool>{false, true, true, false}));
  const std::string f = logs_ + "ABC01234.mfm";
  EXPECT_EQ(Read("MARVOLI.CMD"),
            Crlf("$USER "_sj + "太郎"_sj + "\n  *TITLE_[My Forum取得]\n"_sj + "  #SET PAGE OFF\n  *DEL " + f +
                 "\n  *LOG " + f + "\n  #MYFORUM\n  *LOG\n\n" +
                 "$USER "_sj + "太郎"_sj + "\n  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得]\n"_sj + "  \\GetClipSet\n\n" +
                 "*TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得]\n"_sj + "  \\GetClipSet\n\n" +
                 "$USER "_sj + "太郎"_sj + "\n  *TITLE_[プロフィールアップロード]\n"_sj +
                 "  #SET PAGE OFF\n  #GO PROFILE\n  #2\n  UPLOAD:" + up_ + "ABC01234.prf\n  #2\n  #1\n\n"));
  EXPECT_EQ(Read("MARVOLI.CMJ"), Crlf("ABC01234 の My Forum取得\n8\n"_sj + "ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得\n4\n"_sj +
                                      "ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得\n3\n"_sj + "ABC01234 のﾌﾟﾛﾌｨｰﾙｱｯﾌﾟﾛｰﾄﾞ予約\n9\n"_sj));
  EXPECT_EQ(messages_.Texts("box").back(), "プロフィールアップロードを予約しました"_sj);
}

// A member may be named "": choosing that member is no choice of every member.
TEST_F(MainMenuCommands, AMemberWithAnEmptyNameGetsAClipStatusJobOfTheirOwn) {
  choice_ = "";
  Window().GetClipSetMenuItemClick();
  EXPECT_EQ(Read("MARVOLI.CMD"), Crlf("$USER \n  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得]\n"_sj + "  \\GetClipSet\n\n"));
  Given("[IDList]\nCount=2\nName0=\nID0=ABC01234\nName1=hana\nID1=XYZ00001\n");
  TUserSelectForm f;
  f.AllUserCheck->setVisible(true);
  f.UserNameCombo->setCurrentIndex(0);
  f.Button1Click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_FALSE(f.AllUsers());
  EXPECT_EQ(f.UserName(), std::optional<std::string>(""));
}

TEST_F(MainMenuCommands, CancellingTheChooserQueuesAndShowsNothing) {
  Profile("x\r\n");
  Window().MyForumMenuItemClick();
  Window().GetClipSetMenuItemClick();
  Window().K6Click();
  EXPECT_EQ(Read("MARVOLI.CMD"), "<none>");
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(MainMenuCommands, TheProfileCheckRefusesWithABeepAndItsWarning) {
  choice_ = "太郎"_sj;
  const std::string line80(80, 'a');
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += line80 + "\r\n";
  const std::string tooLong = "プロフィールファイルの内容は80文字以下で改行を入れてください"_sj;
  const std::string tooMany = "プロフィールファイルは100行以内でなければなりません"_sj;
  const struct {
    const char* what;
    std::optional<std::string> file;
    std::string warning;  // "" when reserved
  } cases[] = {
      {"missing", std::nullopt, "プロフィールファイルが存在しません"_sj},
      {"81 bytes", "ok\r\n" + std::string(81, 'b') + "\r\n", tooLong},
      {"101 lines", hundred + "x\r\n", tooMany},
      {"101st line also too long", hundred + std::string(81, 'c') + "\r\n", tooLong},
      {"100 lines of 80 bytes", hundred, ""},
      {"empty", std::string(), ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(up_ + "ABC01234.PRF");
    std::filesystem::remove(env_.Root() + "/MARVOLI.CMD");
    std::filesystem::remove(env_.Root() + "/MARVOLI.CMJ");
    if (c.file) Profile(*c.file);
    messages_.Clear();
    Window().K6Click();
    if (c.warning.empty()) {
      EXPECT_NE(Read("MARVOLI.CMJ"), "<none>") << c.what;
      // A reservation shows its own confirmation box, so just the beeps are counted.
      EXPECT_EQ(messages_.Texts("beep").size(), 0u) << c.what;
    } else {
      EXPECT_EQ(Read("MARVOLI.CMD"), "<none>") << c.what;
      // Asserted because both calls are indexed next. The beep has to come before the box.
      ASSERT_EQ(messages_.calls.size(), 2u) << c.what;
      EXPECT_EQ(messages_.calls[0].what, "beep");
      EXPECT_EQ(messages_.calls[0].beep, platform::BeepKind::Default);
      EXPECT_EQ(messages_.calls[1].kind, platform::MsgKind::Warning);
      EXPECT_EQ(messages_.calls[1].text, c.warning) << c.what;
    }
  }
}

TEST_F(MainMenuCommands, TheFirstStartReservesMyForumThenOpensFirstUse) {
  TDravel& w = Window();
  // Raised by hand after the window is built, since the settings from SetUp belong to an earlier
  // start.
  catalogue::FirstActivation() = true;
  catalogue::FirstRun() = true;
  choice_ = "hana";
  w.FormActivate();
  EXPECT_EQ(Read("MARVOLI.CMJ"), Crlf("XYZ00001 の My Forum取得\n8\n"_sj));
  EXPECT_EQ(messages_.Texts("help"), std::vector<std::string>{"FirstUse"});
  // Cancelled: nothing more is queued or shown, the help still opens.
  std::filesystem::remove(env_.Root() + "/MARVOLI.CMD");
  std::filesystem::remove(env_.Root() + "/MARVOLI.CMJ");
  messages_.Clear();
  // FirstRun is not raised again, so the second FirstUse depends on it still being true after the
  // first activation.
  catalogue::FirstActivation() = true;
  choice_.reset();
  w.FormActivate();
  EXPECT_EQ(Read("MARVOLI.CMJ"), "<none>");
  EXPECT_EQ(messages_.Texts("box").size(), 0u);
  EXPECT_EQ(messages_.Texts("help"), std::vector<std::string>{"FirstUse"});
}

TEST_F(MainMenuCommands, TheCommandsAreConnectedAndLockedDuringASession) {
  TDravel& w = Window();
  std::vector<QObject*> commands = {w.KE1, w.MyForumMenuItem, w.GetClipSetMenuItem, w.K5, w.K6,
                                    w.Signiture1MenuItem, w.Signiture2MenuItem, w.Signiture3MenuItem,
                                    w.ExplorerButton, w.ExplorerMenu, w.KR4, w.RoundSpeedButton, w.K2};
  for (QObject* c : commands) EXPECT_TRUE(TDravel::IsConnected(c)) << c->objectName().toStdString();
  EXPECT_TRUE(w.KE1->isEnabled());
  EXPECT_TRUE(w.RoundSpeedButton->isEnabled());
  // The controls were enabled just before, so the lock alone accounts for the change. TearDown
  // undoes it.
  engine::LockSessionControls();
  for (QAction* a : {w.KE1, w.MyForumMenuItem, w.GetClipSetMenuItem, w.K6, w.KR4}) EXPECT_FALSE(a->isEnabled());
  EXPECT_FALSE(w.RoundSpeedButton->isEnabled());
  // Editing a file or reading the about box does not disturb a session.
  EXPECT_TRUE(w.K5->isEnabled());
  EXPECT_TRUE(w.K2->isEnabled());
}

TEST_F(MainMenuCommands, SignaturesAndTheProfileOpenInTheEditor) {
  // No editor is set yet, hence the warning. The sender picks the file, here SIGN2.TXT, and no
  // user is asked for.
  Window().SignitureEdit(Window().Signiture2MenuItem);
  EXPECT_EQ(messages_.Texts("box"), std::vector<std::string>{catalogue::NoEditorWarning()});
  EXPECT_TRUE(asked_.empty());
  // An editor that writes down what it was asked to open.
  const std::string editor = env_.Root() + "/editor.sh";
  const std::string out = env_.Root() + "/opened";
  // The script appends its first argument, so the order of the starts can be read from the file.
  // Mode 0755 makes it executable.
  ASSERT_TRUE(platform::WriteFileAtomic(editor, "#!/bin/sh\necho \"$1\" >> " + out + "\n", 0755));
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("Marvoli", "Editor", editor);
  // The editor runs as its own process, so its output is polled for, at most 200 times 10 ms or 2
  // seconds. A timeout is not reported here; the comparison at the end fails instead.
  auto waitFor = [&](int lines) {
    for (int i = 0; i < 200 && platform::ReadLines(out).value_or(std::vector<std::string>{}).size() < std::size_t(lines); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  Window().SignitureEdit(Window().Signiture2MenuItem);
  // Waiting between the two starts fixes the order of the lines.
  waitFor(1);
  choice_ = "hana";
  Window().K5Click();
  waitFor(2);
  EXPECT_EQ(platform::ReadLines(out).value_or(std::vector<std::string>{}),
            (std::vector<std::string>{up_ + "SIGN2.TXT", up_ + "XYZ00001.PRF"}));
}

TEST_F(MainMenuCommands, TheRoundListWindowAndTheAboutBoxOpenModally) {
  Given("[Marvoli]\nApp=26/01/05\nOpening=no\n\n[AccessPatern]\nCount=2\n0=R1\n1=R2\n");
  std::vector<std::string> seen;
  // Takes the place of the modal loop, which would block the test: it inspects the dialog and
  // returns at once.
  catalogue::ExecDialog = [&](QDialog& d) {
    if (auto* r = qobject_cast<TRoundListForm*>(&d)) seen = r->Names();
    if (auto* a = qobject_cast<TAboutBox*>(&d)) {
      EXPECT_EQ(a->windowTitle(), u"バージョン情報"_s);
      EXPECT_EQ(a->Version->text(), u"Ver 1.17"_s);
      EXPECT_EQ(a->ProductName->text(), u"Marvoli!! for Windows"_s);
      EXPECT_TRUE(a->ProductName->isHidden());
      EXPECT_EQ(a->Panel1->size(), QSize(245, 95));
      seen.push_back("about");
    }
  };
  Window().RoundSpeedButton->click();
  EXPECT_EQ(seen, (std::vector<std::string>{"R1", "R2"}));
  Window().K2->trigger();
  EXPECT_EQ(seen.back(), "about");
}

TEST_F(MainMenuCommands, TheChooserAcceptsOnlyARegisteredName) {
  TUserSelectForm f;
  EXPECT_EQ(f.windowTitle(), u"ユーザー名指定"_s);
  EXPECT_EQ(f.UserNameCombo->count(), 2);
  f.UserNameCombo->setEditText(u"nobody"_s);
  f.Button1Click();
  EXPECT_NE(f.result(), QDialog::Accepted);
  EXPECT_EQ(messages_.Texts("box"), std::vector<std::string>{"登録されていないユーザー名が指定されています"_sj});
  f.UserNameCombo->setEditText(u"Hana"_s);  // names compare exactly
  f.Button1Click();
  EXPECT_NE(f.result(), QDialog::Accepted);
  f.AllUserCheck->setChecked(true);
  EXPECT_TRUE(f.UserNameCombo->currentText().isEmpty());
  f.UserNameCombo->setEditText(u"hana"_s);
  EXPECT_FALSE(f.AllUserCheck->isChecked());
  f.Button1Click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.UserName(), "hana");
  // Every member, where the box is offered.
  TUserSelectForm all;
  all.AllUserCheck->setChecked(true);
  all.Button1Click();
  EXPECT_EQ(all.result(), QDialog::Accepted);
  EXPECT_TRUE(all.AllUsers());
  EXPECT_EQ(all.UserName(), std::nullopt);
}

}  // namespace
