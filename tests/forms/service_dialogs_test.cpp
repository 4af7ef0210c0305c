#include "catalogue/service_dialogs_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "catalogue/access_set_form.h"
#include "catalogue/myforum_form.h"
#include "platform/cp932_items_qt.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using namespace Qt::StringLiterals;

namespace {

using Texts = std::vector<std::string>;

class ServiceDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    // These accessors return references to function objects that outlive the test. The tests
    // assign lambdas capturing their own locals, so TearDown must put the saved hooks back or a
    // later call would reach dead variables.
    savedAccess_ = TAccessSetForm::RunModal();
    savedPicker_ = TForumParamSetForm::RunMyForum();
  }
  void TearDown() override {
    TAccessSetForm::RunModal() = savedAccess_;
    TForumParamSetForm::RunMyForum() = savedPicker_;
  }
  static QString Q(const std::string& cp932) { return platform::ToQString(cp932); }
  // Sets the fields in list order. setText emits textChanged at once, so handlers tied to a field
  // run before the next one is filled.
  static void Fill(std::initializer_list<std::pair<QLineEdit*, QString>> fields) {
    for (const auto& [edit, text] : fields) edit->setText(text);
  }
  // Returns the raw bytes, so a comparison notices any change at all. An unreadable file counts as
  // empty.
  std::string File() { return platform::ReadFileBytes(env_.Windows() + "Marvoli.INI").value_or(""); }
  // Appends one forum. Count serves both as the number of entries and as the next free key: with
  // no settings yet, the name goes to key "0" and Count becomes 1.
  void Forum(const std::string& name, const std::string& logBase) {
    auto ini = platform::OpenSettings();
    const long long n = ini.ReadInteger("NIFObject", "Count", 0);
    ini.WriteString("NIFObject", std::to_string(n), name);
    ini.WriteInteger("NIFObject", "Count", n + 1);
    ini.WriteString(name, "Kind", "Forum");
    ini.WriteString(name, "LogBase", logBase);
  }

  // Declared first, so it is built before the other members and destroyed after them.
  testing_support::TempEnv env_;
  platform::ScopedMessageRecorder rec_;
  std::function<bool(TAccessSetForm&)> savedAccess_;
  std::function<bool(TMyForumForm&)> savedPicker_;
};

// The first row leaves three fields empty yet expects a single box, which shows that checking
// stops at the first failure. The next rows fill one more field each to reach the following check.
TEST_F(ServiceDialogsTest, ForumChecksRunInOrderAndTheFirstFailureKeepsTheDialogOpen) {
  Forum("Other", "fwin");
  const std::string before = File();
  // The length limit counts Shift-JIS bytes, not characters: "フォーa" has four characters but 3 * 2
  // + 1 = 7 bytes, so it fails like the seven-letter "abcdefg".
  struct Case {
    QString name, go, base;
    std::string message;  // "" accepted
  } cases[] = {
      {u""_s, u""_s, u""_s, "フォーラム名を入力してください"_sj},
      {u"F"_s, u""_s, u""_s, "GOコマンドを入力してください"_sj},
      {u"F"_s, u"FWIN"_s, u""_s, "ログファイルベース名を入力してください"_sj},
      {u"F"_s, u"FWIN"_s, u"abcdefg"_s, "ログファイルベース名は6文字までです"_sj},
      {u"F"_s, u"FWIN"_s, u"フォー"_s, ""},  // three double-byte characters: 6 bytes
      {u"F"_s, u"FWIN"_s, u"フォーa"_s, "ログファイルベース名は6文字までです"_sj},
      {u"IDList"_s, u"FWIN"_s, u"abc"_s, "\"IDList\" は名前に使えません。他の名前を指定してください"_sj},
      {u"F]"_s, u"FWIN"_s, u"abc"_s, "\"F]\" は名前に使えません。他の名前を指定してください"_sj},
      {u"F"_s, u"FWIN"_s, u".."_s, "「ログファイルベース」に「/」は使えません。また「.」「..」だけの名前にはできません"_sj},
      {u"F"_s, u"FWIN"_s, u"a/b"_s, "「ログファイルベース」に「/」は使えません。また「.」「..」だけの名前にはできません"_sj},
      {u"F"_s, u"FWIN"_s, u"FWIN"_s,
       "ログファイルベース名\"FWIN\"はフォーラム\"Other\"が使っています。別の名前にしてください"_sj},
  };
  for (const Case& c : cases) {
    rec_.Clear();
    TForumParamSetForm d;
    Fill({{d.ForumNameEdit, c.name}, {d.GoCommandEdit, c.go}, {d.LogBaseNameEdit, c.base}});
    d.Button1->click();
    if (c.message.empty()) {
      EXPECT_TRUE(rec_.calls.empty()) << c.base.toStdString();
      EXPECT_EQ(d.result(), QDialog::Accepted);
      continue;
    }
    // ASSERT, not EXPECT: the lines below index calls[0], which must exist.
    ASSERT_EQ(rec_.Texts("box"), Texts{c.message}) << c.name.toStdString() << " " << c.base.toStdString();
    EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Warning);
    EXPECT_EQ(rec_.calls[0].buttons, platform::MsgButtons::Ok);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.ForumNameEdit->text(), c.name);  // as typed
  }
  // The forum being edited, or the one to be overwritten, may keep its base.
  TForumParamSetForm d;
  // "FWIN" belongs to "Other" and was refused in the last table row. The typed name is now
  // "Renamed", so only EditedName can tell the dialog that the base is its own.
  d.EditedName = "Other";
  Fill({{d.ForumNameEdit, u"Renamed"_s}, {d.GoCommandEdit, u"FWIN"_s}, {d.LogBaseNameEdit, u"FWIN"_s}});
  // The schedule has no edit field here; it is set on the dialog and has to come through to Result
  // unchanged.
  d.Schedule = "D3";
  d.ForumFolderCheck->setChecked(true);
  rec_.Clear();
  d.Button1Click();
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_EQ(d.Result.name, "Renamed");
  EXPECT_EQ(d.Result.logBase, "FWIN");
  EXPECT_EQ(d.Result.schedule, "D3");
  EXPECT_TRUE(d.Result.ownFolder);
  EXPECT_EQ(File(), before);  // a dialog writes nothing
}

TEST_F(ServiceDialogsTest, MyForumPickFillsNameGoWordAndLogBase) {
  const std::string pad46 = std::string(40, ' ');
  struct Case {
    std::string line;
    std::string name, go, base;
  } cases[] = {
      {"1ＷＩＮ　ＣＯＭ"_sj + std::string(46 - 14, ' ') + "FWINCOM", "ＷＩＮ　ＣＯＭ"_sj, "FWINCOM", "FWINOM"},
      {"2Short forum" + std::string(35, ' ') + "FSHORT", "Short forum", "FSHORT", "FSHORT"},
      {"3Cut", "Cut", "", ""},
  };
  for (const Case& c : cases) {
    TForumParamSetForm d;
    d.HandleEdit->setText(u"keep"_s);
    d.Schedule = "D9";
    TForumParamSetForm::RunMyForum() = [&](TMyForumForm& picker) {
      picker.MyForumList->clear();
      picker.MyForumList->addItem(platform::NewCp932Item(c.line));
      platform::SelectRowOf(picker.MyForumList, 0);
      return true;
    };
    d.MyForumButton->click();
    EXPECT_EQ(platform::FieldBytes(d.ForumNameEdit, u"n"_s), c.name) << c.line;
    EXPECT_EQ(platform::FieldBytes(d.GoCommandEdit, u"n"_s), c.go) << c.line;
    EXPECT_EQ(platform::FieldBytes(d.LogBaseNameEdit, u"n"_s), c.base) << c.line;
    EXPECT_EQ(d.HandleEdit->text(), u"keep"_s);
    EXPECT_EQ(d.Schedule, "D9");
  }
  // Cancel, or OK without a row, changes nothing.
  for (bool ok : {false, true}) {
    TForumParamSetForm d;
    d.ForumNameEdit->setText(u"typed"_s);
    TForumParamSetForm::RunMyForum() = [&](TMyForumForm& picker) {
      picker.MyForumList->clear();
      picker.MyForumList->addItem(platform::NewCp932Item("1x"));
      if (!ok) platform::SelectRowOf(picker.MyForumList, 0);
      return ok;
    };
    d.MyForumButtonClick();
    EXPECT_EQ(d.ForumNameEdit->text(), u"typed"_s);
  }
}

TEST_F(ServiceDialogsTest, TheScheduleButtonEditsTheScheduleThroughThePlainAccessDialog) {
  TPATIOSetForm d;
  // "W" is followed by seven day flags starting with Sunday, so 1000001 means Sunday and Saturday,
  // the two days expected in the second label.
  d.Schedule = "W1000001";
  ShowScheduleText(d.Schedule, d);
  EXPECT_EQ(d.AccessSetLabel->text(), u"以下の曜日のみ巡回"_s);
  EXPECT_EQ(d.AccessSetLabel2->text(), u"日　土　"_s);
  std::string loaded;
  // The widgets exist only during this call, so what was loaded is copied out here. The lambda
  // then chooses every 7 days, runs the OK handler itself and returns its outcome, as a modal run
  // would.
  TAccessSetForm::RunModal() = [&](TAccessSetForm& a) {
    loaded = a.WAccessRadio->isChecked() && a.SundayCheck->isChecked() ? "W loaded" : "?";
    EXPECT_TRUE(a.Notebook1->isHidden());
    a.DAccessRadio->setChecked(true);
    a.DEdit->setText(u"7"_s);
    a.OKButtonClick();
    return a.result() == QDialog::Accepted;
  };
  d.Button1->click();
  EXPECT_EQ(loaded, "W loaded");
  EXPECT_EQ(d.Schedule, "D7");
  EXPECT_EQ(d.AccessSetLabel->text(), u"7日ごとに巡回"_s);
  // An interval has no weekdays to list, so the second line must be emptied or the old days would
  // remain beside the new text.
  EXPECT_EQ(d.AccessSetLabel2->text(), QString());
  // Changes a radio button and then cancels: the edit made inside the dialog must not reach the
  // schedule or its label.
  TAccessSetForm::RunModal() = [](TAccessSetForm& a) {
    a.AlwaysAccessRadio->setChecked(true);
    return false;
  };
  d.Button1Click();
  EXPECT_EQ(d.Schedule, "D7");
  EXPECT_EQ(d.AccessSetLabel->text(), u"7日ごとに巡回"_s);
  // A schedule of no known form leaves the lines as they were.
  ShowScheduleText("AB", d);
  EXPECT_EQ(d.AccessSetLabel->text(), u"7日ごとに巡回"_s);
}

// Covers how the lists are filled from the settings and how typed text drives the page and the
// billing proposals. The texts go in through setEditText, so the dialog has to react to the text
// itself and not to a chosen row.
TEST_F(ServiceDialogsTest, GeneralDialogListsTheMembersAndProposesTheBillingLog) {
  auto ini = platform::OpenSettings();
  ini.WriteInteger("IDList", "Count", 4);
  const char* names[] = {"taro", "jiro", "hanako", "saburo"};
  const char* mails[] = {"TARO.LOG", "SHARED.LOG", "SHARED.LOG", "SABURO.LOG"};
  for (int i = 0; i < 4; ++i) {
    ini.WriteString("IDList", "Name" + std::to_string(i), names[i]);
    ini.WriteString("IDList", "ID" + std::to_string(i), "ID" + std::to_string(i) + "X");
    ini.WriteString("IDList", "Mail" + std::to_string(i), mails[i]);
  }
  TGeneralSetForm d;
  EXPECT_EQ(d.Schedule, "A");
  InitGeneralDialog(d);
  EXPECT_EQ(d.GeneralKindCombo->count(), 5);
  EXPECT_EQ(d.GeneralKindCombo->currentText(), u"メール"_s);
  EXPECT_EQ(d.UserCombo->count(), 4);
  ASSERT_EQ(d.MailLogCombo->count(), 3);  // an equal mail log once
  // The order of first appearance is kept: TARO.LOG is 0, SHARED.LOG is 1, and its repeat is
  // skipped, which leaves SABURO.LOG at 2.
  EXPECT_EQ(d.MailLogCombo->itemText(2), u"SABURO.LOG"_s);
  EXPECT_TRUE(d.MailLogCombo->currentText().isEmpty());
  EXPECT_EQ(d.Page(), 0);
  EXPECT_TRUE(d.AccessPanel->isHidden());

  d.GeneralKindCombo->setEditText(u"課金情報"_s);
  EXPECT_EQ(d.Page(), 3);
  // isHidden and not isVisible: the dialog is never shown, so isVisible would be false for its
  // children whatever the page.
  EXPECT_FALSE(d.AccessPanel->isHidden());
  EXPECT_EQ(d.AccessSetLabel->text(), u"常に巡回"_s);
  d.UserCombo->setEditText(u"saburo"_s);
  // The number is the member's index in the list: saburo is entry 3, hence "U3BILL.LOG" and the
  // stored ID "ID3X".
  EXPECT_EQ(d.BillLogEdit->text(), u"U3BILL.LOG"_s);
  EXPECT_EQ(d.BillIdEdit->text(), u"ID3X"_s);
  d.UserCombo->setEditText(u"sab"_s);  // a partly typed name is wiped at once
  EXPECT_TRUE(d.UserCombo->currentText().isEmpty());
  // Wiping the user name does not wipe the proposal made for the last complete name.
  EXPECT_EQ(d.BillLogEdit->text(), u"U3BILL.LOG"_s);

  d.GeneralKindCombo->setEditText(u"課金"_s);  // no item: the page stays
  EXPECT_EQ(d.Page(), 3);
  d.GeneralKindCombo->setEditText(u"その他のサービス"_s);
  EXPECT_EQ(d.Page(), 4);
  EXPECT_TRUE(d.AccessPanel->isHidden());
  EXPECT_TRUE(d.AccessButton->isHidden());
  // Replaces the file chooser with a fixed answer, so that no real dialog opens.
  TGeneralSetForm::OpenDialog1() = [](QWidget*) { return std::optional<QString>(u"/logs/other.log"_s); };
  d.Button1->click();
  EXPECT_EQ(d.OtherLogEdit->text(), u"/logs/other.log"_s);
}

TEST_F(ServiceDialogsTest, GeneralOkReportsEveryFailedCheck) {
  auto ini = platform::OpenSettings();
  ini.WriteInteger("IDList", "Count", 1);
  ini.WriteString("IDList", "Name0", "taro");
  ini.WriteString("IDList", "Mail0", "TARO.LOG");
  struct Case {
    QString name, kind, mail;
    Texts boxes;
  } cases[] = {
      {u""_s, u"メールX"_s, u""_s, {"サービスの名前を入力してください"_sj, "そのサービスには対応していません"_sj}},
      {u""_s, u"メール"_s, u"OTHER.LOG"_s,
       {"サービスの名前を入力してください"_sj, "そのメールのログファイルは登録されていません"_sj}},
      {u"m"_s, u"メール"_s, u"taro.log"_s, {"そのメールのログファイルは登録されていません"_sj}},
      {u"m"_s, u"お知らせ"_s, u""_s, {}},
      {u"m"_s, u"メール"_s, u"TARO.LOG"_s, {}},
      {u"AutoPilot_x"_s, u"お知らせ"_s, u""_s, {"\"AutoPilot_x\" は名前に使えません。他の名前を指定してください"_sj}},
      // The natural name of a billing service is the round lists' pool word.
      {u"課金情報"_s, u"お知らせ"_s, u""_s, {"\"課金情報\" は名前に使えません。他の名前を指定してください"_sj}},
  };
  for (const Case& c : cases) {
    rec_.Clear();
    TGeneralSetForm d;
    InitGeneralDialog(d);
    d.GeneralNameEdit->setText(c.name);
    d.GeneralKindCombo->setEditText(c.kind);
    d.MailLogCombo->setEditText(c.mail);
    d.OKButton->click();
    EXPECT_EQ(rec_.Texts("box"), c.boxes) << c.name.toStdString() << c.kind.toStdString();
    for (std::size_t i = 0; i < rec_.calls.size() && c.boxes.size() > 0 && c.name != u"AutoPilot_x"_s && c.name != u"課金情報"_s; ++i) {
      EXPECT_EQ(rec_.calls[i].kind, platform::MsgKind::Confirmation);
      EXPECT_EQ(rec_.calls[i].buttons, platform::MsgButtons::Ok);
    }
    EXPECT_EQ(d.result() == QDialog::Accepted, c.boxes.empty());
  }
  TGeneralSetForm d;
  InitGeneralDialog(d);
  d.GeneralNameEdit->setText(u"mail"_s);
  d.MailLogCombo->setEditText(u"TARO.LOG"_s);
  d.OKButtonClick();
  EXPECT_EQ(d.Result.service, "メール"_sj);
  EXPECT_EQ(d.Result.page, 0);
  EXPECT_EQ(d.Result.mailLog, "TARO.LOG");
  EXPECT_EQ(d.Result.schedule, "A");
}

// An empty ID raises the question whether the patio is the member's own. No sends the focus to the
// ID; Yes waives the password and goes on to the log base. With an ID there is no question, but a
// password is required.
TEST_F(ServiceDialogsTest, PatioChecksAskForTheOwnPatioAndMoveTheFocus) {
  struct Case {
    QString name, id, password, log;
    std::vector<platform::MsgAnswer> answers;
    Texts boxes;
    // A pointer to member, because each row gets a new dialog: the table names the field and the
    // loop applies it to the current object.
    QLineEdit* TPATIOSetForm::*focus;  // nullptr: accepted
  } cases[] = {
      {u""_s, u""_s, u""_s, u""_s, {}, {"サービスの名前を入力して下さい"_sj}, &TPATIOSetForm::ServiceNameEdit},
      {u"p"_s, u""_s, u""_s, u""_s, {platform::MsgAnswer::No}, {"自分のパティオですか"_sj}, &TPATIOSetForm::IDEdit},
      {u"p"_s, u"ABC01234"_s, u""_s, u""_s, {}, {"パスワードを入力して下さい"_sj}, &TPATIOSetForm::PasswordEdit},
      {u"p"_s, u""_s, u""_s, u""_s, {platform::MsgAnswer::Yes},
       {"自分のパティオですか"_sj, "ログファイルベースを入力してください"_sj}, &TPATIOSetForm::LogFileEdit},
      {u"p"_s, u"ABC01234"_s, u"pw"_s, u"パティオa"_s, {}, {"ログファイルベースは6文字以下で入力して下さい"_sj},
       &TPATIOSetForm::LogFileEdit},
      {u"p"_s, u""_s, u""_s, u"パティ"_s, {platform::MsgAnswer::Yes}, {"自分のパティオですか"_sj}, nullptr},
      {u"p"_s, u"ABC01234"_s, u"pw"_s, u"."_s, {},
       {"「ﾛｸﾞﾌｧｲﾙﾍﾞｰｽ」に「/」は使えません。また「.」「..」だけの名前にはできません"_sj}, &TPATIOSetForm::LogFileEdit},
  };
  for (const Case& c : cases) {
    rec_.Clear();
    // Replies for the yes/no question, set before the click that asks it. Rows with an ID leave
    // this empty since nothing is asked.
    rec_.answers = c.answers;
    TPATIOSetForm d;
    d.show();
    Fill({{d.ServiceNameEdit, c.name}, {d.IDEdit, c.id}, {d.PasswordEdit, c.password}, {d.LogFileEdit, c.log}});
    // Starts the focus on a field that no row expects, so finding it on the expected field proves
    // that the failed check moved it.
    d.HandleEdit->setFocus();
    d.Button2Click();
    EXPECT_EQ(rec_.Texts("box"), c.boxes) << c.log.toStdString();
    if (!c.boxes.empty() && c.boxes[0] == "自分のパティオですか"_sj) {
      EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Confirmation);
      EXPECT_EQ(rec_.calls[0].buttons, platform::MsgButtons::YesNo);
    }
    if (c.focus) {
      EXPECT_NE(d.result(), QDialog::Accepted);
      EXPECT_EQ(d.focusWidget(), d.*c.focus) << c.log.toStdString();
    } else {
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_EQ(d.Result.logFile, "パティ"_sj);  // 6 bytes
      EXPECT_EQ(d.Result.password, "");
    }
  }
  EXPECT_EQ(TPATIOSetForm().PasswordEdit->echoMode(), QLineEdit::Password);
}

// The first four rows each leave out one required field and get the same message. No row sets a
// password, yet the last two are accepted. The slash is added only where it is missing, so
// "/logs/HP/" does not gain a second one.
TEST_F(ServiceDialogsTest, HpNeedsEveryFieldButThePasswordAndEndsTheFolderWithASlash) {
  struct Case {
    QString name, id, log, folder;
    bool accepted;
    std::string folderAfter;
  } cases[] = {
      {u""_s, u"ABC01234"_s, u"hp.log"_s, u"/logs/HP/"_s, false, ""},
      {u"h"_s, u""_s, u"hp.log"_s, u"/logs/HP/"_s, false, ""},
      {u"h"_s, u"ABC01234"_s, u""_s, u"/logs/HP/"_s, false, ""},
      {u"h"_s, u"ABC01234"_s, u"hp.log"_s, u""_s, false, ""},
      {u"h"_s, u"ABC01234"_s, u"hp.log"_s, u"/logs/HP"_s, true, "/logs/HP/"},
      {u"h"_s, u"ABC01234"_s, u"hp.log"_s, u"/logs/HP/"_s, true, "/logs/HP/"},
  };
  for (const Case& c : cases) {
    rec_.Clear();
    THPSetForm d;
    Fill({{d.HPNameEdit, c.name}, {d.HPIdEdit, c.id}, {d.HPLogFileNameEdit, c.log}, {d.HPFolderNameEdit, c.folder}});
    d.Button1->click();
    EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(rec_.Texts("box"), Texts{"すべての項目を入力してください"_sj});
      continue;
    }
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_EQ(d.Result.folderName, c.folderAfter);
    EXPECT_EQ(d.Result.password, "");
  }
  // The ID takes 8 bytes and the log name 12, never half a character.
  THPSetForm d;
  d.HPIdEdit->setText(u"ABCDEFGHIJ"_s);
  EXPECT_EQ(d.HPIdEdit->text(), u"ABCDEFGH"_s);
  // Six double-byte characters fill the 12 bytes exactly; the rest is cut as the text is set, with
  // no message.
  d.HPLogFileNameEdit->setText(u"ログファイル名.LOG"_s);
  EXPECT_EQ(d.HPLogFileNameEdit->text(), u"ログファイル"_s);
  d.HPLogFileNameEdit->setText(u"aログファイル名"_s);  // 13 bytes: the last character would be split
  // 1 + 5 * 2 = 11 bytes. One byte stays unused, because the next character would need bytes 12
  // and 13.
  EXPECT_EQ(d.HPLogFileNameEdit->text(), u"aログファイ"_s);
  EXPECT_EQ(d.HPPasswordEdit->echoMode(), QLineEdit::Password);
  rec_.Clear();
  // The ID still holds "ABCDEFGH" from above. Without it the missing-field message would come
  // instead of the one about the log name.
  Fill({{d.HPNameEdit, u"h"_s}, {d.HPLogFileNameEdit, u"../x"_s}, {d.HPFolderNameEdit, u"/l/"_s}});
  d.OKButtonClick();
  EXPECT_EQ(rec_.Texts("box"), Texts{"「LOG File」に「/」は使えません。また「.」「..」だけの名前にはできません"_sj});
}

// The accented letter has no Shift-JIS form. The required fields are all filled, so the refusal
// can come only from the conversion, and the message names the field at fault.
TEST_F(ServiceDialogsTest, TextWithoutAShiftJisFormIsRefusedAndNothingAccepted) {
  THPSetForm d;
  Fill({{d.HPNameEdit, u"h\u00e9"_s}, {d.HPIdEdit, u"ID"_s}, {d.HPLogFileNameEdit, u"l"_s}, {d.HPFolderNameEdit, u"/f/"_s}});
  d.Button1->click();
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_EQ(rec_.Texts("box"), Texts{"「HPの名前」にシフトJISで表せない文字があります"_sj});
}

TEST_F(ServiceDialogsTest, HelpButtonsOpenTheirTopics) {
  TForumParamSetForm f;
  TGeneralSetForm g;
  TPATIOSetForm p;
  THPSetForm h;
  f.Button3->click();
  g.HelpButton->click();
  p.Button4->click();
  h.Button2->click();
  // The topics are recorded in click order, so this list must follow the four clicks above.
  EXPECT_EQ(rec_.Texts("help"), (Texts{"SetForum_SetStanderd", "SetGeneral", "SetPatio_SetStanderd", "SetHPForm"}));
  EXPECT_EQ(f.windowTitle(), u"フォーラムのプロパティ"_s);
  EXPECT_EQ(g.windowTitle(), u"Generalのプロパティ"_s);
  EXPECT_EQ(p.windowTitle(), u"パティオのプロパティ"_s);
  EXPECT_EQ(h.windowTitle(), u"HPの設定"_s);
  // Hidden fields still carry values: the forum check box sets ownFolder, and the HP folder is
  // required for OK although the member cannot see it here.
  EXPECT_TRUE(f.ForumFolderCheck->isHidden());
  EXPECT_TRUE(h.HPFolderNameEdit->isHidden());
  EXPECT_TRUE(g.BillIdEdit->isHidden());
}

}  // namespace
