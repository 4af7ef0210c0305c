#include "catalogue/service_commands_qt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <memory>

#include "catalogue/access_set_form.h"
#include "catalogue/clip_reservations.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "catalogue/round_lists.h"
#include "catalogue/service_dialogs_form.h"
#include "catalogue/service_lists.h"
#include "catalogue/session_windows_qt.h"
#include "engine/pilot_session.h"
#include "engine/reservation_queue.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"
#include "tests/support/text_lines.h"

using namespace Qt::StringLiterals;

namespace {

using Texts = std::vector<std::string>;

using testing_support::Crlf;

// The program's own keys, as an earlier start left them (no splash).
const std::string kHead = "[Marvoli]\nApp=26/01/05\nVersion=1.17\nOpening=no\nLogFileFolder=@LOGS@\n\n";

class ServiceCommandsTest : public ::testing::Test {
 protected:
  // The accessors return references to shared state, so an assignment replaces it for the tests
  // that follow too. The extensions are emptied before InstallServiceCommands runs, because a
  // later reset would also drop whatever it had put there.
  void SetUp() override {
    testing_support::EnsureApp();
    catalogue::FirstActivation() = false;
    catalogue::SavedListIndexes() = {-1, -1, -1, -1};
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    catalogue::InstallServiceCommands();
    savedRun_ = TScheduleDialog::RunModal();
    savedAccess_ = TAccessSetForm::RunModal();
    logs_ = env_.Root() + "/logs/";
  }
  // The window goes first, while the hooks and extensions it worked with are still in place. The
  // refresh callback must be dropped because one test installs a lambda that refers to its own
  // local counter, which no longer exists after the test.
  void TearDown() override {
    form_.reset();
    engine::UnlockSessionControls();
    TScheduleDialog::RunModal() = savedRun_;
    TAccessSetForm::RunModal() = savedAccess_;
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    catalogue::SetPilotListRefresh(nullptr);
  }
  // Each pass replaces the first placeholder, six characters long, and searches again from the
  // start; it ends because the folder put in does not itself contain the placeholder.
  std::string Expand(const std::string& text) {
    std::string s = text;
    for (std::size_t p; (p = s.find("@LOGS@")) != std::string::npos;) s.replace(p, 6, logs_);
    return Crlf(s);
  }
  // kHead is put in front here and again in ExpectFile, so tests state just what follows the
  // program's own section. Tests call this before Main, so that the window finds the catalogue in
  // place.
  void Given(const std::string& text) {
    ASSERT_TRUE(platform::WriteFileAtomic(env_.Windows() + "Marvoli.INI", Expand(kHead + text)));
  }
  // Compares the complete file, so the order of sections and keys and any keys left beyond a Count
  // are part of the expectation. A file that cannot be read compares as empty and fails.
  void ExpectFile(const std::string& text) {
    EXPECT_EQ(platform::ReadFileBytes(env_.Windows() + "Marvoli.INI").value_or(""), Expand(kHead + text));
  }
  TDravel& Main() {
    form_ = std::make_unique<TDravel>();
    return *form_;
  }
  // The next dialog shown is driven by `drive` (which returns whether it closed with OK).
  template <class Dialog>
  void Next(std::function<void(Dialog&)> drive) {
    // The hook stays until it is replaced, so it would drive later dialogs too. A dialog of
    // another class is reported and returns false, as a cancel does. The result is read after
    // drive returns, so an OK click that was refused also counts as a cancel.
    TScheduleDialog::RunModal() = [drive](QDialog& d) {
      auto* dialog = dynamic_cast<Dialog*>(&d);
      EXPECT_TRUE(dialog) << "another dialog came up";
      if (!dialog) return false;
      drive(*dialog);
      return d.result() == QDialog::Accepted;
    };
  }
  // Row -1 means no selection. The page decides which kind of service the commands act on, so it
  // has to be set before a click.
  static void Page(TDravel& f, int page, int row) {
    f.TabSet1->setCurrentIndex(page);
    f.List(page)->SetItemIndex(row);
  }
  static Texts Rows(const ServiceListBox* list) {
    Texts out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->RowName(i));
    return out;
  }

  testing_support::TempEnv env_;
  platform::ScopedMessageRecorder rec_;
  std::unique_ptr<TDravel> form_;
  std::function<bool(QDialog&)> savedRun_;
  std::function<bool(TAccessSetForm&)> savedAccess_;
  std::string logs_;
};

TEST_F(ServiceCommandsTest, AddingAForumWritesItsKeysAndMakesItsFolder) {
  Given("[NIFObject]\nCount=1\n0=Mail\n\n[Mail]\nKind=General\n");
  TDravel& f = Main();
  Page(f, catalogue::kForumPage, -1);
  Next<TForumParamSetForm>([](TForumParamSetForm& d) {
    // A new forum starts with a folder of its own and is visited always, which is stored as
    // Access=A. On OK the folder is made under the log folder and named after the log base, here
    // fwin.
    EXPECT_TRUE(d.ForumFolderCheck->isChecked());
    EXPECT_EQ(d.AccessSetLabel->text(), u"常に巡回"_s);
    d.ForumNameEdit->setText(u"Windows フォーラム"_s);
    d.GoCommandEdit->setText(u"FWIN"_s);
    d.LogBaseNameEdit->setText(u"fwin"_s);
    // The quote is stored with a backslash in front; the PATIO test further down shows it being
    // removed again on loading.
    d.HandleEdit->setText(u"ta\"ro"_s);
    d.Button1Click();
  });
  f.AddSpeedButton->click();
  ExpectFile("[NIFObject]\nCount=2\n0=Mail\n1=Windows フォーラム\n\n[Mail]\nKind=General\n\n"_sj +
             "[Windows フォーラム]\nKind=Forum\nId=FWIN\nLogBase=fwin\nHandle=ta\\\"ro\nFolder=yes\nAlreadyRead=yes\n"_sj +
             "Access=A\n"_sj);
  EXPECT_TRUE(platform::DirectoryExists(logs_ + "fwin"));
  EXPECT_EQ(Rows(f.ForumList), Texts{"Windows フォーラム"_sj});

  // Cancel writes nothing.
  const std::string before = platform::ReadFileBytes(env_.Windows() + "Marvoli.INI").value_or("");
  Next<TForumParamSetForm>([](TForumParamSetForm& d) {
    d.ForumNameEdit->setText(u"x"_s);
    d.reject();
  });
  f.KA3->trigger();
  EXPECT_EQ(platform::ReadFileBytes(env_.Windows() + "Marvoli.INI").value_or(""), before);
}

TEST_F(ServiceCommandsTest, AddingAPatioWritesItsWholeSectionInOrder) {
  Given("[NIFObject]\nCount=1\n0=Mail\n\n[Mail]\nKind=General\n");
  TDravel& f = Main();
  Page(f, catalogue::kPatioPage, -1);
  Next<TPATIOSetForm>([](TPATIOSetForm& d) {
    d.ServiceNameEdit->setText(u"友達のパティオ"_s);
    d.IDEdit->setText(u"ABC01234"_s);
    d.PasswordEdit->setText(u"p\"w"_s);
    d.HandleEdit->setText(u"hana"_s);
    d.LogFileEdit->setText(u"tomo"_s);
    d.Button2Click();
  });
  f.AddSpeedButton->click();
  ExpectFile("[NIFObject]\nCount=2\n0=Mail\n1=友達のパティオ\n\n[Mail]\nKind=General\n\n"_sj +
             "[友達のパティオ]\nKind=Patio\nId=ABC01234\nLogFile=tomo\nPassword=p\\\"w\nHandle=hana\n"_sj +
             "AlreadyRead=yes\nAccess=A\n");
  EXPECT_TRUE(platform::DirectoryExists(logs_ + "PATIO/"));
  EXPECT_EQ(Rows(f.PatioList), Texts{"友達のパティオ"_sj});
}

// Overwriting a clipping service takes its folder offline, as deleting it does.
TEST_F(ServiceCommandsTest, OverwritingAClippingServiceQueuesItsRelease) {
  Given("[NIFObject]\nCount=1\n0=news\n\n[news]\nKind=General\nService=クリッピングサービス\n"_sj
        "NIFTYFolderName=NEWS1\nUser=taro\n");
  TDravel& f = Main();
  rec_.answers = {platform::MsgAnswer::Ok};
  Page(f, catalogue::kForumPage, -1);
  Next<TForumParamSetForm>([](TForumParamSetForm& d) {
    d.ForumNameEdit->setText(u"news"_s);
    d.GoCommandEdit->setText(u"FNEWS"_s);
    d.LogBaseNameEdit->setText(u"fnews"_s);
    d.Button1Click();
  });
  f.AddSpeedButton->click();
  const auto queued = platform::ReadLines(engine::QueueCommandFile());
  ASSERT_TRUE(queued);
  EXPECT_EQ(*queued, catalogue::ClipReleaseLines("NEWS1", "taro"));
  EXPECT_EQ(platform::OpenSettings().ReadString("news", "Kind", ""), "Forum");
}

// The import runs inside the session's "GetClipSet" request: its one warning
// is shown there without waiting for the member.
TEST_F(ServiceCommandsTest, AnImportThatChangesNothingWarnsOnceWithoutWaiting) {
  Given("[IDList]\nCount=1\nName0=taro\n\n[NIFObject]\nCount=0\n");
  ASSERT_TRUE(platform::ForceDirectories(logs_));
  ASSERT_TRUE(platform::WriteLines(logs_ + "CLIP.LOG", {"  ホルダー名    F1"_sj}));  // cut short
  Main();
  engine::Session().SessionUser = "taro";
  {
    platform::UnattendedScope poke;
    catalogue::SessionWindowsOfApp().ImportClipSet();
  }
  EXPECT_EQ(rec_.Texts("box"),
            Texts{"クリッピングサービスの設定状況を取り込めません：CLIP.LOG が途中で切れています"_sj});
  EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Warning);
  EXPECT_TRUE(rec_.calls[0].unattended);
  EXPECT_TRUE(platform::FileExists(logs_ + "CLIP.LOG"));
  engine::Session().SessionUser.clear();
}

TEST_F(ServiceCommandsTest, AddingUnderAnExistingNameAsksBeforeOverwriting) {
  Given("[NIFObject]\nCount=2\n0=P1\n1=H1\n\n[P1]\nKind=Patio\nLogFile=pat\nAlreadyRead=no\n\n[H1]\nKind=HP\nId=X\n");
  TDravel& f = Main();
  // Cancel: nothing written, yet the HP folder is made.
  rec_.answers = {platform::MsgAnswer::Cancel};
  Page(f, catalogue::kHPPage, -1);
  Next<THPSetForm>([this](THPSetForm& d) {
    EXPECT_EQ(platform::FromQString(d.HPFolderNameEdit->text()), logs_ + "HP/");
    d.HPNameEdit->setText(u"H1"_s);
    d.HPIdEdit->setText(u"ABC00001"_s);
    d.HPLogFileNameEdit->setText(u"h.log"_s);
    d.OKButtonClick();
  });
  f.AddSpeedButton->click();
  EXPECT_EQ(rec_.Texts("box"), Texts{"H1 と同名のが存在します。上書きしますか"_sj});
  EXPECT_EQ(rec_.calls[0].buttons, platform::MsgButtons::OkCancel);
  EXPECT_TRUE(platform::DirectoryExists(logs_ + "HP/"));
  ExpectFile("[NIFObject]\nCount=2\n0=P1\n1=H1\n\n[P1]\nKind=Patio\nLogFile=pat\nAlreadyRead=no\n\n[H1]\nKind=HP\nId=X\n");

  // OK: a forum takes the PATIO's name and place; no row is added.
  rec_.Clear();
  rec_.answers = {platform::MsgAnswer::Ok};
  Page(f, catalogue::kForumPage, -1);
  // Names are shared by all kinds, so P1 the PATIO clashes with P1 the forum. Its section is
  // replaced, not merged: LogFile is gone and the forum's keys stand at the end of the file, while
  // the catalogue keeps 0=P1 and Count=2.
  Next<TForumParamSetForm>([](TForumParamSetForm& d) {
    d.ForumNameEdit->setText(u"P1"_s);
    d.GoCommandEdit->setText(u"FP"_s);
    d.LogBaseNameEdit->setText(u"fp"_s);
    d.Button1Click();
  });
  f.PopupAddMenuItem->trigger();
  EXPECT_EQ(rec_.Texts("box"), Texts{"P1 と同名のが存在します。上書きしますか"_sj});
  EXPECT_TRUE(Rows(f.ForumList).empty());
  ExpectFile("[NIFObject]\nCount=2\n0=P1\n1=H1\n\n[H1]\nKind=HP\nId=X\n\n"
             "[P1]\nKind=Forum\nId=FP\nLogBase=fp\nHandle=\nFolder=yes\nAlreadyRead=yes\nAccess=A\n");
  // The forum list is still empty at this point; reloading from the file is what sorts P1 under
  // its new kind.
  f.ReloadServiceLists();
  EXPECT_EQ(Rows(f.ForumList), Texts{"P1"});
  EXPECT_TRUE(Rows(f.PatioList).empty());
}

TEST_F(ServiceCommandsTest, NamesThatOnlyDifferInCaseFromAnotherServiceAreRefused) {
  Given("[NIFObject]\nCount=1\n0=Mail\n\n[Mail]\nKind=General\nService=メール\nLogFile=M.LOG\n"_sj);
  TDravel& f = Main();
  Page(f, catalogue::kPatioPage, -1);
  // Yes answers the first box, which asks whether the PATIO is one's own. The second box refuses
  // the name outright: section names ignore case in the file, so MAIL and Mail would share one
  // section. An exact match gets the overwrite question instead.
  rec_.answers = {platform::MsgAnswer::Yes};
  Next<TPATIOSetForm>([](TPATIOSetForm& d) {
    d.ServiceNameEdit->setText(u"MAIL"_s);
    d.LogFileEdit->setText(u"pat"_s);
    d.Button2Click();
  });
  f.AddSpeedButton->click();
  EXPECT_EQ(rec_.Texts("box"),
            (Texts{"自分のパティオですか"_sj,
                   "\"MAIL\"は登録済みのサービス\"Mail\"と英字の大文字・小文字だけが違います。別の名前にしてください"_sj}));
  ExpectFile("[NIFObject]\nCount=1\n0=Mail\n\n[Mail]\nKind=General\nService=メール\nLogFile=M.LOG\n"_sj);
  EXPECT_TRUE(platform::DirectoryExists(logs_ + "PATIO/"));  // made whatever the answer
}

TEST_F(ServiceCommandsTest, AddingGeneralServicesByPage) {
  Given("[IDList]\nCount=1\nName0=taro\nID0=ABC00001\nMail0=TARO.LOG\n\n");
  TDravel& f = Main();
  Page(f, catalogue::kGeneralPage, -1);
  struct Case {
    QString name, kind;
  } cases[] = {{u"mail"_s, u"メール"_s}, {u"news"_s, u"お知らせ"_s}, {u"bill"_s, u"課金情報"_s}, {u"web"_s, u"その他のサービス"_s}};
  // The same values are filled in for all four kinds, and the kind decides what is stored: mail
  // gets TARO.LOG, news gets NEWS, bill gets U0BILL.LOG and ABC00001 because taro is user 0, and
  // web takes the path from OtherLogEdit.
  for (const Case& c : cases) {
    Next<TGeneralSetForm>([&](TGeneralSetForm& d) {
      d.GeneralNameEdit->setText(c.name);
      d.GeneralKindCombo->setEditText(c.kind);
      d.MailLogCombo->setEditText(u"TARO.LOG"_s);
      d.UserCombo->setEditText(u"taro"_s);
      d.OtherLogEdit->setText(u"/w/web.log"_s);
      d.OKButtonClick();
    });
    f.AddSpeedButton->click();
  }
  // The clipping kind goes to the clipping dialog, which stores it itself.
  std::vector<std::string> clip;
  // The extension receives the name and writes nothing here, so no section is expected for clip
  // and Count stays at 4.
  catalogue::Extensions().addClipService = [&](TDravel&, const std::string& name) { clip.push_back(name); };
  Next<TGeneralSetForm>([&](TGeneralSetForm& d) {
    d.GeneralNameEdit->setText(u"clip"_s);
    d.GeneralKindCombo->setEditText(u"クリッピングサービス"_s);
    d.OKButtonClick();
  });
  f.AddSpeedButton->click();
  EXPECT_EQ(clip, Texts{"clip"});
  // The file had no catalogue, so the first addition writes key 0 ahead of Count; the later keys
  // follow behind.
  ExpectFile("[IDList]\nCount=1\nName0=taro\nID0=ABC00001\nMail0=TARO.LOG\n\n"
             "[NIFObject]\n0=mail\nCount=4\n1=news\n2=bill\n3=web\n\n"
             "[mail]\nKind=General\nService=メール\nAccess=A\nLogFile=TARO.LOG\nRoundService=yes\n\n"_sj +
             "[news]\nKind=General\nService=お知らせ\nAccess=A\nLogFile=NEWS\nRoundService=no\n\n"_sj +
             "[bill]\nKind=General\nService=課金情報\nAccess=A\nLogFile=U0BILL.LOG\nId=ABC00001\nUser=taro\n"_sj +
             "RoundService=no\n\n"
             "[web]\nKind=General\nService=その他のサービス\nAccess=A\nLogFile=/w/web.log\nRoundService=no\n"_sj);
  EXPECT_EQ(Rows(f.GeneralList), (Texts{"mail", "news", "bill", "web"}));
}

// F1 carries MES1Access and LIB2AccessDate and stands twice in Daily, so a rename has to keep keys
// the dialog tests never set and replace both places. F2 lacks Handle, Access and AlreadyRead,
// which shows what an edit adds.
const std::string kRenameFixture =
    "[NIFObject]\nCount=3\n0=F1\n1=H1\n2=F2\n\n"
    "[F1]\nKind=Forum\nId=FONE\nLogBase=fone\nHandle=me\nFolder=yes\nAlreadyRead=no\nAccess=A\nMES1Access=A\n"
    "LIB2AccessDate=26/12/01\n\n"
    "[H1]\nKind=HP\nId=ABC00001\nPassword=pw\nLogFileName=h.log\nFolderName=/h/\nAlreadyRead=no\nAccessDate=26/12/01\n\n"
    "[F2]\nKind=Forum\nId=FTWO\nLogBase=ftwo\nFolder=no\n\n"
    "[AccessPatern]\nCount=1\n0=Daily\n\n[AccessPatern_Daily]\nCount=3\n0=F1\n1=H1\n2=F1\n";

TEST_F(ServiceCommandsTest, RenamingAForumCarriesEveryKeyAndRenamesItInTheRoundLists) {
  Given(kRenameFixture);
  TDravel& f = Main();
  Page(f, catalogue::kForumPage, 0);
  // AccessBottunClick below runs the access dialog through this second hook; the D radio with 3 in
  // its field becomes Access=D3.
  TAccessSetForm::RunModal() = [](TAccessSetForm& a) {
    a.DAccessRadio->setChecked(true);
    a.DEdit->setText(u"3"_s);
    a.OKButtonClick();
    return true;
  };
  Next<TForumParamSetForm>([](TForumParamSetForm& d) {
    EXPECT_TRUE(d.MyForumButton->isHidden());
    EXPECT_FALSE(d.LogBaseNameEdit->isEnabled());
    EXPECT_FALSE(d.HandleEdit->isEnabled());
    EXPECT_EQ(d.HandleEdit->text(), u"me"_s);
    d.AccessBottunClick();
    d.ForumNameEdit->setText(u"First"_s);
    d.Button1Click();
  });
  f.PropertyButton->click();
  // The catalogue fits adding the new name before removing the old: H1 and F2 move down to keys 0
  // and 1, First moves from 3 to 2, and the old key 3 stays, outside Count=3. In the round list
  // both entries are replaced where they stand.
  ExpectFile("[NIFObject]\nCount=3\n0=H1\n1=F2\n2=First\n3=First\n\n"
             "[H1]\nKind=HP\nId=ABC00001\nPassword=pw\nLogFileName=h.log\nFolderName=/h/\nAlreadyRead=no\n"
             "AccessDate=26/12/01\n\n"
             "[F2]\nKind=Forum\nId=FTWO\nLogBase=ftwo\nFolder=no\n\n"
             "[AccessPatern]\nCount=1\n0=Daily\n\n[AccessPatern_Daily]\nCount=3\n0=First\n1=H1\n2=First\n\n"
             "[First]\nKind=Forum\nId=FONE\nLogBase=fone\nHandle=me\nFolder=yes\nAlreadyRead=no\nAccess=D3\n"
             "MES1Access=A\nLIB2AccessDate=26/12/01\n");
  EXPECT_EQ(Rows(f.ForumList), (Texts{"F2", "First"}));
}

TEST_F(ServiceCommandsTest, RenamingAnHpStartsAfreshUnlessOnlyTheCaseChanges) {
  Given(kRenameFixture);
  TDravel& f = Main();
  Page(f, catalogue::kHPPage, 0);
  Next<THPSetForm>([](THPSetForm& d) {
    d.HPNameEdit->setText(u"h1"_s);
    d.OKButtonClick();
  });
  f.KP3->trigger();
  // Same section to the file: every key stays, spelt anew; its place in the catalogue moves to the end.
  ExpectFile("[NIFObject]\nCount=3\n0=F1\n1=F2\n2=h1\n3=h1\n\n"
             "[F1]\nKind=Forum\nId=FONE\nLogBase=fone\nHandle=me\nFolder=yes\nAlreadyRead=no\nAccess=A\nMES1Access=A\n"
             "LIB2AccessDate=26/12/01\n\n"
             "[F2]\nKind=Forum\nId=FTWO\nLogBase=ftwo\nFolder=no\n\n"
             "[AccessPatern]\nCount=1\n0=Daily\n\n[AccessPatern_Daily]\nCount=3\n0=F1\n1=h1\n2=F1\n\n"
             "[h1]\nKind=HP\nId=ABC00001\nPassword=pw\nLogFileName=h.log\nFolderName=/h/\nAlreadyRead=no\n"
             "AccessDate=26/12/01\n");

  Page(f, catalogue::kHPPage, 0);
  // Home is a different section, so the reading state is not carried over: AlreadyRead and
  // AccessDate are absent afterwards, whereas the step from H1 to h1 kept them. Without the
  // AlreadyRead key the row is marked as read.
  Next<THPSetForm>([](THPSetForm& d) {
    d.HPNameEdit->setText(u"Home"_s);
    d.OKButtonClick();
  });
  f.KP2->trigger();
  ExpectFile("[NIFObject]\nCount=3\n0=F1\n1=F2\n2=Home\n3=Home\n\n"
             "[F1]\nKind=Forum\nId=FONE\nLogBase=fone\nHandle=me\nFolder=yes\nAlreadyRead=no\nAccess=A\nMES1Access=A\n"
             "LIB2AccessDate=26/12/01\n\n"
             "[F2]\nKind=Forum\nId=FTWO\nLogBase=ftwo\nFolder=no\n\n"
             "[AccessPatern]\nCount=1\n0=Daily\n\n[AccessPatern_Daily]\nCount=3\n0=F1\n1=Home\n2=F1\n\n"
             "[Home]\nKind=HP\nId=ABC00001\nPassword=pw\nLogFileName=h.log\nFolderName=/h/\n");
  EXPECT_EQ(f.HPList->RowMark(0), resources::StateMarks::Read);
}

TEST_F(ServiceCommandsTest, EditingUnderTheSameNameRewritesTheKeysInPlace) {
  Given(kRenameFixture);
  TDravel& f = Main();
  Page(f, catalogue::kForumPage, 1);  // F2: no Handle, Access or Folder "no"
  Next<TForumParamSetForm>([](TForumParamSetForm& d) {
    EXPECT_FALSE(d.ForumFolderCheck->isChecked());
    // A missing Access key is shown as not being visited, and saving writes it as an empty value.
    // The missing Handle is written empty too, both behind the existing keys.
    EXPECT_EQ(d.AccessSetLabel->text(), u"巡回しない"_s);
    d.GoCommandEdit->setText(u"FTWO2"_s);
    d.Button1Click();
  });
  f.PropertyButton->click();
  // One section differs from the fixture, so the expectation is made by replacing it. Should the
  // fixture text change, find gives npos and replace throws, which fails the test instead of
  // passing unnoticed.
  std::string expected = kRenameFixture;
  expected.replace(expected.find("[F2]\nKind=Forum\nId=FTWO\nLogBase=ftwo\nFolder=no\n"),
                   std::string("[F2]\nKind=Forum\nId=FTWO\nLogBase=ftwo\nFolder=no\n").size(),
                   "[F2]\nKind=Forum\nId=FTWO2\nLogBase=ftwo\nFolder=no\nHandle=\nAccess=\n");
  ExpectFile(expected);
  EXPECT_FALSE(platform::DirectoryExists(logs_ + "ftwo"));
  // No row selected: nothing opens.
  Page(f, catalogue::kForumPage, -1);
  bool opened = false;
  TScheduleDialog::RunModal() = [&](QDialog&) { return opened = true; };
  f.PropertyButton->click();
  EXPECT_FALSE(opened);
}

// A forum without a Folder key keeps its logs in a folder of its own (every log
// reader takes the key as "yes"); an edit must not move where they are looked for.
TEST_F(ServiceCommandsTest, EditingAForumWithoutAFolderKeyKeepsItsLogFolder) {
  Given("[NIFObject]\nCount=1\n0=F3\n\n[F3]\nKind=Forum\nId=FTHREE\nLogBase=fthree\nAccess=A\n");
  TDravel& f = Main();
  Page(f, catalogue::kForumPage, 0);
  Next<TForumParamSetForm>([](TForumParamSetForm& d) {
    // Saving writes the assumed value out as Folder=yes and creates the folder, where F2 with
    // Folder=no got none.
    EXPECT_TRUE(d.ForumFolderCheck->isChecked());
    d.GoCommandEdit->setText(u"FTHREE2"_s);
    d.Button1Click();
  });
  f.PropertyButton->click();
  ExpectFile("[NIFObject]\nCount=1\n0=F3\n\n"
             "[F3]\nKind=Forum\nId=FTHREE2\nLogBase=fthree\nAccess=A\nHandle=\nFolder=yes\n");
  EXPECT_TRUE(platform::DirectoryExists(logs_ + "fthree"));
}

// Two forums on one log base would share their captured files: a new forum may
// not take another's base (ignoring case, as file names are looked up). An edit
// cannot change the base, so forums that already share one stay editable.
TEST_F(ServiceCommandsTest, ALogBaseOfAnotherForumIsRefusedOnlyWhenAdding) {
  const std::string file =
      "[NIFObject]\nCount=2\n0=F1\n1=F2\n\n[F1]\nKind=Forum\nId=FONE\nLogBase=same\nFolder=yes\nAccess=A\n\n"
      "[F2]\nKind=Forum\nId=FTWO\nLogBase=SAME\nFolder=yes\nAccess=A\n";
  Given(file);
  TDravel& f = Main();
  Page(f, catalogue::kForumPage, -1);
  // The typed Same matches same and SAME; the box names F1, the first holder in the catalogue. The
  // state is noted inside the driver because the command has finished with the dialog by the time
  // the click returns.
  bool stayedOpen = false;
  Next<TForumParamSetForm>([&](TForumParamSetForm& d) {
    d.ForumNameEdit->setText(u"F3"_s);
    d.GoCommandEdit->setText(u"FTHREE"_s);
    d.LogBaseNameEdit->setText(u"Same"_s);
    d.Button1Click();
    stayedOpen = d.result() != QDialog::Accepted;
  });
  f.AddSpeedButton->click();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(rec_.Texts("box"),
            Texts{"ログファイルベース名\"Same\"はフォーラム\"F1\"が使っています。別の名前にしてください"_sj});
  ExpectFile(file);

  rec_.Clear();
  Page(f, catalogue::kForumPage, 1);
  Next<TForumParamSetForm>([](TForumParamSetForm& d) {
    d.GoCommandEdit->setText(u"FTWO2"_s);
    d.Button1Click();
  });
  f.PropertyButton->click();
  EXPECT_TRUE(rec_.calls.empty());
  ExpectFile("[NIFObject]\nCount=2\n0=F1\n1=F2\n\n[F1]\nKind=Forum\nId=FONE\nLogBase=same\nFolder=yes\nAccess=A\n\n"
             "[F2]\nKind=Forum\nId=FTWO2\nLogBase=SAME\nFolder=yes\nAccess=A\nHandle=\n");
}

TEST_F(ServiceCommandsTest, EditingABillingServiceAndRenamingAPatio) {
  Given("[IDList]\nCount=2\nName0=taro\nID0=ABC00001\nName1=jiro\nID1=ABC00002\n\n"
        "[NIFObject]\nCount=2\n0=bill\n1=P1\n\n"
        "[bill]\nKind=General\nService="_sj + "課金情報"_sj + "\nAccess=D5\nLogFile=MY.LOG\nId=OLDID\nUser=taro\n"
        "RoundService=no\nAccessDate=26/12/01\n\n"
        "[P1]\nKind=Patio\nId=OWNER01\nLogFile=pat\nPassword=p\\\"w\nHandle=me\nAlreadyRead=no\nAccess=A\n"
        "MES3Access=A\n\n"
        "[AccessPatern]\nCount=1\n0=R\n\n[AccessPatern_R]\nCount=2\n0=P1\n1=bill\n");
  TDravel& f = Main();
  Page(f, catalogue::kGeneralPage, 0);
  Next<TGeneralSetForm>([](TGeneralSetForm& d) {
    EXPECT_FALSE(d.GeneralKindCombo->isEnabled());
    EXPECT_EQ(d.Page(), 3);
    EXPECT_FALSE(d.AccessPanel->isHidden());
    EXPECT_EQ(d.AccessSetLabel->text(), u"5日ごとに巡回"_s);
    EXPECT_EQ(d.UserCombo->currentText(), u"taro"_s);  // loading proposes nothing
    EXPECT_EQ(d.BillLogEdit->text(), u"MY.LOG"_s);
    EXPECT_EQ(d.BillIdEdit->text(), u"OLDID"_s);
    // Choosing another user replaces the log and the id: jiro is user 1, so MY.LOG becomes
    // U1BILL.LOG and OLDID becomes ABC00002. Loading alone had left both as stored.
    d.UserCombo->setEditText(u"jiro"_s);
    d.OKButtonClick();
  });
  f.PropertyButton->click();
  Page(f, catalogue::kPatioPage, 0);
  Next<TPATIOSetForm>([](TPATIOSetForm& d) {
    EXPECT_FALSE(d.HandleEdit->isEnabled());
    EXPECT_EQ(d.PasswordEdit->text(), u"p\"w"_s);
    // The rename carries the whole section, MES3Access included, replaces P1 in the round list,
    // and leaves key 2 behind beyond Count=2, as with the forum above.
    d.ServiceNameEdit->setText(u"Patio"_s);
    d.Button2Click();
  });
  f.PropertyButton->click();
  ExpectFile("[IDList]\nCount=2\nName0=taro\nID0=ABC00001\nName1=jiro\nID1=ABC00002\n\n"
             "[NIFObject]\nCount=2\n0=bill\n1=Patio\n2=Patio\n\n"
             "[bill]\nKind=General\nService="_sj + "課金情報"_sj + "\nAccess=D5\nLogFile=U1BILL.LOG\nId=ABC00002\n"
             "User=jiro\nRoundService=no\nAccessDate=26/12/01\n\n"
             "[AccessPatern]\nCount=1\n0=R\n\n[AccessPatern_R]\nCount=2\n0=Patio\n1=bill\n\n"
             "[Patio]\nKind=Patio\nId=OWNER01\nLogFile=pat\nPassword=p\\\"w\nHandle=me\nAlreadyRead=no\nAccess=A\n"
             "MES3Access=A\n");
}

TEST_F(ServiceCommandsTest, ACheckThatFailsWritesNothing) {
  Given("[NIFObject]\nCount=0\n");
  TDravel& f = Main();
  Page(f, catalogue::kForumPage, -1);
  Next<TForumParamSetForm>([](TForumParamSetForm& d) {
    d.ForumNameEdit->setText(u"F"_s);
    d.GoCommandEdit->setText(u"FWIN"_s);
    // Seven characters, one over the limit. The refused click leaves the dialog unaccepted, so no
    // section, catalogue entry or folder comes into being.
    d.LogBaseNameEdit->setText(u"toolong"_s);
    d.Button1Click();  // refused: the dialog stays open, and the member gives up
    d.reject();
  });
  f.AddSpeedButton->click();
  EXPECT_EQ(rec_.Texts("box"), Texts{"ログファイルベース名は6文字までです"_sj});
  ExpectFile("[NIFObject]\nCount=0\n");
  EXPECT_FALSE(platform::DirectoryExists(logs_ + "toolong"));
}

TEST_F(ServiceCommandsTest, EditingAClippingServiceGoesToTheClippingDialog) {
  Given("[NIFObject]\nCount=1\n0=clip\n\n[clip]\nKind=General\nService=クリッピングサービス\n"_sj);
  TDravel& f = Main();
  std::vector<std::string> edited;
  catalogue::Extensions().editClipService = [&](TDravel&, const std::string& name) { edited.push_back(name); };
  bool general = false;
  TScheduleDialog::RunModal() = [&](QDialog&) { return general = true; };
  Page(f, catalogue::kGeneralPage, 0);
  f.PropertyButton->click();
  EXPECT_EQ(edited, Texts{"clip"});
  EXPECT_FALSE(general);
}

// One delete of F1 meets three cases: Only becomes empty, Empty already was, and Mixed keeps a
// member. The keys expected for Mixed follow from removing its two F1 entries one at a time: F1,
// F2, F1 becomes F2, F1 and then F2, so Count=1 with F1 still standing under keys 1 and 2.
TEST_F(ServiceCommandsTest, DeletingCascadesOverRoundListsAndAutoPilots) {
  Given("[NIFObject]\nCount=3\n0=clip\n1=F1\n2=F2\n\n"
        "[clip]\nKind=General\nService=クリッピングサービス\nNIFTYFolderName=NEWS1\nUser=taro\n\n"_sj +
        "[F1]\nKind=Forum\n\n[F2]\nKind=Forum\n\n"
        "[AccessPatern]\nCount=3\n0=Only\n1=Empty\n2=Mixed\n\n"
        "[AccessPatern_Only]\nCount=3\n0=F1\n1=F1\n2=F1\n\n[AccessPatern_Empty]\nCount=0\n\n"
        "[AccessPatern_Mixed]\nCount=3\n0=F1\n1=F2\n2=F1\n\n"
        "[AutoPilotList]\nCount=3\n0=P1\n1=P2\n2=P3\n\n"
        "[AutoPilot_P1]\nRoundList=Only\n\n[AutoPilot_P2]\nRoundList=Only\n\n[AutoPilot_P3]\nRoundList=Empty\n"_sj);
  TDravel& f = Main();
  int refreshed = 0;
  catalogue::SetPilotListRefresh([&] { ++refreshed; });
  Page(f, catalogue::kForumPage, 0);
  rec_.answers = {platform::MsgAnswer::Ok};
  // Sent straight to the list, so the key is handled at once and needs no keyboard focus.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(f.ForumList, &del);
  EXPECT_EQ(rec_.Texts("box"), Texts{"\"F1\"を削除します。よろしいですか？"_sj});
  EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Warning);
  EXPECT_EQ(rec_.calls[0].buttons, platform::MsgButtons::OkCancel);
  // One refresh for the whole delete, although two auto-pilots leave the list.
  EXPECT_EQ(refreshed, 1);
  // Only's three members go and Only with them, taking P1 and P2 off the list (their
  // sections stay); Empty had no members before and stays with P3. Later keys move
  // down and the old last ones stay behind unread.
  ExpectFile("[NIFObject]\nCount=2\n0=clip\n1=F2\n2=F2\n\n"
             "[clip]\nKind=General\nService=クリッピングサービス\nNIFTYFolderName=NEWS1\nUser=taro\n\n"_sj +
             "[F2]\nKind=Forum\n\n"
             "[AccessPatern]\nCount=2\n0=Empty\n1=Mixed\n2=Mixed\n\n"
             "[AccessPatern_Empty]\nCount=0\n\n"
             "[AccessPatern_Mixed]\nCount=1\n0=F2\n1=F1\n2=F1\n\n"
             "[AutoPilotList]\nCount=1\n0=P3\n1=P3\n2=P3\n\n"
             "[AutoPilot_P1]\nRoundList=Only\n\n[AutoPilot_P2]\nRoundList=Only\n\n[AutoPilot_P3]\nRoundList=Empty\n"_sj);
  EXPECT_EQ(Rows(f.ForumList), Texts{"F2"});

  // A clipping service queues the release of its folder.
  rec_.Clear();
  rec_.answers = {platform::MsgAnswer::Ok};
  Page(f, catalogue::kGeneralPage, 0);
  f.DelSpeedButton->click();
  // The queued lines must equal those built from the folder and user in the clip section, so both
  // values have to be read before that section is erased.
  const auto queued = platform::ReadLines(engine::QueueCommandFile());
  ASSERT_TRUE(queued);
  EXPECT_EQ(*queued, catalogue::ClipReleaseLines("NEWS1", "taro"));
  EXPECT_FALSE(platform::OpenSettings().SectionExists("clip"));

  // Cancel deletes nothing.
  rec_.answers = {platform::MsgAnswer::Cancel};
  const std::string before = platform::ReadFileBytes(env_.Windows() + "Marvoli.INI").value_or("");
  Page(f, catalogue::kForumPage, 0);
  f.KD4->trigger();
  EXPECT_EQ(platform::ReadFileBytes(env_.Windows() + "Marvoli.INI").value_or(""), before);
}

TEST_F(ServiceCommandsTest, DeletingTheLastMemberOfTheOnlyRoundList) {
  Given("[NIFObject]\nCount=1\n0=H1\n\n[H1]\nKind=HP\n\n"
        "[AccessPatern]\nCount=1\n0=R\n\n[AccessPatern_R]\nCount=1\n0=H1\n\n"
        "[AutoPilotList]\nCount=1\n0=P\n\n[AutoPilot_P]\nRoundList=R\n");
  // Called directly, without window or confirmation. The round lists and the auto-pilot list
  // vanish as whole sections when they become empty, while the catalogue section stays with
  // Count=0 and its old key 0.
  catalogue::DeleteService("H1");
  ExpectFile("[NIFObject]\nCount=0\n0=H1\n\n[AutoPilot_P]\nRoundList=R\n");
}

TEST_F(ServiceCommandsTest, UpAndDownMoveAmongTheServicesOfOneKind) {
  Given("[NIFObject]\nCount=5\n0=F1\n1=G1\n2=H1\n3=F2\n4=F3\n\n"
        "[F1]\nKind=Forum\n\n[G1]\nKind=General\n\n[H1]\nKind=HP\n\n[F2]\nKind=Forum\n\n[F3]\nKind=Forum\n");
  TDravel& f = Main();
  // F2 is row 1 of the forums but key 3 of the catalogue. Moving it up exchanges it with F1 at key
  // 0, past G1 and H1, whose keys do not change.
  Page(f, catalogue::kForumPage, 1);
  f.UpSpeedButton->click();
  EXPECT_EQ(f.ForumList->ItemIndex(), 0);
  ExpectFile("[NIFObject]\nCount=5\n0=F2\n1=G1\n2=H1\n3=F1\n4=F3\n\n"
             "[F1]\nKind=Forum\n\n[G1]\nKind=General\n\n[H1]\nKind=HP\n\n[F2]\nKind=Forum\n\n[F3]\nKind=Forum\n");
  EXPECT_EQ(Rows(f.ForumList), (Texts{"F2", "F1", "F3"}));
  f.UpMenuItem->trigger();  // the first row: nothing moves, no row selected
  EXPECT_EQ(f.ForumList->ItemIndex(), -1);
  f.DownMenuItem->trigger();  // no row: the first is selected
  EXPECT_EQ(f.ForumList->ItemIndex(), 0);
  f.DownSpeedButton->click();
  EXPECT_EQ(Rows(f.ForumList), (Texts{"F1", "F2", "F3"}));
  EXPECT_EQ(f.ForumList->ItemIndex(), 1);
  // Moving beyond either end clears the selection, and the file stays as the previous swap left
  // it, here back in the original order.
  f.ForumList->SetItemIndex(2);
  f.DownSpeedButton->click();  // the last row
  EXPECT_EQ(f.ForumList->ItemIndex(), -1);
  ExpectFile("[NIFObject]\nCount=5\n0=F1\n1=G1\n2=H1\n3=F2\n4=F3\n\n"
             "[F1]\nKind=Forum\n\n[G1]\nKind=General\n\n[H1]\nKind=HP\n\n[F2]\nKind=Forum\n\n[F3]\nKind=Forum\n");
}

TEST_F(ServiceCommandsTest, ASessionLocksAddPropertyAndDeleteAndTheDeleteKey) {
  Given("[NIFObject]\nCount=1\n0=F1\n\n[F1]\nKind=Forum\n");
  TDravel& f = Main();
  for (QObject* c : std::initializer_list<QObject*>{f.KA3, f.KD2, f.KP3, f.KD4, f.KP2, f.UpMenuItem, f.DownMenuItem,
                                                    f.PopupAddMenuItem, f.AddSpeedButton, f.DelSpeedButton,
                                                    f.PropertyButton, f.UpSpeedButton, f.DownSpeedButton})
    EXPECT_TRUE(TDravel::IsConnected(c)) << c->objectName().toStdString();
  engine::LockSessionControls();
  EXPECT_FALSE(f.KA3->isEnabled());
  EXPECT_FALSE(f.PopupAddMenuItem->isEnabled());  // the pop-up's add, like the menu's
  EXPECT_FALSE(f.DelSpeedButton->isEnabled());
  EXPECT_FALSE(f.KP2->isEnabled());
  EXPECT_TRUE(f.UpSpeedButton->isEnabled());  // not among the locked commands
  Page(f, catalogue::kForumPage, 0);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(f.ForumList, &del);
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_TRUE(platform::OpenSettings().SectionExists("F1"));
  engine::UnlockSessionControls();
  EXPECT_TRUE(f.KA3->isEnabled());
}

}  // namespace
