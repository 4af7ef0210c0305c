#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "catalogue/dir_sel_form.h"
#include "catalogue/env_set_form.h"
#include "catalogue/main_menu_commands_qt.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "catalogue/service_lists.h"
#include "engine/codecs.h"
#include "engine/session_lock.h"
#include "engine/users.h"
#include "platform/colors_qt.h"
#include "platform/cp932_items_qt.h"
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

using testing_support::Crlf;

// Builds a password as the file holds it: scrambled first, then escaped so that the result fits in
// an INI value. Tests compare this text with what the form wrote, so scrambling must give the same
// result each time for the same password.
std::string Stored(const std::string& password) { return engine::EscapeIniValue(engine::ScramblePassword(password)); }

class EnvSetFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    catalogue::FirstActivation() = false;
    catalogue::SavedListIndexes() = {0, 0, 0, 0};
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    catalogue::InstallMainMenuCommands();
  }
  void TearDown() override {
    window_.reset();
    catalogue::RunEnvSetForm = [](TEnvSetForm& f) { return f.exec() == QDialog::Accepted; };
    catalogue::Extensions() = catalogue::MainWindowExtensions();
  }
  void Given(const std::string& text) { ASSERT_TRUE(platform::WriteFileAtomic(File0(), Crlf(text))); }
  std::string File0() const { return env_.Root() + "/Marvoli.INI"; }
  std::string File() const { return platform::ReadFileBytes(File0()).value_or(""); }
  TDravel& Window() {
    if (!window_) window_ = std::make_unique<TDravel>();
    return *window_;
  }
  // Runs the settings command; `edit` plays the member's part and presses OK or Cancel.
  void RunSettings(std::function<void(TEnvSetForm&)> edit) {
    catalogue::RunEnvSetForm = [edit](TEnvSetForm& f) {
      edit(f);
      return f.result() == QDialog::Accepted;
    };
    Window().KE1Click();
  }
  static void Select(TEnvSetForm& f, int row) {
    platform::SelectRowOf(f.IDList, row);
    f.IDListClick();
  }
  static void Type(QLineEdit* e, const std::string& cp932) { e->setText(platform::ToQString(cp932)); }
  static std::vector<std::string> Names(const TEnvSetForm& f) { return platform::Cp932Rows(f.IDList); }

  // Declared first so that it is destroyed last: the recorder and the window go before the folder
  // they may depend on.
  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
  platform::ScopedMessageRecorder messages_;
  std::unique_ptr<TDravel> window_;
};

// Ends inside [Marvoli] without a blank line, so a key appended straight after it belongs to that
// section; a new section has to bring its own header.
std::string Header(const char* opening = "no") {
  return std::string("[Marvoli]\nApp=26/01/05\nVersion=1.17\nOpening=") + opening + "\n";
}

// Gives every stored setting a value, changes them through the form and compares the complete
// file. This catches a wrong value as well as a moved key, a lost blank line or a doubled entry.
TEST_F(EnvSetFormTest, EveryPageFillsFromTheFileAndStoresBackInPlace) {
  const std::string before = Header() +
      "LogFileFolder=/old/logs/\nUploadFileFolder=/up/\nDownloadFileFolder=/down/\nPADFile=\n"
      "HideTerm=/bin/ht\nBrowser=/bin/br\nLIBViewer=/bin/lv\nEditor=/bin/ed\n"
      "InportLibViewer=0\nLIBEXPL=1\nExportLibViewer=0\nPADAnalDisp=no\nMainCol=2\nHideTermExec=1\n"
      "MailDelete=yes\nToolBar=no\nStatusPanel=no\nBMail=no\nNewsRead=yes\n"
      "Color0=255\nFontSize0=12\nFontColor0=65280\nColor1=-6\nFontSize1=9\nFontColor1=0\n\n"
      "[ForumInspectForm]\nToolBar=0\n\n"
      "[IDList]\nCount=2\nName0="_sj + "太郎"_sj + "\nID0=ABC01234\nPassword0=" + Stored("secret") +
      "\nMail0=Mail\nName1=" + "花子"_sj + "\nID1=XYZ00001\nPassword1=\nMail1=hmail\n";
  Given(before);
  const std::string logs = env_.Root() + "/newlogs";
  RunSettings([&](TEnvSetForm& f) {
    // Page 0.
    EXPECT_EQ(f.Page(), 0);
    EXPECT_EQ(f.TabSet1->count(), 5);
    EXPECT_EQ(f.TabSet1->tabText(3), u"  表示  "_s);
    EXPECT_EQ(f.LOGFileFolderEdit->text(), u"/old/logs/"_s);
    EXPECT_EQ(f.UploadFileFolderEdit->text(), u"/up/"_s);
    EXPECT_EQ(f.DownloadFileFolderEdit->text(), u"/down/"_s);
    // The file has an empty PADFile, which is shown as the default "PAD.".
    EXPECT_EQ(f.PadFileEdit->text(), u"PAD."_s);
    // Page 1.
    EXPECT_EQ(Names(f), (std::vector<std::string>{"太郎"_sj, "花子"_sj}));
    // The member list holds the password in clear after loading; the scrambled form exists in the
    // file.
    EXPECT_EQ(f.Members().Rows()[0].password, "secret");
    EXPECT_EQ(f.PasswordEdit->echoMode(), QLineEdit::Password);
    // Page 2.
    EXPECT_EQ(f.HideTermFolderEdit->text(), u"/bin/ht"_s);
    EXPECT_EQ(f.BrowserEdit->text(), u"/bin/br"_s);
    EXPECT_EQ(f.LIBViewerEdit->text(), u"/bin/lv"_s);
    EXPECT_EQ(f.EditorEdit->text(), u"/bin/ed"_s);
    // HideTermExec=1 selects this radio button. Choosing HideActiveRadio below stores 0.
    EXPECT_TRUE(f.HideMinimamRadio->isChecked());
    EXPECT_TRUE(f.LIBEXPCheck->isChecked());
    // The viewer path can be edited because InportLibViewer is 0.
    EXPECT_TRUE(f.LIBViewerEdit->isEnabled());
    // Page 3.
    EXPECT_FALSE(f.ToolBarCheck->isChecked());
    EXPECT_FALSE(f.StatusPanelCheck->isChecked());
    EXPECT_EQ(f.ColEdit->text(), u"2"_s);
    // This flag is stored inverted: ToolBar=0 in [ForumInspectForm] ticks the box, and clearing it
    // below stores 1.
    EXPECT_TRUE(f.FInspToolBarCheck->isChecked());
    // No scheme is selected when the dialog opens, so the size and colour controls do not yet
    // belong to one.
    EXPECT_EQ(f.ColorFontCombo->currentText(), QString());
    EXPECT_EQ(f.FontSizeCombo->count(), 8);
    // The fields run background, font colour, size, unlike the file's order: Color0=255,
    // FontSize0=12, FontColor0=65280 gives {255, 65280, 12}.
    EXPECT_EQ(f.Schemes()[0], (catalogue::DisplayScheme{255, 65280, 12}));
    // Page 4.
    EXPECT_TRUE(f.OpeningCheck->isChecked());
    EXPECT_TRUE(f.MailDeleteCheck->isChecked());
    EXPECT_FALSE(f.PADAnalDispCheck->isChecked());
    EXPECT_FALSE(f.BMailCheck->isChecked());
    EXPECT_TRUE(f.NewsReadCheck->isChecked());

    // The member changes every control.
    f.LOGFileFolderEdit->setText(platform::ToQString(logs));
    f.FolderEndShori(f.LOGFileFolderEdit);
    f.UploadFileFolderEdit->setText(u"/up2"_s);  // never left: still stored with its '/'
    f.DownloadFileFolderEdit->setText(u"/down2/"_s);
    f.PadFileEdit->setText(u"REQ.TXT"_s);
    Select(f, 1);
    // The second member has an empty Password1, which the form shows as "do not save" and so locks
    // the password edit until the box is cleared.
    EXPECT_TRUE(f.PassNotSaveCheck->isChecked());
    EXPECT_FALSE(f.PasswordEdit->isEnabled());
    f.PassNotSaveCheck->setChecked(false);
    EXPECT_TRUE(f.PasswordEdit->isEnabled());
    // The quote in the password checks that escaping on store and unescaping on lookup undo each
    // other.
    f.PasswordEdit->setText(u"pw\"2"_s);
    f.MailLogFileEdit->setText(QString());
    f.AddButtonClick();  // updates 花子, mail back to "Mail"
    // Add looks the name up: the previous call matched an existing row and updated it, while this
    // new name is appended as a third row.
    Type(f.IDNameEdit, "次郎"_sj);
    f.NIFIDEdit->setText(u"QWE00003"_s);
    f.PasswordEdit->setText(u"third"_s);
    f.MailLogFileEdit->setText(u"jmail"_s);
    f.AddButtonClick();
    EXPECT_EQ(Names(f), (std::vector<std::string>{"太郎"_sj, "花子"_sj, "次郎"_sj}));
    EXPECT_TRUE(f.IDNameEdit->text().isEmpty());
    f.HideTermFolderEdit->setText(u"/bin/ht2"_s);
    f.BrowserEdit->setText(u"/bin/br2"_s);
    f.LIBViewerEdit->setText(u"/bin/lv2"_s);
    f.EditorEdit->setText(u"/bin/ed2"_s);
    f.HideActiveRadio->setChecked(true);
    // Besides locking the viewer edit, this turns LIBEXPL from 1 to 0 in the file although
    // LIBEXPCheck is not touched here. The path typed into the edit is still stored.
    f.InportLIBViewerCheck->setChecked(true);
    EXPECT_FALSE(f.LIBViewerEdit->isEnabled());
    f.ToolBarCheck->setChecked(true);
    f.StatusPanelCheck->setChecked(true);
    f.ColEdit->setText(u"3"_s);
    f.FInspToolBarCheck->setChecked(false);
    // Choosing a scheme loads its size and colours into the combo and the sample; from here on,
    // changes go into that scheme.
    f.ColorFontCombo->setCurrentIndex(0);
    EXPECT_EQ(f.FontSizeCombo->currentText(), u"12"_s);
    EXPECT_EQ(f.SampleBackground(), platform::PlatformColor(255));
    f.FontSizeCombo->setEditText(u"13"_s);
    // Setting the text does not stand for leaving the box, so the handler that takes over the size
    // is called by hand.
    f.FontSizeComboChange();
    f.RunColorDialog = [](long long) { return std::optional<long long>(0x123456); };
    f.ColorSetButtonClick();
    f.ColorFontCombo->setCurrentIndex(1);
    // The dialog is offered the colour now in force, here FontColor1=0. Its answer 0xFF is stored
    // as 255, and the background Color1=-6 must stay as it was.
    f.RunColorDialog = [](long long current) {
      EXPECT_EQ(current, 0);
      return std::optional<long long>(0xFF);
    };
    f.Button4Click();
    f.OpeningCheck->setChecked(false);
    f.MailDeleteCheck->setChecked(false);
    f.PADAnalDispCheck->setChecked(true);
    f.BMailCheck->setChecked(true);
    f.NewsReadCheck->setChecked(false);
    f.OKButtonClick();
  });
  // Colours are stored in decimal, so the chosen 0x123456 appears as 1193046. Both folder paths
  // typed without a final '/' have gained one.
  const std::string after = Header("yes") + "LogFileFolder=" + logs +
      "/\nUploadFileFolder=/up2/\nDownloadFileFolder=/down2/\nPADFile=REQ.TXT\n"
      "HideTerm=/bin/ht2\nBrowser=/bin/br2\nLIBViewer=/bin/lv2\nEditor=/bin/ed2\n"
      "InportLibViewer=1\nLIBEXPL=0\nExportLibViewer=0\nPADAnalDisp=yes\nMainCol=3\nHideTermExec=0\n"
      "MailDelete=no\nToolBar=yes\nStatusPanel=yes\nBMail=yes\nNewsRead=no\n"
      "Color0=1193046\nFontSize0=13\nFontColor0=65280\nColor1=-6\nFontSize1=9\nFontColor1=255\n\n"
      "[ForumInspectForm]\nToolBar=1\n\n"
      "[IDList]\nCount=3\nName0="_sj + "太郎"_sj + "\nID0=ABC01234\nPassword0=" + Stored("secret") +
      "\nMail0=Mail\nName1=" + "花子"_sj + "\nID1=XYZ00001\nPassword1=" + Stored("pw\"2") + "\nMail1=Mail\nName2=" +
      "次郎"_sj + "\nID2=QWE00003\nPassword2=" + Stored("third") + "\nMail2=jmail\n";
  // The exact comparison also shows that keys are matched without regard to case: the existing
  // LogFileFolder keeps its spelling, while a newly made key is spelt LOGFileFolder.
  EXPECT_EQ(File(), Crlf(after));
  EXPECT_EQ(engine::LookupUser("花子"_sj).password, "pw\"2");
  // The main window follows at once.
  TDravel& w = Window();
  EXPECT_FALSE(w.ToolBarPanel->isHidden());
  EXPECT_FALSE(w.StatusPanel->isHidden());
  EXPECT_TRUE(w.ExplorerButton->isHidden());
  EXPECT_EQ(w.GeneralList->Columns(), 3);
  // The forum list is drawn with scheme 0, whose background and size were changed above.
  EXPECT_EQ(w.ForumList->Background(), platform::PlatformColor(0x123456));
  EXPECT_EQ(w.ForumList->font().pointSize(), 13);
}

// Cancel runs first, on a file holding just the header, to show that filling the form with
// defaults writes nothing. OK on the same window then stores those defaults.
TEST_F(EnvSetFormTest, AnEmptyFileGetsTheDefaultsAndCancelWritesNothing) {
  Given(Header());
  RunSettings([](TEnvSetForm& f) { f.reject(); });
  EXPECT_EQ(File(), Crlf(Header()));
  RunSettings([](TEnvSetForm& f) {
    EXPECT_EQ(f.PadFileEdit->text(), u"PAD."_s);
    EXPECT_TRUE(f.HideActiveRadio->isChecked());
    EXPECT_TRUE(f.InportLIBViewerCheck->isChecked());
    EXPECT_FALSE(f.LIBViewerEdit->isEnabled());
    EXPECT_EQ(f.ColEdit->text(), u"1"_s);
    EXPECT_TRUE(f.ToolBarCheck->isChecked() && f.StatusPanelCheck->isChecked() && f.PADAnalDispCheck->isChecked() &&
                f.BMailCheck->isChecked());
    EXPECT_FALSE(f.MailDeleteCheck->isChecked() || f.NewsReadCheck->isChecked() || f.FInspToolBarCheck->isChecked());
    f.OKButtonClick();
  });
  platform::ProfileFile ini = platform::OpenSettings();
  EXPECT_EQ(ini.ReadString("Marvoli", "PADFile", ""), "PAD.");
  // Looks at the raw bytes because ReadString with an empty default could not tell an empty key
  // from a missing one.
  EXPECT_NE(File().find("\r\nLOGFileFolder=\r\n"), std::string::npos);
  EXPECT_EQ(ini.ReadString("IDList", "Count", ""), "0");
  EXPECT_EQ(ini.ReadString("Marvoli", "Color1", ""), "-6");
}

// A size that cannot be read as a number must end the command while the settings are loaded.
// `shown` stays false because the hook is not reached, and Guarded reports the failure as one
// error message and a false result.
TEST_F(EnvSetFormTest, AStoredColourThatIsNoNumberStopsBeforeTheDialog) {
  Given(Header() + "FontSize1=big\n");
  bool shown = false;
  catalogue::RunEnvSetForm = [&](TEnvSetForm&) { return shown = true; };
  EXPECT_FALSE(platform::Guarded([&] { Window().KE1Click(); }));
  EXPECT_FALSE(shown);
  EXPECT_EQ(messages_.Texts("error").size(), 1u);
}

TEST_F(EnvSetFormTest, TenMembersRefuseANewOneButNotAnUpdate) {
  std::string ids = "[IDList]\nCount=10\n";
  // These rows have no Password or Mail keys; they load with an empty password and the mail log
  // "Mail", which the check on row 4 relies on.
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    ids += "Name" + n + "=u" + n + "\nID" + n + "=ID" + n + "\n";
  }
  Given(Header() + "\n" + ids);
  RunSettings([&](TEnvSetForm& f) {
    // A new name is refused and changes nothing.
    f.IDNameEdit->setText(u"u10"_s);
    f.NIFIDEdit->setText(u"NEW"_s);
    f.AddButtonClick();
    // The limit applies to adding a row. u10 matches no registered name and would be the eleventh,
    // whereas u3 below is found and updated in a full list.
    EXPECT_EQ(messages_.Texts("box"), std::vector<std::string>{"登録数は１０個までです"_sj});
    EXPECT_EQ(f.Members().Count(), 10);
    EXPECT_EQ(f.IDList->count(), 10);
    // The mail log changes only through Add: a registered member is still updated.
    Select(f, 3);
    f.NIFIDEdit->setText(u"CHANGED"_s);
    f.PassNotSaveCheck->setChecked(false);
    f.PasswordEdit->setText(u"pw"_s);
    f.MailLogFileEdit->setText(u"m3"_s);
    f.AddButtonClick();
    // Still one box, the earlier refusal: the update raised no message of its own.
    EXPECT_EQ(messages_.Texts("box").size(), 1u);
    EXPECT_EQ(f.Members().Rows()[3], (catalogue::MemberRow{"u3", "CHANGED", "pw", "m3"}));
    EXPECT_EQ(f.IDList->count(), 10);
    // Leaving the ID and password edits changes the selected row.
    Select(f, 4);
    f.NIFIDEdit->setText(u"ID4B"_s);
    f.PasswordEdit->setText(u"pw4"_s);
    // The exit handlers commit the ID and password to the selected row without Add. Name and mail
    // log are left alone, so the mail stays "Mail".
    f.NIFIDEditExit();
    f.PasswordEditExit();
    EXPECT_EQ(f.Members().Rows()[4], (catalogue::MemberRow{"u4", "ID4B", "pw4", "Mail"}));
    f.OKButtonClick();
  });
  EXPECT_EQ(engine::LookupUser("u3").memberId, "CHANGED");
  EXPECT_EQ(engine::LookupUser("u3").password, "pw");
  EXPECT_EQ(engine::LookupUser("u3").mailLog, "m3");
  EXPECT_EQ(engine::LookupUser("u4").password, "pw4");
}

// An ID with a path separator, or one made of dots, is refused both by Add and on leaving the
// edit. The list holds one member, so the limit of ten cannot be the cause.
TEST_F(EnvSetFormTest, AMemberIdUnsafeInAFileNameIsRefused) {
  Given(Header() + "\n[IDList]\nCount=1\nName0=a\nID0=A1\n");
  RunSettings([&](TEnvSetForm& f) {
    for (const QString& bad : {u"../x"_s, u".."_s, u"."_s}) {
      f.IDNameEdit->setText(u"b"_s);
      f.NIFIDEdit->setText(bad);
      f.AddButtonClick();
    }
    Select(f, 0);
    f.NIFIDEdit->setText(u"A/1"_s);
    f.NIFIDEditExit();
    EXPECT_EQ(f.Members().Rows(), (std::vector<catalogue::MemberRow>{{"a", "A1", "", "Mail"}}));
    // Three refused Adds and one refused exit make four messages.
    EXPECT_EQ(messages_.Texts("box").size(), 4u);
    f.reject();
  });
}

// A name with an NEC-row character (87 90) shows as the same glyph as 81 E0:
// the row keeps its loaded bytes, so 追加 updates it instead of adding another.
TEST_F(EnvSetFormTest, AMemberRowKeepsItsBytesAndItsMailLogIsAPlainFileName) {
  const std::string nec = std::string("a") + "\x87\x90";
  Given(Header() + "\n[IDList]\nCount=1\nName0=" + nec + "\nID0=A1\nMail0=M1\n");
  RunSettings([&](TEnvSetForm& f) {
    Select(f, 0);
    f.NIFIDEdit->setText(u"A2"_s);
    f.AddButtonClick();
    EXPECT_EQ(f.Members().Rows(), (std::vector<catalogue::MemberRow>{{nec, "A2", "", "M1"}}));
    EXPECT_EQ(Names(f), std::vector<std::string>{nec});
    for (const QString& bad : {u"../M"_s, u".."_s, u"."_s, u"a/b"_s}) {
      Select(f, 0);
      f.MailLogFileEdit->setText(bad);
      f.AddButtonClick();
    }
    EXPECT_EQ(f.Members().Rows(), (std::vector<catalogue::MemberRow>{{nec, "A2", "", "M1"}}));
    EXPECT_EQ(messages_.Texts("box"),
              std::vector<std::string>(4, "「メールのログファイル名」に「/」は使えません。また「.」「..」だけの名前にはできません"_sj));
    f.reject();
  });
}

TEST_F(EnvSetFormTest, TheColumnCountMustBeOneToFour) {
  Given(Header());
  // Covers the value below the range, the one above it, a non-number and an empty edit. The
  // recorder is cleared in each round so that exactly one message can be expected.
  for (const QString& bad : {u"0"_s, u"5"_s, u"x"_s, QString()}) {
    messages_.Clear();
    RunSettings([&](TEnvSetForm& f) {
      f.ColEdit->setText(bad);
      f.OKButtonClick();
      // A refused OK must leave the dialog open and bring up the page with the faulty edit, even
      // though the form opened on page 0.
      EXPECT_NE(f.result(), QDialog::Accepted) << bad.toStdString();
      EXPECT_EQ(f.Page(), 3);
      EXPECT_EQ(f.TabSet1->currentIndex(), 3);
      // Guards the indexing below. In a lambda, ASSERT leaves the lambda alone, so a failure skips
      // the reject as well; the dialog still counts as cancelled.
      ASSERT_EQ(messages_.calls.size(), 1u);
      EXPECT_EQ(messages_.calls[0].kind, platform::MsgKind::Error);
      EXPECT_EQ(messages_.calls[0].text, "カラム数は1～4までの数字を入力してください"_sj);
      f.reject();
    });
  }
  EXPECT_EQ(File(), Crlf(Header()));
  RunSettings([&](TEnvSetForm& f) {
    f.ColEdit->setText(u"4"_s);
    f.OKButtonClick();
  });
  EXPECT_EQ(platform::OpenSettings().ReadString("Marvoli", "MainCol", ""), "4");
}

// A and C belong to x, B to y. Deleting y must take B out of the list, close the gap in the
// numbering and move member z from row 2 to row 1.
TEST_F(EnvSetFormTest, DeletingAMemberPrunesItsAutoPilotsAndEmptiesTheLastPassword) {
  Given(Header() + "PilotMenuCount=1\n\n[IDList]\nCount=3\nName0=x\nID0=X1\nPassword0=" + Stored("px") +
        "\nName1=y\nID1=Y1\nPassword1=" + Stored("py") + "\nMail1=ym\nName2=z\nID2=Z1\nPassword2=" + Stored("pz") +
        "\nMail2=zm\n\n[AutoPilotList]\nCount=3\n0=A\n1=B\n2=C\n\n"
        "[AutoPilot_A]\nNIFId=x\nMenu=yes\n\n[AutoPilot_B]\nNIFId=y\nMenu=yes\n\n[AutoPilot_C]\nNIFId=x\nMenu=yes\n");
  // Created before the dialog is run, so that the menu can be seen to change from B to C in a live
  // window.
  TDravel& w = Window();
  EXPECT_EQ(w.AutoPilotMenuItems[1]->text(), u"B"_s);
  RunSettings([&](TEnvSetForm& f) {
    Select(f, 1);
    // One queued answer: the first delete is cancelled and changes nothing. With the queue empty,
    // the second delete gets the recorder's default answer and goes ahead.
    messages_.answers = {platform::MsgAnswer::Cancel};
    f.DeleteButtonClick();
    EXPECT_EQ(f.Members().Count(), 3);
    f.DeleteButtonClick();
    // Index 1, because the cancelled question was recorded as box 0.
    EXPECT_EQ(messages_.Texts("box")[1],
              "ID [y] を削除します。このIDが登録されているオートパイロットも削除されます。よろしいですか"_sj);
    EXPECT_EQ(f.Members().Rows(), (std::vector<catalogue::MemberRow>{{"x", "X1", "px", "Mail"}, {"z", "Z1", "pz", "zm"}}));
    EXPECT_EQ(Names(f), (std::vector<std::string>{"x", "z"}));
    EXPECT_TRUE(f.NIFIDEdit->text().isEmpty() && f.PasswordEdit->text().isEmpty());
    // The name stays in its edit after the delete, while the ID and password are cleared.
    EXPECT_EQ(f.IDNameEdit->text(), u"y"_s);
    f.OKButtonClick();
  });
  platform::ProfileFile ini = platform::OpenSettings();
  EXPECT_EQ(ini.ReadString("IDList", "Count", ""), "2");
  EXPECT_EQ(ini.ReadString("IDList", "Name1", ""), "z");
  EXPECT_EQ(ini.ReadString("IDList", "Mail1", ""), "zm");
  // The old last row stays, without its password.
  EXPECT_EQ(ini.ReadString("IDList", "Name2", ""), "z");
  // Existence is checked apart from the value, and the default "?" below would show up if the key
  // were missing: the password must be emptied, not left with its old text.
  EXPECT_TRUE(ini.ValueExists("IDList", "Password2"));
  EXPECT_EQ(ini.ReadString("IDList", "Password2", "?"), "");
  // Row 1 now holds z's password, so y's scrambled password must be gone from the whole file, not
  // just from its old key.
  EXPECT_EQ(File().find(Stored("py")), std::string::npos);
  EXPECT_EQ(ini.ReadString("AutoPilotList", "Count", ""), "2");
  EXPECT_EQ(ini.ReadString("AutoPilotList", "0", ""), "A");
  EXPECT_EQ(ini.ReadString("AutoPilotList", "1", ""), "C");
  // Pruning drops the list entry and renumbers the rest; the section itself stays in the file.
  EXPECT_TRUE(ini.SectionExists("AutoPilot_B"));
  EXPECT_EQ(w.AutoPilotMenuItems[1]->text(), u"C"_s);
  EXPECT_FALSE(w.AutoPilotMenuItems[2]->isVisible());
}

// The exception to the pruning: once no member is left, the list keeps autopilot A even though it
// names the deleted x. The password is still emptied.
TEST_F(EnvSetFormTest, DeletingTheLastMemberKeepsTheAutoPilots) {
  Given(Header() + "\n[IDList]\nCount=1\nName0=x\nID0=X1\nPassword0=" + Stored("px") +
        "\n\n[AutoPilotList]\nCount=1\n0=A\n\n[AutoPilot_A]\nNIFId=x\n");
  RunSettings([&](TEnvSetForm& f) {
    Select(f, 0);
    f.DeleteButtonClick();
    f.OKButtonClick();
  });
  platform::ProfileFile ini = platform::OpenSettings();
  EXPECT_EQ(ini.ReadString("IDList", "Count", ""), "0");
  EXPECT_EQ(ini.ReadString("IDList", "Password0", "?"), "");
  EXPECT_EQ(ini.ReadString("AutoPilotList", "Count", ""), "1");
}

TEST_F(EnvSetFormTest, TheFontSizeIsClampedWhenTheBoxIsLeft) {
  Given(Header());
  RunSettings([&](TEnvSetForm& f) {
    // No scheme named: only the sample changes.
    const catalogue::DisplaySchemes before = f.Schemes();
    // Sizes are held to 6 through 15: 2 rises to 6, 60 falls to 15, and 11 passes unchanged.
    const std::pair<QString, QString> cases[] = {{u"2"_s, u"6"_s}, {u"60"_s, u"15"_s}, {u"11"_s, u"11"_s}};
    for (const auto& [typed, shown] : cases) {
      f.FontSizeCombo->setEditText(typed);
      f.FontSizeComboChange();
      EXPECT_EQ(f.FontSizeCombo->currentText(), shown);
      EXPECT_EQ(f.SampleFontSize(), shown.toInt());
    }
    f.RunColorDialog = [](long long) { return std::optional<long long>(0x00FF00); };
    f.ColorSetButtonClick();
    EXPECT_EQ(f.SampleBackground(), QColor(0, 255, 0));
    EXPECT_EQ(f.Schemes(), before);
    f.FontSizeCombo->setEditText(u"x"_s);
    f.FontSizeComboChange();
    EXPECT_EQ(messages_.Texts("box"), std::vector<std::string>{"フォントサイズには数字を入力してください"_sj});
    // The rejected "x" leaves the sample at 11, the last valid size from the loop above.
    EXPECT_EQ(f.SampleFontSize(), 11);
    // A cancelled colour dialog changes nothing.
    f.ColorFontCombo->setCurrentIndex(1);
    f.RunColorDialog = [](long long) { return std::optional<long long>(); };
    f.Button4Click();
    // Also shows that selecting a scheme, which loads its values into the controls, does not alter
    // it.
    EXPECT_EQ(f.Schemes()[1], before[1]);
    f.FontSizeCombo->setEditText(u"3"_s);
    f.FontSizeComboChange();
    // With a scheme selected, the clamped size goes into the scheme itself, 3 becoming 6, and not
    // just into the sample.
    EXPECT_EQ(f.Schemes()[1].fontSize, 6);
    f.reject();
  });
}

// The enter handlers remember which edit a browse button serves and enable the matching button:
// FolderRefButton for folders, RefButton for program files. The two are not enabled together.
TEST_F(EnvSetFormTest, BrowseButtonsFollowTheEditAndHelpFollowsThePage) {
  Given(Header());
  RunSettings([&](TEnvSetForm& f) {
    EXPECT_FALSE(f.RefButton->isEnabled() || f.FolderRefButton->isEnabled());
    f.FolderEnter(f.UploadFileFolderEdit);
    EXPECT_TRUE(f.FolderRefButton->isEnabled());
    EXPECT_FALSE(f.RefButton->isEnabled());
    f.RunFolderDialog = [] { return std::optional<std::string>("/chosen/"); };
    f.FolderRefButtonClick();
    EXPECT_EQ(f.UploadFileFolderEdit->text(), u"/chosen/"_s);
    f.ToolEditEnter(f.EditorEdit);
    EXPECT_TRUE(f.RefButton->isEnabled());
    EXPECT_FALSE(f.FolderRefButton->isEnabled());
    f.RunFileDialog = [] { return std::optional<std::string>("/usr/bin/vi"); };
    f.RefButtonClick();
    EXPECT_EQ(f.EditorEdit->text(), u"/usr/bin/vi"_s);
    // This edit takes a plain file name, so neither browse button applies to it.
    f.PadFileEditEnter();
    EXPECT_FALSE(f.RefButton->isEnabled() || f.FolderRefButton->isEnabled());
    // Enables a browse button again so that the page change below has something to switch off;
    // otherwise the check would pass without proving it.
    f.ToolEditEnter(f.EditorEdit);
    f.TabSet1->setCurrentIndex(1);
    EXPECT_EQ(f.Page(), 1);
    EXPECT_FALSE(f.RefButton->isEnabled() || f.FolderRefButton->isEnabled());
    for (int page = 0; page < 5; ++page) {
      f.SelectPage(page);
      f.Button3Click();
    }
    // The topics come in page order, 0 to 4, one per press of the help button.
    EXPECT_EQ(messages_.Texts("help"), (std::vector<std::string>{"SetEnv_LogFileSet", "SetEnv_IDSet", "SetEnv_ExtProg",
                                                                 "SetEnv_Display", "SetEnv_SetEnv"}));
    f.reject();
  });
}

TEST_F(EnvSetFormTest, ANewLogFolderGetsItsSubFoldersBeforeAnyKeyIsWritten) {
  // A plain file used as if it were a folder: a directory below it cannot be created, which forces
  // the failure in the second half.
  const std::string blocker = env_.Root() + "/file";
  ASSERT_TRUE(platform::WriteFileAtomic(blocker, "x"));
  // H calls for a folder "HP"; F1 and F2 for folders named by their LogBase. F3's "../up" would
  // resolve to "up" beside the log folder, so it must be skipped.
  Given(Header() + "LogFileFolder=/old/\n\n[NIFObject]\nCount=5\n0=H\n1=F1\n2=F2\n3=G\n4=F3\n\n[H]\nKind=HP\n\n"
        "[F1]\nKind=Forum\nLogBase=ABC\n\n[F2]\nKind=Forum\nLogBase=XYZ\n\n[F3]\nKind=Forum\nLogBase=../up\n\n"
        "[G]\nKind=General\n");
  const std::string logs = env_.Root() + "/logs/";
  RunSettings([&](TEnvSetForm& f) {
    f.LOGFileFolderEdit->setText(platform::ToQString(logs));
    f.OKButtonClick();
  });
  for (const char* sub : {"HP", "ABC", "XYZ"}) EXPECT_TRUE(std::filesystem::is_directory(logs + sub)) << sub;
  EXPECT_FALSE(std::filesystem::exists(logs + "PATIO"));
  EXPECT_FALSE(std::filesystem::exists(env_.Root() + "/up"));
  // A folder that cannot be made stops the store before any key.
  const std::string file = File();
  // The failure passes out through the settings command; Guarded turns it into the recorded error,
  // which names HP, the first folder needed.
  EXPECT_FALSE(platform::Guarded([&] {
    RunSettings([&](TEnvSetForm& f) {
      f.LOGFileFolderEdit->setText(platform::ToQString(blocker + "/logs/"));
      f.PadFileEdit->setText(u"OTHER.TXT"_s);
      f.OKButtonClick();
    });
  }));
  EXPECT_EQ(messages_.Texts("error"), std::vector<std::string>{blocker + "/logs/HP を作成できません"_sj});
  EXPECT_EQ(File(), file);
}

TEST_F(EnvSetFormTest, TheFolderChooserWalksFoldersAndEndsItsChoiceWithASlash) {
  // The disk holds the name in UTF-8 while the form works with CP932 text, so walking into this
  // folder checks the conversion both ways.
  std::filesystem::create_directories(env_.Root() + "/a/" + platform::Cp932ToUtf8("ログ"_sj));
  std::filesystem::create_directories(env_.Root() + "/b");
  ASSERT_TRUE(platform::WriteFileAtomic(env_.Root() + "/plain", "x"));
  TDirSelForm d;
  EXPECT_EQ(d.windowTitle(), u"フォルダ選択"_s);
  d.SetFolder(platform::FromSysPath(env_.Root()));
  // The number of ancestor rows depends on where the temporary folder lies, so rows are counted
  // from the end: a is rows - 2 and b is rows - 1. The file "plain" must not appear among them.
  const int rows = d.DirectoryListBox1->count();
  // The ancestors, then the sub-folders (no files).
  EXPECT_EQ(d.DirectoryListBox1->item(rows - 2)->text().trimmed(), u"a"_s);
  EXPECT_EQ(d.DirectoryListBox1->item(rows - 1)->text().trimmed(), u"b"_s);
  d.OpenRow(rows - 2);
  EXPECT_EQ(d.DirectoryListBox1->item(d.DirectoryListBox1->count() - 1)->text().trimmed(), u"ログ"_s);
  d.OpenRow(d.DirectoryListBox1->count() - 1);
  d.DirectoryListBox1Change();
  // The edit shows the path without a final slash; OK adds it to ChosenFolder.
  const std::string chosen = platform::FromSysPath(env_.Root()) + "/a/" + "ログ"_sj;
  EXPECT_EQ(d.DirectoryEdit->text(), platform::ToQString(chosen));
  d.OKButtonClick();
  EXPECT_EQ(d.ChosenFolder, chosen + "/");
  // Row 0 is the root. Its path already ends in a slash, so OK must give "/" and not "//".
  d.OpenRow(0);
  EXPECT_EQ(d.Folder(), "/");
  d.OKButtonClick();
  EXPECT_EQ(d.ChosenFolder, "/");
  // A folder moved onto (by click or arrow key) but not opened is the one the
  // edit shows, and OK takes it.
  d.SetFolder(platform::FromSysPath(env_.Root()));
  // The change handler is not called by hand here: moving the current row must itself update the
  // edit.
  d.DirectoryListBox1->setCurrentRow(d.DirectoryListBox1->count() - 1);
  const std::string clicked = platform::FromSysPath(env_.Root()) + "/b";
  EXPECT_EQ(d.DirectoryEdit->text(), platform::ToQString(clicked));
  d.OKButtonClick();
  EXPECT_EQ(d.ChosenFolder, clicked + "/");
}

}  // namespace
