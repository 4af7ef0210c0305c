#include "browse/pad_make_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "browse/pad_commands_qt.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "catalogue/pad_analysis_form.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using namespace Qt::StringLiterals;

namespace {

using Lines = std::vector<std::string>;

class PadMakeFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "UploadFileFolder", env_.Home());
    ini.WriteString("Marvoli", "LogFileFolder", env_.Home() + "logs/");
    ini.WriteString("Marvoli", "PADFile", "PAD.TXT");
    ini.WriteString("Marvoli", "Editor", "/bin/true");
    ini.WriteString("Marvoli", "Opening", "no");
    ini.WriteString("Marvoli", "App", "26/01/05");
    ini.WriteString("Marvoli", "Version", "1.17");
    Service(ini, "テスト"_sj, "Forum", "FTEST");
    Service(ini, "パソコン"_sj, "Forum", "FPC");
    Service(ini, "パティオ"_sj, "Patio", "XYZ00001");
    Service(ini, "ＨＰ"_sj, "HP", "XYZ00002");
    Service(ini, "メール"_sj, "General", "");
    // Rooms 1, 3 and 5 in the forum's captured room menu.
    platform::ForceDirectories(env_.Home() + "logs/FTEST/");
    ASSERT_TRUE(platform::WriteLines(env_.Home() + "logs/FTEST/FTEST_",
                                     {MenuLine(" 1", "雑談"_sj), MenuLine(" 3", "質問"_sj), MenuLine(" 5", "告知"_sj)}));
    names_.forums = {"テスト"_sj, "パソコン"_sj};
    names_.patios = {"パティオ"_sj};
    names_.hps = {"ＨＰ"_sj};
    TPADMakeForm::AddressBook() = {};
  }
  void TearDown() override {
    main_.reset();
    engine::UnlockSessionControls();
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    TPADMakeForm::AddressBook() = {};
  }
  static std::string MenuLine(const char* no, const std::string& name) {
    return std::string(no) + "     120" + std::string(18, ' ') + name;
  }
  static void Service(platform::ProfileFile& ini, const std::string& name, const char* kind, const char* id) {
    const long long n = ini.ReadInteger("NIFObject", "Count", 0);
    ini.WriteString("NIFObject", platform::IntToStr(n), name);
    ini.WriteInteger("NIFObject", "Count", n + 1);
    ini.WriteString(name, "Kind", kind);
    ini.WriteString(name, "Id", id);
    ini.WriteString(name, "LogBase", id);
  }
  static QStringList Items(const QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
  }
  static QStringList Numbers(int from, int to) {
    QStringList r;
    for (int k = from; k <= to; ++k) r << QString::number(k);
    return r;
  }
  Lines PadLines() const { return platform::ReadLines(env_.Home() + "PAD.TXT").value_or(Lines{"<none>"}); }
  bool PadExists() const { return platform::FileExists(env_.Home() + "PAD.TXT"); }
  // A dialog as the main window's PAD maker prepares it.
  std::unique_ptr<TPADMakeForm> MainDialog() {
    auto f = std::make_unique<TPADMakeForm>();
    f->PrepareForMainWindow(names_);
    return f;
  }
  void Type(QComboBox* c, const QString& text) { c->setEditText(text); }
  // OK as the member presses it; then what the opener does after the modal run.
  bool PressOK(TPADMakeForm& f) {
    f.setResult(0);
    f.OKButton->click();
    const bool accepted = f.result() == QDialog::Accepted;
    f.Finish(f.result());
    return accepted;
  }
  TDravel& Main() {
    browse::InstallPadCommands();
    catalogue::FirstActivation() = false;
    main_ = std::make_unique<TDravel>();
    return *main_;
  }
  // Runs `drive` on the modal window that `open` shows; the window is closed
  // with Cancel if drive leaves it open.
  template <class W>
  void WithModal(const std::function<void()>& open, const std::function<void(W&)>& drive) {
    bool driven = false;
    QTimer::singleShot(0, [&] {
      if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget())) {
        driven = true;
        drive(*w);
        if (w->isVisible()) w->reject();
      }
    });
    open();
    EXPECT_TRUE(driven);
  }

  testing_support::TempEnv env_;
  platform::ScopedMessageRecorder rec_;
  TPADMakeForm::ServiceNames names_;
  std::unique_ptr<TDravel> main_;
};

TEST_F(PadMakeFormTest, TheMainWindowOpenerStartsOnTheMailPage) {
  // The signature choice is kept per page under PageNSign, with N the page's index; the mail page
  // is 0, hence the checked id 2 below.
  platform::OpenSettings().WriteInteger("PadMake", "Page0Sign", 2);
  auto f = MainDialog();
  EXPECT_EQ(f->windowTitle(), u"PAD作成支援ダイアログ"_s);
  EXPECT_EQ(f->PageShown(), TPADMakeForm::kMailPage);
  ASSERT_EQ(f->TabSet1->count(), 3);
  EXPECT_EQ(f->TabSet1->tabText(0), u" メール "_s);
  EXPECT_EQ(f->TabSet1->tabText(1), u"ﾌｫｰﾗﾑ･ﾊﾟﾃｨｵ"_s);
  // 0x81 0x40 is the full-width blank in CP932. Comparing bytes makes the trailing blank of this
  // caption visible.
  EXPECT_EQ(platform::FromQString(f->TabSet1->tabText(2)), " HP\x81\x40");
  EXPECT_EQ(f->TabSet1->currentIndex(), 0);
  EXPECT_EQ(f->SignButtons->checkedId(), 2);
  EXPECT_EQ(Items(f->ForumNameCombo), (QStringList{u"テスト"_s, u"パソコン"_s, u"パティオ"_s}));
  EXPECT_EQ(f->ForumNameCombo->currentText(), QString());
  // Plain numbers 1 to 20 are the starting rooms, replaced once a forum with a captured menu is
  // named.
  EXPECT_EQ(Items(f->MesCombo), Numbers(1, 20));
  EXPECT_EQ(f->MesCombo->currentText(), QString());
  EXPECT_EQ(Items(f->HPNameCombo), QStringList{u"ＨＰ"_s});
  EXPECT_EQ(f->HPNameCombo->currentText(), QString());
  EXPECT_FALSE(f->MailEmailCheck->isChecked());
  EXPECT_FALSE(f->MailBinCheck->isChecked());
  EXPECT_TRUE(f->MailBinCheck->isEnabled());
  // These belong to the binary mail box and stay disabled while it is unchecked.
  for (QWidget* w : {static_cast<QWidget*>(f->Label12), static_cast<QWidget*>(f->MailUploadfileEdit),
                     static_cast<QWidget*>(f->RefButton)})
    EXPECT_FALSE(w->isEnabled());
  // No address book in the program yet: its button stays present and disabled.
  EXPECT_FALSE(f->Button2->isEnabled());
  EXPECT_TRUE(f->OKButton->isDefault());
  EXPECT_EQ(PADMakeForm, f.get());
  f.reset();
  EXPECT_EQ(PADMakeForm, nullptr);
}

TEST_F(PadMakeFormTest, TypingAServiceNameFillsTheRoomsOnlyForAForumWithAMenu) {
  auto f = MainDialog();
  f->ShowPage(TPADMakeForm::kWritePage);
  // Not a forum or PATIO, unknown, or a forum without a menu: the rooms stay.
  for (const QString& name : {u"メール"_s, u"ＨＰ"_s, u"なにか"_s, u"パソコン"_s, u"テス"_s}) {
    Type(f->ForumNameCombo, name);
    EXPECT_EQ(Items(f->MesCombo), Numbers(1, 20)) << name.toStdString();
  }
  Type(f->ForumNameCombo, u"テスト"_s);
  // The menu names rooms 1, 3 and 5. The list still runs without gaps up to 5, with bare numbers
  // for 2 and 4, so that row k is room k + 1.
  EXPECT_EQ(Items(f->MesCombo), (QStringList{u" 1:雑談"_s, u" 2"_s, u" 3:質問"_s, u" 4"_s, u" 5:告知"_s}));
  // Picking another forum whose menu is missing keeps these.
  f->ForumNameCombo->setCurrentIndex(1);
  EXPECT_EQ(f->MesCombo->count(), 5);
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(PadMakeFormTest, TheRoomOpenerTakesTheBrowsersRoom) {
  platform::OpenSettings().WriteInteger("PadMake", "Page1Sign", 1);
  ASSERT_TRUE(platform::WriteLines(env_.Home() + "SIGN1.TXT", {"-- たろう"_sj}));
  auto f = std::make_unique<TPADMakeForm>();
  f->PrepareForRoom(names_, "テスト"_sj, 2);  // room 3 of the browser's rows 1-5
  EXPECT_EQ(f->PageShown(), TPADMakeForm::kWritePage);
  EXPECT_EQ(f->TabSet1->currentIndex(), 1);
  EXPECT_EQ(f->SignButtons->checkedId(), 1);
  EXPECT_EQ(f->ForumNameCombo->currentText(), u"テスト"_s);
  EXPECT_EQ(Items(f->ForumNameCombo).size(), 3);
  EXPECT_EQ(Items(f->MesCombo), (QStringList{u" 1:雑談"_s, u" 2"_s, u" 3:質問"_s, u" 4"_s, u" 5:告知"_s}));
  EXPECT_EQ(f->MesCombo->currentText(), u" 3:質問"_s);
  EXPECT_EQ(Items(f->HPNameCombo), QStringList{u"ＨＰ"_s});
  f->MesSubEdit->setText(u"よろしく"_s);
  EXPECT_TRUE(PressOK(*f));
  // Two blanks after *MES: one belongs to the command, the other to the two-column number " 3"
  // taken from the item text. With no comment number the line after it is *SAY.
  EXPECT_EQ(PadLines(), (Lines{"*GO FTEST", "*MES  3", "*SAY", "SUB:よろしく"_sj, "",
                               "［本文：１行半角80文字以下で改行を入れてください］"_sj, "", "-- たろう"_sj, "/POST"}));
  EXPECT_TRUE(rec_.calls.empty());

  // A menu gone since the browser was filled: the row's room as a bare number.
  platform::DeleteFile(env_.Home() + "logs/FTEST/FTEST_");
  auto g = std::make_unique<TPADMakeForm>();
  g->PrepareForRoom(names_, "テスト"_sj, 2);
  // The list is empty, so the room stands only in the edit field, worked out from the row: 2 + 1 =
  // 3.
  EXPECT_EQ(g->MesCombo->count(), 0);
  EXPECT_EQ(g->MesCombo->currentText(), u" 3"_s);
}

TEST_F(PadMakeFormTest, TheRoomOpenerNeedsOneRowAndNoSession) {
  bool shown = false;
  QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
  TPADMakeForm::OpenForRoom("テスト"_sj, -1);
  engine::Session().PadOption = true;
  engine::LockSessionControls();
  TPADMakeForm::OpenForRoom("テスト"_sj, 0);
  engine::UnlockSessionControls();
  engine::Session().PadOption = false;
  QApplication::processEvents();
  EXPECT_FALSE(shown);
  EXPECT_EQ(rec_.Texts("box"), Lines{"巡回中はPADファイルに書き込めません"_sj});
  // Opened for real, then cancelled: nothing is written.
  WithModal<TPADMakeForm>([] { TPADMakeForm::OpenForRoom("テスト"_sj, 4); }, [](TPADMakeForm& f) {
    EXPECT_EQ(f.MesCombo->currentText(), u" 5:告知"_s);
    f.CancelButton->click();
  });
  EXPECT_FALSE(PadExists());
  EXPECT_EQ(PADMakeForm, nullptr);
}

TEST_F(PadMakeFormTest, TheRecipientRule) {
  auto f = MainDialog();
  f->MailToEdit->setText(u"ABC01234"_s);
  EXPECT_FALSE(f->MailEmailCheck->isChecked());
  EXPECT_TRUE(f->MailBinCheck->isEnabled());
  f->MailBinCheck->setChecked(true);
  EXPECT_TRUE(f->MailUploadfileEdit->isEnabled());
  EXPECT_TRUE(f->RefButton->isEnabled());
  EXPECT_TRUE(f->Label12->isEnabled());
  // "@" anywhere: E-Mail on, binary mail off and locked.
  f->MailToEdit->setText(u"ABC@01234"_s);
  EXPECT_TRUE(f->MailEmailCheck->isChecked());
  // AutoEmail tells that the rule checked the box, not the member. That is why removing the "@"
  // may uncheck it again below.
  EXPECT_TRUE(f->AutoEmail());
  EXPECT_FALSE(f->MailBinCheck->isChecked());
  EXPECT_FALSE(f->MailBinCheck->isEnabled());
  EXPECT_FALSE(f->MailUploadfileEdit->isEnabled());
  EXPECT_FALSE(f->RefButton->isEnabled());
  // Deleting it again: E-Mail off, binary mail enabled but unchecked.
  f->MailToEdit->setText(u"ABC01234"_s);
  EXPECT_FALSE(f->MailEmailCheck->isChecked());
  EXPECT_TRUE(f->MailBinCheck->isEnabled());
  EXPECT_FALSE(f->MailBinCheck->isChecked());
  EXPECT_FALSE(f->MailUploadfileEdit->isEnabled());
  // A double-byte character whose second byte is 0x40 (full-width blank, ァ) is no "@".
  f->MailToEdit->setText(u"ABC01234　ァ"_s);
  // Eight bytes of ID, then 0x81 at offset 8 and 0x40 at offset 9. A plain byte search would take
  // that trail byte for an "@".
  EXPECT_EQ(platform::FromQString(f->MailToEdit->text()).find('\x40'), 9u);
  EXPECT_FALSE(f->MailEmailCheck->isChecked());
  EXPECT_TRUE(f->MailBinCheck->isEnabled());
  // The full-width "＠" is not one either.
  f->MailToEdit->setText(u"a＠b"_s);
  EXPECT_FALSE(f->MailEmailCheck->isChecked());
}

TEST_F(PadMakeFormTest, AnEMailBoxCheckedByHandStays) {
  auto f = MainDialog();
  // Checked by hand, so AutoEmail stays false and a recipient without "@" has no right to uncheck
  // the box.
  f->MailEmailCheck->click();
  EXPECT_FALSE(f->AutoEmail());
  EXPECT_FALSE(f->MailBinCheck->isEnabled());
  f->MailToEdit->setText(u"ABC01234"_s);
  EXPECT_TRUE(f->MailEmailCheck->isChecked());
  // The recipient rule frees the binary box although E-Mail is still checked. The two can
  // therefore both be on, and the check on OK has to refuse them.
  EXPECT_TRUE(f->MailBinCheck->isEnabled());
  EXPECT_FALSE(f->MailBinCheck->isChecked());
  f->MailBinCheck->click();
  EXPECT_FALSE(PressOK(*f));
  EXPECT_EQ(rec_.Texts("box"), Lines{"E-Mailではバイナリメールは送れません"_sj});
  EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Confirmation);
  EXPECT_FALSE(PadExists());
}

TEST_F(PadMakeFormTest, TheMailPageChecksAndBlocks) {
  auto f = MainDialog();
  EXPECT_FALSE(PressOK(*f));
  ASSERT_EQ(rec_.Texts("box"), Lines{"宛先を入力してください"_sj});
  EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Confirmation);
  EXPECT_EQ(rec_.calls[0].buttons, platform::MsgButtons::Ok);
  EXPECT_FALSE(PadExists());
  rec_.Clear();

  f->MailToEdit->setText(u"me@example.jp"_s);
  EXPECT_TRUE(PressOK(*f));
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_EQ(PadLines(), (Lines{"*Mail", "TO:INET:me@example.jp", "SUB:[題名を入れてください]"_sj, "",
                               "［本文：１行半角80文字以下で改行を入れてください］"_sj, "", "/POST"}));

  // A binary mail, with the recipients joined as the address book inserts them.
  platform::DeleteFile(env_.Home() + "PAD.TXT");
  const std::string upload = env_.Home() + "ファイル.LZH"_sj;
  auto g = MainDialog();
  g->SetRecipientText("AAA00001,BBB00002");
  EXPECT_EQ(g->RecipientText(), "AAA00001,BBB00002");
  g->MailBinCheck->click();
  g->MailUploadfileEdit->setText(platform::ToQString(upload));
  g->MailSubEdit->setText(u"資料"_s);
  // The file to send must be there: the block's own check keeps the dialog open.
  EXPECT_FALSE(PressOK(*g));
  EXPECT_EQ(rec_.Texts("box"), Lines{"アップロードファイルがありません"_sj});
  EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Warning);
  EXPECT_FALSE(PadExists());
  ASSERT_TRUE(platform::WriteFileAtomic(upload, "x"));
  EXPECT_TRUE(PressOK(*g));
  EXPECT_EQ(PadLines(), (Lines{"*BMail", "*UPLOAD TYPE:BIN PROT:BPL", upload, "資料"_sj, "AAA00001,BBB00002", ""}));
}

TEST_F(PadMakeFormTest, WithoutAnEditorTheMakerDoesNotOpen) {
  platform::OpenSettings().WriteString("Marvoli", "Editor", "");
  TDravel& w = Main();
  bool shown = false;
  QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
  w.PadMakeSpeedButton->click();
  TPADMakeForm::OpenForRoom("テスト"_sj, 0);
  QApplication::processEvents();
  EXPECT_FALSE(shown);
  EXPECT_EQ(rec_.Texts("box"), Lines(2, "エディタが設定されていません"_sj));
  // Neither do the Help menu's blocks write their placeholders.
  rec_.Clear();
  w.MakeMailMenuItem->trigger();
  EXPECT_EQ(rec_.Texts("box"), Lines{"エディタが設定されていません"_sj});
  EXPECT_FALSE(PadExists());
}

TEST_F(PadMakeFormTest, TheReferenceButtonPutsTheChosenFilesPath) {
  const std::string file = env_.Home() + "DATA.LZH";
  ASSERT_TRUE(platform::WriteFileAtomic(file, "x"));
  auto f = MainDialog();
  f->MailBinCheck->click();
  // The click blocks in the file dialog, so the choice is queued first. accept() is protected in
  // QFileDialog and public in QDialog, hence the cast; being virtual, it still runs the file
  // dialog's own version.
  QTimer::singleShot(0, [&] {
    f->OpenDialog1->selectFile(QString::fromStdString(file));
    static_cast<QDialog*>(f->OpenDialog1)->accept();
  });
  f->RefButton->click();
  EXPECT_EQ(f->MailUploadfileEdit->text(), QString::fromStdString(file));
  // Cancelled: the text stays.
  QTimer::singleShot(0, [&] { f->OpenDialog1->reject(); });
  f->RefButton->click();
  EXPECT_EQ(f->MailUploadfileEdit->text(), QString::fromStdString(file));
}

TEST_F(PadMakeFormTest, TheForumPageRunsAllThreeChecks) {
  auto f = MainDialog();
  f->ShowPage(TPADMakeForm::kWritePage);
  Type(f->ForumNameCombo, u"てすと"_s);
  Type(f->MesCombo, u"25"_s);
  f->ResNumEdit->setText(u"x"_s);
  EXPECT_FALSE(PressOK(*f));
  EXPECT_EQ(rec_.Texts("box"), (Lines{"このフォーラムは登録されていません"_sj,
                                      "発言先会議室番号は、1から20までの数でなければなりません"_sj,
                                      "コメント先は数字でなければなりません"_sj}));
  for (const auto& c : rec_.calls) EXPECT_EQ(c.kind, platform::MsgKind::Warning);
  EXPECT_FALSE(PadExists());
  // Its contents stay for the member to mend.
  EXPECT_EQ(f->MesCombo->currentText(), u"25"_s);

  // Rooms 1 to 20, as the session takes them; a comment number gives "*RE".
  struct Case {
    QString room, comment;
    bool ok;
  } rooms[] = {{u"1"_s, u"12"_s, true},      {u"20"_s, QString(), true}, {u"-1"_s, QString(), false},
               {u"0"_s, QString(), false},   {u"+1"_s, QString(), false}, {QString(), QString(), false},
               {u"3:"_s, QString(), false},  {u" 7"_s, u" 5"_s, true}};
  for (const Case& c : rooms) {
    rec_.Clear();
    platform::DeleteFile(env_.Home() + "PAD.TXT");
    auto g = MainDialog();
    g->ShowPage(TPADMakeForm::kWritePage);
    g->ForumNameCombo->setCurrentIndex(2);  // the PATIO
    Type(g->MesCombo, c.room);
    g->ResNumEdit->setText(c.comment);
    EXPECT_EQ(PressOK(*g), c.ok) << c.room.toStdString();
    if (!c.ok) {
      EXPECT_EQ(rec_.Texts("box"), Lines{"発言先会議室番号は、1から20までの数でなければなりません"_sj});
      continue;
    }
    const Lines pad = PadLines();
    ASSERT_GE(pad.size(), 3u);
    EXPECT_EQ(pad[0], "*PATIO XYZ00001");
    EXPECT_EQ(pad[1], "*MES " + platform::FromQString(c.room));
    EXPECT_EQ(pad[2], c.comment.isEmpty() ? "*SAY" : "*RE " + platform::FromQString(c.comment));
  }
}

TEST_F(PadMakeFormTest, TheHPPageWritesOnlyItsBlock) {
  auto f = MainDialog();
  f->MailToEdit->setText(u"ABC01234"_s);  // filled, then left
  f->MailSubEdit->setText(u"件名"_s);
  f->ShowPage(TPADMakeForm::kHPPage);
  // The trailing blank is not trimmed, so this matches no registered HP.
  Type(f->HPNameCombo, u"ＨＰ "_s);
  EXPECT_FALSE(PressOK(*f));
  EXPECT_EQ(rec_.Texts("box"), Lines{"このHPは登録されていません"_sj});
  rec_.Clear();
  Type(f->HPNameCombo, u"ＨＰ"_s);
  EXPECT_TRUE(PressOK(*f));
  // What was typed on the mail page must not reach the file; only the page shown at OK is written.
  EXPECT_EQ(PadLines(), (Lines{"*HP XYZ00002", "*WRITE", "［この行にハンドルと題名を入れてください］"_sj, "",
                               "［本文：１行半角80文字以下で改行を入れてください］"_sj, "", "/POST"}));
}

TEST_F(PadMakeFormTest, TextWithoutAShiftJISFormIsRefusedAndTheDialogStays) {
  auto f = MainDialog();
  f->MailToEdit->setText(u"ABC01234"_s);
  f->MailSubEdit->setText(u"\u00e9t\u00e9"_s);  // é has no CP932 form
  EXPECT_FALSE(PressOK(*f));
  // The box names the field at fault, so the member knows which text to change.
  EXPECT_EQ(rec_.Texts("box"), Lines{"「題名」にシフトJISで表せない文字があります"_sj});
  EXPECT_FALSE(PadExists());
}

TEST_F(PadMakeFormTest, EachPageKeepsItsSignatureChoice) {
  platform::OpenSettings().WriteInteger("PadMake", "Page2Sign", 3);
  auto f = MainDialog();
  // Page0Sign has not been stored, which counts as item 0.
  EXPECT_EQ(f->SignButtons->checkedId(), 0);
  f->TabSet1->setCurrentIndex(2);  // as a click on the tab
  EXPECT_EQ(f->PageShown(), TPADMakeForm::kHPPage);
  EXPECT_EQ(f->SignButtons->checkedId(), 3);
  f->SignButtons->button(1)->click();
  // Stored at once, though the dialog is then cancelled.
  EXPECT_EQ(platform::OpenSettings().ReadString("PadMake", "Page2Sign", ""), "1");
  // Only the clicked page's key is written. Opening the dialog and changing tabs store nothing, so
  // the default "none" comes back here.
  EXPECT_EQ(platform::OpenSettings().ReadString("PadMake", "Page0Sign", "none"), "none");
  f->TabSet1->setCurrentIndex(0);
  EXPECT_EQ(f->SignButtons->checkedId(), 0);
  f->Finish(QDialog::Rejected);
  EXPECT_FALSE(PadExists());
  // A stored value that is no item chooses none.
  platform::OpenSettings().WriteInteger("PadMake", "Page1Sign", 7);
  f->TabSet1->setCurrentIndex(1);
  // -1 is how QButtonGroup reports that no button is checked.
  EXPECT_EQ(f->SignButtons->checkedId(), -1);
  f->Button1->click();
  EXPECT_EQ(rec_.Texts("help"), Lines{"AboutPADMakeForm"});
}

TEST_F(PadMakeFormTest, TheAddressBooksWayIn) {
  int opened = 0, closed = 0;
  // The hook is in place before the dialog is made, and Button2 is enabled; without a hook it is
  // disabled, as the first test shows.
  TPADMakeForm::AddressBook().open = [&](TPADMakeForm& f) {
    ++opened;
    f.SetRecipientText("someone@example.jp");
  };
  TPADMakeForm::AddressBook().close = [&] { ++closed; };
  auto f = MainDialog();
  ASSERT_TRUE(f->Button2->isEnabled());
  // Text set by the hook must go through the same recipient rule as typing, or an address with "@"
  // would leave the E-Mail box unchecked.
  f->Button2->click();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(f->MailEmailCheck->isChecked());  // the rule ran
  EXPECT_FALSE(f->MailBinCheck->isEnabled());
  // Finish closes the address book even for a cancelled dialog.
  f->Finish(QDialog::Rejected);
  EXPECT_EQ(closed, 1);
}

TEST_F(PadMakeFormTest, TheMainWindowsCommands) {
  TDravel& w = Main();
  for (QObject* o : std::initializer_list<QObject*>{w.MakePADMenuItem, w.PadMakeSpeedButton, w.EditPADMenuItem,
                                                    w.PADSpeedButton, w.PADAnalMenuItem, w.PadCheckButton,
                                                    w.MakeMailMenuItem, w.MakeFWM10MenuItem}) {
    EXPECT_TRUE(TDravel::IsConnected(o)) << o->objectName().toStdString();
    // A session disables them all.
    engine::LockSessionControls();
    if (auto* a = qobject_cast<QAction*>(o)) EXPECT_FALSE(a->isEnabled());
    else EXPECT_FALSE(static_cast<QWidget*>(o)->isEnabled());
    engine::UnlockSessionControls();
  }
  // The PAD maker through its button, with the mail page's signature.
  ASSERT_TRUE(platform::WriteLines(env_.Home() + "Sign1.txt", {"--", "", "たろう"_sj}));
  platform::OpenSettings().WriteInteger("PadMake", "Page0Sign", 1);
  WithModal<TPADMakeForm>([&] { w.PadMakeSpeedButton->click(); }, [](TPADMakeForm& f) {
    EXPECT_EQ(Items(f.ForumNameCombo), (QStringList{u"テスト"_s, u"パソコン"_s, u"パティオ"_s}));
    EXPECT_EQ(Items(f.HPNameCombo), QStringList{u"ＨＰ"_s});
    f.MailToEdit->setText(u"ABC01234"_s);
    f.OKButton->click();
  });
  const Lines mail = PadLines();
  ASSERT_EQ(mail.size(), 10u);
  EXPECT_EQ(Lines(mail.begin() + 6, mail.end()), (Lines{"--", "", "たろう"_sj, "/POST"}));
  EXPECT_EQ(PADMakeForm, nullptr);

  // The Help menu's feedback mail follows it; the FWINCOM write names a
  // forum the member has not registered: a warning, and nothing written.
  w.MakeMailMenuItem->trigger();
  w.MakeFWM10MenuItem->trigger();
  EXPECT_EQ(rec_.Texts("box"), Lines{"このフォーラムは登録されていません"_sj});
  rec_.Clear();
  Lines all = PadLines();
  ASSERT_EQ(all.size(), 10u + 7u);
  EXPECT_EQ(all[10], "*Mail");
  EXPECT_EQ(all[11], std::string("TO:") + browse::AuthorMemberID);
  // Registered, it is written.
  platform::ProfileFile ini = platform::OpenSettings();
  Service(ini, "ＦＷＩＮＣＯＭ"_sj, "Forum", "fwincom");
  w.MakeFWM10MenuItem->trigger();
  all = PadLines();
  ASSERT_EQ(all.size(), 10u + 7u + 8u);
  EXPECT_EQ(all[17], "*GO FWINCOM");

  // PAD analysis shows the file's analysis: every block is accepted.
  WithModal<TPADAnalysis>([&] { w.PadCheckButton->click(); }, [](TPADAnalysis& a) {
    ASSERT_GT(a.PADDispList->count(), 0);
    EXPECT_EQ(a.PADDispList->item(0)->text(), u"*MAIL"_s);
    for (int i = 0; i < a.PADDispList->count(); ++i)
      EXPECT_FALSE(a.PADDispList->item(i)->text().startsWith(u"ERROR"_s)) << i;
  });
  platform::DeleteFile(env_.Home() + "PAD.TXT");
  WithModal<TPADAnalysis>([&] { w.PADAnalMenuItem->trigger(); },
                          [](TPADAnalysis& a) { EXPECT_EQ(a.PADDispList->count(), 0); });
  EXPECT_EQ(PADAnalysis, nullptr);
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(PadMakeFormTest, PadEditOpensTheEditorThoughThereIsNoPadFile) {
  const std::string editor = env_.Root() + "/editor.sh";
  const std::string out = env_.Root() + "/opened";
  ASSERT_TRUE(platform::WriteFileAtomic(editor, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out + "'\n", 0700));
  platform::OpenSettings().WriteString("Marvoli", "Editor", editor);
  TDravel& w = Main();
  w.EditPADMenuItem->trigger();
  std::string seen;
  // The editor runs as a separate process, so its output is polled for up to 300 x 10 ms, about 3
  // seconds.
  for (int i = 0; i < 300 && seen.empty(); ++i) {
    QThread::msleep(10);
    seen = platform::ReadFileBytes(out).value_or("");
  }
  EXPECT_EQ(seen, "1|" + env_.Home() + "PAD.TXT");
  EXPECT_FALSE(PadExists());
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(PadMakeFormTest, AFileThatCannotBeMadeLosesTheRequestWithAWarning) {
  platform::OpenSettings().WriteString("Marvoli", "UploadFileFolder", env_.Home() + "gone/");
  auto f = MainDialog();
  f->MailToEdit->setText(u"ABC01234"_s);
  // The entries are valid, so OK is accepted and the dialog closes. The write fails only
  // afterwards, in Finish, which leaves just the warning.
  EXPECT_TRUE(PressOK(*f));
  EXPECT_EQ(rec_.Texts("box"), Lines{"PADファイルが作成できません"_sj});
  // The upload folder must not be created as a side effect of the failed write.
  EXPECT_FALSE(platform::DirectoryExists(env_.Home() + "gone/"));
}

}  // namespace
