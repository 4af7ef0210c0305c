// The clipping-service dialog, offscreen: its checks in order, what OK queues
// and stores for a new and an edited service, and the handlers that run when
// the code changes a control.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "catalogue/access_set_form.h"
#include "catalogue/clip_form.h"
#include "catalogue/main_window_form.h"
#include "engine/session_lock.h"
#include "engine/settings_lists.h"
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

class ClipFormTest : public ::testing::Test {
 protected:
  // Gives each dialog two members and one service of another kind. The order matters: 太郎 is member
  // 0 and 花子 member 1, numbers that return in the log names, and the existing メール puts the next
  // service at index 1.
  void SetUp() override {
    testing_support::EnsureApp();
    auto ini = Ini();
    engine::RewriteList(ini, "IDList", {});
    ini.WriteString("IDList", "Count", "2");
    ini.WriteString("IDList", "Name0", "太郎"_sj);
    ini.WriteString("IDList", "Name1", "花子"_sj);
    engine::RewriteList(ini, "NIFObject", {"メール"_sj});
  }

  platform::ProfileFile Ini() { return platform::OpenSettings(); }
  // A missing key reads as "(none)", so the tests can tell it from a key stored with an empty
  // value. QueueFile does the same for a file that does not exist.
  std::string S(const std::string& sec, const std::string& key) { return Ini().ReadString(sec, key, "(none)"); }
  std::string QueueFile(const char* ext) { return platform::ReadFileBytes(env_.Home() + "MARVOLI." + ext).value_or("(none)"); }
  // T and Set convert between the widgets' Unicode text and the Shift_JIS bytes the settings hold,
  // so the tests compare what is actually stored.
  static std::string T(const QLineEdit* e) { return platform::FromQString(e->text()); }
  static void Set(QLineEdit* e, const std::string& cp932) { e->setText(platform::ToQString(cp932)); }

  // Hanako's folder 2, "経済": keywords in rows 1, 2 (AND), 6 (new) and 7 (NOT).
  void StoreHanakosFolder(const char* folder = "2") {
    auto ini = Ini();
    // Appended after メール, hence the ClipServiceIndex of 1 that the tests expect for this service.
    engine::AppendListItem(ini, "NIFObject", "経済"_sj);
    const std::string s = "経済"_sj;
    ini.WriteString(s, "Kind", "General");
    ini.WriteString(s, "Service", "クリッピングサービス"_sj);
    ini.WriteString(s, "User", "花子"_sj);
    ini.WriteString(s, "Access", "D3");
    ini.WriteString(s, "NIFTYFolder", folder);
    ini.WriteString(s, "NIFTYFolderName", "経済"_sj);
    ini.WriteString(s, "LogFile", "U1CLIP2");
    ini.WriteString(s, "GetDay", "5");
    ini.WriteString(s, "Key1", "株価"_sj);
    ini.WriteString(s, "Key2", "円高"_sj);
    ini.WriteString(s, "Key2And", "1");
    ini.WriteString(s, "Key6", "原油"_sj);
    ini.WriteString(s, "Key7", "中東"_sj);
    ini.WriteString(s, "Key7Not", "1");
    // Only source 3 is chosen. All seven are written, so the dialog finds no missing key that it
    // might fill with a default.
    for (int p = 1; p <= 7; ++p) ini.WriteString(s, "Paper" + std::to_string(p), p == 3 ? "1" : "0");
    // These two are no fields of the dialog. They are stored here so that the tests can check that
    // an edit carries them over.
    ini.WriteString(s, "AlreadyRead", "no");
    ini.WriteString(s, "AccessDate", "26/12/20");
  }

  static Lines Joined(std::initializer_list<Lines> blocks) {
    Lines all;
    for (const Lines& b : blocks) all.insert(all.end(), b.begin(), b.end());
    return all;
  }
  static std::string File(const Lines& l) { return platform::JoinLines(l); }

  testing_support::TempEnv env_;
  platform::ScopedMessageRecorder rec_;
};

// Runs body on the clipping dialog once it is shown modally.
void WhenShown(const std::function<void(TClipForm&)>& body) {
  // Call this before the dialog is opened: the modal call blocks, and the timer fires from within
  // the dialog's own event loop. Whatever body refers to must therefore live until that call
  // returns.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, body] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<TClipForm*>(w); f && f->isVisible()) {
        // Stopped before body runs, because body may start another event loop, in which the timer
        // would fire again and run body a second time.
        timer->stop();
        timer->deleteLater();
        body(*f);
        // If body left the dialog open, it is closed here; otherwise the modal call would never
        // return and the test would hang.
        if (f->isVisible()) f->reject();
        return;
      }
  });
  timer->start(5);
}

TEST_F(ClipFormTest, TheMainWindowHooksOpenTheDialogForANewAndAnEditedService) {
  StoreHanakosFolder();
  auto ini = Ini();
  ini.WriteString("Marvoli", "App", "26/01/05");
  ini.WriteString("Marvoli", "Version", "1.17");
  ini.WriteString("Marvoli", "Opening", "no");
  // The extension table belongs to the whole process. The hooks are installed into an empty table,
  // copied out and removed again, so the test calls them through its own copy and leaves nothing
  // behind for others.
  catalogue::Extensions() = catalogue::MainWindowExtensions();
  catalogue::InstallClipService();
  const catalogue::MainWindowExtensions ext = catalogue::Extensions();
  catalogue::Extensions() = catalogue::MainWindowExtensions();
  {
    TDravel w;
    // body runs only if a dialog appears, so without this flag a hook that opened nothing would
    // pass unnoticed.
    bool seen = false;
    WhenShown([&](TClipForm& d) {
      seen = true;
      EXPECT_TRUE(d.ServiceNameEdit->isReadOnly());
      EXPECT_EQ(T(d.ServiceNameEdit), "追加したクリップ"_sj);
      EXPECT_EQ(T(d.NIFTYFolderEdit), "追加したク"_sj);  // the first 10 bytes
      EXPECT_TRUE(d.UserNameCombo->isEnabled());
    });
    ext.addClipService(w, "追加したクリップ"_sj);
    EXPECT_TRUE(seen);
    seen = false;
    WhenShown([&](TClipForm& d) {
      seen = true;
      EXPECT_EQ(d.ClipServiceIndex, 1);
      EXPECT_FALSE(d.ClipChanged);
      EXPECT_FALSE(d.Folder2Radio->isEnabled());
      EXPECT_TRUE(d.Folder2Radio->isChecked());
      Set(d.ServiceNameEdit, "経済の記事"_sj);
      // Only the service's name has changed, which needs no online job, so OK closes the dialog
      // without a question.
      d.OKButtonClick();
    });
    ASSERT_EQ(w.GeneralList->count(), 1);
    EXPECT_EQ(w.GeneralList->RowName(0), "経済"_sj);
    ext.editClipService(w, "経済"_sj);
    EXPECT_TRUE(seen);
    // OK reloaded the main window's lists.
    ASSERT_EQ(w.GeneralList->count(), 1);
    EXPECT_EQ(w.GeneralList->RowName(0), "経済の記事"_sj);
  }
  engine::UnlockSessionControls();
}

TEST_F(ClipFormTest, TheChecksOfOkRunInTheirOrder) {
  TClipForm d;
  d.PrepareNew("メール"_sj);  // the name of another service
  d.NIFTYFolderEdit->clear();
  for (QCheckBox* p : d.PaperCheck) p->setChecked(false);
  // One character over the limit of ten full-width characters, which is 20 bytes. It serves for
  // both the folder name and a keyword.
  const std::string wide11 = "１２３４５６７８９０Ａ"_sj;  // 22 bytes
  // The steps build on each other in one dialog: each puts right what the last message complained
  // of and, where needed, brings in the next fault. Moving a step or a check therefore changes the
  // messages of those after it.
  struct Step {
    std::function<void()> change;
    std::string message;
  } steps[] = {
      {[] {}, "ユーザー名を入力してください"_sj},
      {[&] { d.UserNameCombo->setEditText(u"花子"_s); }, "フォルダ番号を指定してください"_sj},
      // Choosing the folder loads the defaults and proposes a log name.
      {[&] {
         d.Folder2Radio->setChecked(true);
         // The proposal is made of the member's number and the folder: 花子 is member 1, so folder 2
         // gives U1CLIP2.
         EXPECT_EQ(T(d.LogFileEdit), "U1CLIP2");
         d.LogFileEdit->clear();
       },
       "ログファイル名を入力してください"_sj},
      {[&] {
         Set(d.LogFileEdit, "CLIPLOG");
         EXPECT_EQ(T(d.NIFTYFolderEdit), "メール"_sj);  // still the proposal
         d.NIFTYFolderEdit->clear();
       },
       "フォルダ名を入力してください"_sj},
      {[&] { Set(d.NIFTYFolderEdit, wide11); }, "フォルダ名は全角10文字以下で指定してください"_sj},
      {[&] {
         Set(d.NIFTYFolderEdit, "経済ニュース"_sj);
         // Three bad values in turn share one message: nothing at all, "1O" with a letter in it,
         // and eleven digits, which do not fit in a 32-bit number.
         d.GetDayEdit->clear();
       },
       "記事の保存日数を指定してください"_sj},
      {[&] { Set(d.GetDayEdit, "1O"); }, "記事の保存日数を指定してください"_sj},
      {[&] { Set(d.GetDayEdit, "12345678901"); }, "記事の保存日数を指定してください"_sj},
      {[&] { Set(d.GetDayEdit, "10"); }, "最初のキーワードは必ず入力してください"_sj},
      {[&] {
         Set(d.KeyEdit[0], "株価"_sj);
         Set(d.KeyEdit[6], wide11);
       },
       "キーワードは全角10文字以下で指定してください"_sj},
      {[&] { Set(d.KeyEdit[6], "円"_sj); }, "キーワードは全角２文字以上で指定してください"_sj},
      {[&] {
         Set(d.KeyEdit[6], "円高"_sj);
         // The boxes were cleared at the start, but choosing the folder loaded the defaults and
         // checked some again, so they must be cleared once more to reach this check.
         for (QCheckBox* p : d.PaperCheck) p->setChecked(false);
       },
       "検索紙を選択してください"_sj},
      // 株価,円高 and 原油価格高騰 in one expression: 22 bytes.
      {[&] {
         // Each keyword is short enough by itself, but joined with commas they take 4 + 1 + 4 + 1
         // + 12 = 22 bytes, over the limit of 20. The last step checks the third keyword's box,
         // which starts a new expression and leaves 9 and 12 bytes.
         d.PaperCheck[0]->setChecked(true);
         Set(d.KeyEdit[1], "円高"_sj);
         d.KeyAndRadio[1]->setChecked(true);
         Set(d.KeyEdit[2], "原油価格高騰"_sj);
         d.KeyAndRadio[2]->setChecked(true);
       },
       "検索文字列が全角10文字を越えています"_sj},
      {[&] { d.KeyCheck[2]->setChecked(true); }, "同名のサービスが存在します"_sj},
  };
  size_t boxes = 0;
  for (const Step& s : steps) {
    s.change();
    d.OKButtonClick();
    // Exactly one more box for each press of OK: the first failed check must end the run, so two
    // faults never give two messages.
    ASSERT_EQ(rec_.calls.size(), ++boxes) << platform::Cp932ToUtf8(s.message);
    EXPECT_EQ(rec_.calls.back().kind, platform::MsgKind::Warning);
    EXPECT_EQ(rec_.calls.back().buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(rec_.calls.back().text, s.message);
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  // The refused name is left selected, so that typing replaces it.
  EXPECT_EQ(d.ServiceNameEdit->selectedText(), u"メール"_s);
  EXPECT_FALSE(std::filesystem::exists(env_.Home() + "MARVOLI.CMD"));

  // A name of the program's own section is refused too; then Cancel at the question stores nothing.
  Set(d.ServiceNameEdit, "IDList");
  d.OKButtonClick();
  EXPECT_EQ(rec_.calls.back().kind, platform::MsgKind::Warning);
  EXPECT_EQ(d.ServiceNameEdit->selectedText(), u"IDList"_s);
  Set(d.ServiceNameEdit, "クリップ"_sj);
  // The question comes only after all checks have passed. Cancel leaves both the queue and the
  // service list as they were, and the dialog open.
  rec_.answers = {platform::MsgAnswer::Cancel};
  d.OKButtonClick();
  EXPECT_EQ(rec_.calls.back().text, "クリッピングサービス設定を予約しますか"_sj);
  EXPECT_EQ(rec_.calls.back().buttons, platform::MsgButtons::OkCancel);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(std::filesystem::exists(env_.Home() + "MARVOLI.CMD"));
  EXPECT_EQ(engine::ReadList(Ini(), "NIFObject"), (Lines{"メール"_sj}));
}

TEST_F(ClipFormTest, ANewServiceQueuesItsSetJobAndIsStored) {
  // A service of the other member is present, so the test can also show that its schedule is left
  // alone at the end.
  StoreHanakosFolder();
  TClipForm d;
  d.PrepareNew("ニュースのクリップ"_sj);
  EXPECT_TRUE(d.ServiceNameEdit->isReadOnly());
  EXPECT_EQ(T(d.NIFTYFolderEdit), "ニュースの"_sj);  // the first 10 bytes
  EXPECT_EQ(d.UserNameCombo->count(), 2);
  EXPECT_TRUE(d.UserNameCombo->currentText().isEmpty());
  EXPECT_EQ(d.AccessSetLabel->text(), u"常に巡回"_s);
  d.UserNameCombo->setEditText(u"太郎"_s);
  d.Folder3Radio->setChecked(true);
  // 太郎 is member 0 and the folder is 3, hence U0CLIP3.
  EXPECT_EQ(T(d.LogFileEdit), "U0CLIP3");
  EXPECT_EQ(T(d.GetDayEdit), "7");
  EXPECT_EQ(T(d.ServiceNameEdit), "ニュースのクリップ"_sj);
  Set(d.NIFTYFolderEdit, "F");
  // Sources 1, 2 and 7; K1, K2 (AND), K3 (box), K4 (NOT): two expressions.
  for (int p : {2, 3, 4, 5}) d.PaperCheck[p]->setChecked(false);
  // The AND joins the second keyword to the first with a comma. The third keeps its box and so
  // starts a second expression, to which the NOT joins the fourth.
  Set(d.KeyEdit[0], "株価"_sj);
  Set(d.KeyEdit[1], "円高"_sj);
  d.KeyAndRadio[1]->setChecked(true);
  Set(d.KeyEdit[2], "原油"_sj);
  Set(d.KeyEdit[3], "中東"_sj);
  d.KeyNotRadio[3]->setChecked(true);
  d.OKButtonClick();
  ASSERT_EQ(d.result(), QDialog::Accepted) << (rec_.calls.empty() ? "" : platform::Cp932ToUtf8(rec_.calls.back().text));
  EXPECT_EQ(rec_.Texts("box"), (Lines{"クリッピングサービス設定を予約しますか"_sj}));
  EXPECT_EQ(d.ClipKeywordCount, 4);
  EXPECT_EQ(QueueFile("CMD"),
            File({"$USER 太郎"_sj, "  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「F」設定]"_sj, "  #GO CLIP", "  #2", "  #1", "  #F", "  #1",
                  "  #7", "  #1", "  #1 2 7 ", "  #", "  #株価,円高"_sj, "  #原油 NOT 中東"_sj, "  #", "  #1", "  #1",
                  "  #1", "  #E", ""}));
  // The job list holds a title and the number of lines of the job, here 19 with the empty line at
  // its end counted.
  EXPECT_EQ(QueueFile("CMJ"), File({"太郎 のｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「F」の設定"_sj, "19"}));
  const std::string s = "ニュースのクリップ"_sj;
  EXPECT_EQ(engine::ReadList(Ini(), "NIFObject"), (Lines{"メール"_sj, "経済"_sj, s}));
  EXPECT_EQ(S(s, "User"), "太郎"_sj);
  EXPECT_EQ(S(s, "NIFTYFolder"), "3");
  EXPECT_EQ(S(s, "NIFTYFolderName"), "F");
  EXPECT_EQ(S(s, "LogFile"), "U0CLIP3");
  EXPECT_EQ(S(s, "Key4Not"), "1");
  // An empty keyword is not stored at all, whereas an unchecked source is stored as "0".
  EXPECT_EQ(S(s, "Key5"), "(none)");
  EXPECT_EQ(S(s, "Paper7"), "1");
  EXPECT_EQ(S(s, "Paper6"), "0");
  EXPECT_EQ(S(s, "Access"), "A");
  EXPECT_EQ(S(s, "AlreadyRead"), "(none)");
  EXPECT_EQ(S("経済"_sj, "Access"), "D3");  // another member's service
}

TEST_F(ClipFormTest, AnEditLoadsTheRecordAndQueuesNothingWithoutAnOnlineChange) {
  StoreHanakosFolder();
  TClipForm d;
  d.PrepareEdit("経済"_sj);
  EXPECT_EQ(d.ClipServiceIndex, 1);
  // Filling the fields runs their change handlers, so the flag has to be down again once loading
  // is done. Otherwise each edit would look like an online change.
  EXPECT_FALSE(d.ClipChanged);
  EXPECT_EQ(d.UserNameCombo->currentText(), u"花子"_s);
  EXPECT_TRUE(d.Folder2Radio->isChecked());
  // The member and the folder number say which stored folder the service stands for, so an edit
  // may not change them.
  for (QWidget* w : std::initializer_list<QWidget*>{d.Folder1Radio, d.Folder2Radio, d.Folder3Radio, d.UserNameCombo})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_FALSE(d.ServiceNameEdit->isReadOnly());
  EXPECT_EQ(T(d.GetDayEdit), "5");
  EXPECT_EQ(d.AccessSetLabel->text(), u"3日ごとに巡回"_s);
  // Rows 6 and 7 with their joins; a checked radio has cleared its keyword's box.
  EXPECT_EQ(T(d.KeyEdit[5]), "原油"_sj);
  EXPECT_TRUE(d.KeyCheck[5]->isChecked());
  EXPECT_TRUE(d.KeyNotRadio[6]->isChecked());
  EXPECT_FALSE(d.KeyCheck[6]->isChecked());
  EXPECT_TRUE(d.KeyAndRadio[1]->isChecked());
  EXPECT_FALSE(d.KeyCheck[1]->isChecked());
  EXPECT_TRUE(d.PaperCheck[2]->isChecked());
  EXPECT_FALSE(d.PaperCheck[0]->isChecked());

  // Only the name and the log file change: nothing goes online.
  Set(d.ServiceNameEdit, "経済の記事"_sj);
  Set(d.LogFileEdit, "KEIZAI");
  d.OKButtonClick();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(env_.Home() + "MARVOLI.CMD"));
  const std::string s = "経済の記事"_sj;
  // The new name takes the old one's place in the list, and the old section goes. The values the
  // dialog does not show are carried over to the new section.
  EXPECT_EQ(engine::ReadList(Ini(), "NIFObject"), (Lines{"メール"_sj, s}));
  EXPECT_FALSE(Ini().SectionExists("経済"_sj));
  EXPECT_EQ(S(s, "LogFile"), "KEIZAI");
  EXPECT_EQ(S(s, "Key7"), "中東"_sj);
  EXPECT_EQ(S(s, "Key7Not"), "1");
  EXPECT_EQ(S(s, "Key2And"), "1");
  EXPECT_EQ(S(s, "AlreadyRead"), "no");
  EXPECT_EQ(S(s, "AccessDate"), "26/12/20");
  EXPECT_EQ(S(s, "Access"), "D3");
}

TEST_F(ClipFormTest, AnOnlineChangeQueuesTheReleaseOfTheStoredFolderThenTheNewSet) {
  StoreHanakosFolder();
  TClipForm d;
  d.PrepareEdit("経済"_sj);
  Set(d.NIFTYFolderEdit, "経済２"_sj);
  // The section keeps its name here, so the old Key6 does not vanish with a renamed section and
  // has to be removed by itself.
  d.KeyEdit[5]->clear();  // a keyword cleared under the same name
  EXPECT_TRUE(d.ClipChanged);
  // Cancel is used up by the first OK. The second OK starts from unchanged settings and goes
  // through.
  rec_.answers = {platform::MsgAnswer::Cancel};
  d.OKButtonClick();
  EXPECT_EQ(rec_.Texts("box"), (Lines{"クリッピングサービス設定変更を予約しますか"_sj}));
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(std::filesystem::exists(env_.Home() + "MARVOLI.CMD"));
  EXPECT_EQ(S("経済"_sj, "NIFTYFolderName"), "経済"_sj);

  d.OKButtonClick();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  // Release under the online name; the set has one expression "株価,円高" and
  // then "中東" alone (its NOT joins it to an empty row 6).
  EXPECT_EQ(QueueFile("CMD"),
            File(Joined({{"$USER 花子"_sj, "  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「経済」設定解除]"_sj, "  #GO CLIP", "  #2", "  #3",
                          "  \\ClipRelease 経済"_sj, ""},
                         {"$USER 花子"_sj, "  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「経済２」設定]"_sj, "  #GO CLIP", "  #2", "  #1",
                          "  #経済２"_sj, "  #1", "  #5", "  #1", "  #3 ", "  #", "  #株価,円高"_sj, "  #", "  #1",
                          "  #1", "  #1", "  #E", ""}})));
  // Two jobs, each with its title and line count: 7 lines for the release and 18 for the new set.
  // The release bears the stored name 経済, the set the new one; with the two swapped, the release
  // would name a folder that does not exist yet.
  EXPECT_EQ(QueueFile("CMJ"), File({"花子 のｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「経済」の設定解除"_sj, "7",
                                    "花子 のｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ「経済２」の設定"_sj, "18"}));
  const std::string s = "経済"_sj;
  EXPECT_EQ(S(s, "NIFTYFolderName"), "経済２"_sj);
  EXPECT_EQ(S(s, "Key6"), "(none)");
  EXPECT_EQ(S(s, "Key7"), "中東"_sj);
  EXPECT_EQ(S(s, "AlreadyRead"), "no");
  EXPECT_EQ(S(s, "AccessDate"), "26/12/20");
}

TEST_F(ClipFormTest, ChoosingAMemberAndFolderThatHaveAServiceEditsIt) {
  StoreHanakosFolder();
  Ini().WriteString("経済"_sj, "LogFile", "MYCLIP");  // the service's own log name, not the proposal
  TClipForm d;
  d.PrepareNew("新しい"_sj);
  d.UserNameCombo->setEditText(u"花子"_s);
  EXPECT_EQ(d.ClipServiceIndex, -1);
  d.Folder2Radio->setChecked(true);
  EXPECT_EQ(d.ClipServiceIndex, 1);
  EXPECT_EQ(T(d.ServiceNameEdit), "経済"_sj);
  EXPECT_EQ(T(d.KeyEdit[6]), "中東"_sj);
  EXPECT_EQ(T(d.LogFileEdit), "MYCLIP");
  // Another folder: back to the defaults and the new name.
  d.Folder1Radio->setChecked(true);
  EXPECT_EQ(d.ClipServiceIndex, -1);
  EXPECT_EQ(T(d.ServiceNameEdit), "新しい"_sj);
  EXPECT_EQ(T(d.NIFTYFolderEdit), "新しい"_sj);  // the proposed folder name
  EXPECT_TRUE(d.KeyEdit[6]->text().isEmpty());
  EXPECT_EQ(T(d.LogFileEdit), "U1CLIP1");
  d.Folder2Radio->setChecked(true);
  d.OKButtonClick();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  // Loading changed the fields, so OK treats it as a changed edit.
  EXPECT_EQ(rec_.Texts("box"), (Lines{"クリッピングサービス設定変更を予約しますか"_sj}));
  EXPECT_EQ(engine::ReadList(Ini(), "NIFObject"), (Lines{"メール"_sj, "経済"_sj}));
}

// Tabbing into the days list makes a row current: that is no choice of days.
TEST_F(ClipFormTest, FocusOnTheDaysListChangesNothingAndAnArrowKeyChooses) {
  StoreHanakosFolder();
  {
    TClipForm d;
    d.PrepareEdit("経済"_sj);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(d.GetDayList, &in);
    EXPECT_EQ(T(d.GetDayEdit), "5");
    EXPECT_FALSE(d.ClipChanged);
    d.OKButtonClick();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(env_.Home() + "MARVOLI.CMD"));
  }
  TClipForm d;
  d.PrepareEdit("経済"_sj);
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(d.GetDayList, &in);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(d.GetDayList, &down);
  EXPECT_EQ(T(d.GetDayEdit), "2");
  EXPECT_TRUE(d.ClipChanged);
}

TEST_F(ClipFormTest, HandlersRunWhenTheCodeChangesAControl) {
  TClipForm d;
  d.PrepareNew("c");
  // A radio checked by the code clears its keyword's box; the box clears both radios.
  d.KeyAndRadio[3]->setChecked(true);
  EXPECT_FALSE(d.KeyCheck[3]->isChecked());
  d.KeyNotRadio[3]->setChecked(true);
  EXPECT_FALSE(d.KeyAndRadio[3]->isChecked());
  d.KeyCheck[3]->setChecked(true);
  EXPECT_FALSE(d.KeyNotRadio[3]->isChecked());
  // A click on a checked radio keeps it checked.
  d.KeyAndRadio[4]->click();
  d.KeyAndRadio[4]->click();
  EXPECT_TRUE(d.KeyAndRadio[4]->isChecked());
  // The first keyword always starts an expression.
  d.KeyCheck[0]->setChecked(false);
  EXPECT_TRUE(d.KeyCheck[0]->isChecked());
  // Rows count from 0 and days from 1, so row 13 stands for 14 days.
  d.GetDayList->setCurrentRow(13);
  EXPECT_EQ(T(d.GetDayEdit), "14");
  // The changes above have already raised the flag; it is lowered by hand so that the next line
  // shows the effect of the source box alone.
  d.ClipChanged = false;
  d.PaperCheck[4]->setChecked(false);
  EXPECT_TRUE(d.ClipChanged);

  // A half-width character is refused and the edit emptied.
  d.KeyEdit[2]->setText(u"円a"_s);
  // One box only: emptying the edit runs the same handler again, and the empty text must pass
  // without a second message.
  EXPECT_EQ(rec_.Texts("box"), (Lines{"キーワードは全角のみです"_sj}));
  EXPECT_TRUE(d.KeyEdit[2]->text().isEmpty());
  d.KeyEdit[2]->setText(u"円高"_s);
  EXPECT_EQ(rec_.calls.size(), 1u);

  d.HelpButtonClick();
  EXPECT_EQ(rec_.Texts("help"), (Lines{"ClipProperty"}));
}

TEST_F(ClipFormTest, TheScheduleButtonEditsTheScheduleThatOkGivesEveryServiceOfTheMember) {
  StoreHanakosFolder();
  auto ini = Ini();
  // A second service of the same member with another schedule, to show that OK sets both and not
  // just the one being edited.
  engine::AppendListItem(ini, "NIFObject", "other");
  ini.WriteString("other", "Service", "クリッピングサービス"_sj);
  ini.WriteString("other", "User", "花子"_sj);
  ini.WriteString("other", "Access", "A");
  TClipForm d;
  d.PrepareEdit("経済"_sj);
  // RunModal gives access to a function shared by the whole process. It must be put back before
  // the test ends, because the replacement refers to local variables of this test.
  const auto saved = TAccessSetForm::RunModal();
  bool answer = false;
  std::string shown;
  // Stands in for the user: it notes the schedule it was opened with, sets Monday and Friday in
  // both runs, and lets answer decide whether the result counts.
  TAccessSetForm::RunModal() = [&](TAccessSetForm& a) {
    shown = a.DAccessRadio->isChecked() ? "D" + platform::FromQString(a.DEdit->text()) : "?";
    a.WAccessRadio->setChecked(true);
    a.MondayCheck->setChecked(true);
    a.FridayCheck->setChecked(true);
    a.OKButtonClick();
    return answer;
  };
  d.AccessButtonClick();  // Cancel
  EXPECT_EQ(shown, "D3");
  EXPECT_EQ(d.Schedule, "D3");
  answer = true;
  d.AccessButtonClick();
  TAccessSetForm::RunModal() = saved;
  // W is followed by seven digits, one for each day: Monday sets the second and Friday the sixth.
  EXPECT_EQ(d.Schedule, "W0100010");
  EXPECT_EQ(d.AccessSetLabel->text(), u"以下の曜日のみ巡回"_s);
  EXPECT_EQ(d.AccessSetLabel2->text(), u"月　金　"_s);
  // The schedule is kept only in the settings and is no online change, so OK stores it without a
  // question or a queued job.
  EXPECT_FALSE(d.ClipChanged);
  d.OKButtonClick();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(std::filesystem::exists(env_.Home() + "MARVOLI.CMD"));
  EXPECT_EQ(S("経済"_sj, "Access"), "W0100010");
  EXPECT_EQ(S("other", "Access"), "W0100010");
}

TEST_F(ClipFormTest, TypedTextWithoutAShiftJisFormIsRefusedAndNothingIsWritten) {
  TClipForm d;
  d.PrepareNew("c");
  d.UserNameCombo->setEditText(u"太郎"_s);
  d.Folder1Radio->setChecked(true);
  Set(d.KeyEdit[0], "株価"_sj);
  // This character has no Shift_JIS form, so it could not be stored unchanged. The fields needed
  // before it are filled in first, and the first keyword too, so that the refusal comes from this
  // one.
  d.NIFTYFolderEdit->setText(u"経済\U0001F600"_s);
  d.OKButton->click();
  EXPECT_EQ(rec_.Texts("box"), (Lines{"「フォルダ名」にシフトJISで表せない文字があります"_sj}));
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(std::filesystem::exists(env_.Home() + "MARVOLI.CMD"));
  EXPECT_EQ(engine::ReadList(Ini(), "NIFObject"), (Lines{"メール"_sj}));
}

TEST_F(ClipFormTest, AFolderNumberWithoutARadioKeepsTheRecordShown) {
  // The dialog has radios for folders 1 to 3 only, so a stored 4 checks none of them. The record
  // must still be shown, not replaced by defaults, and OK then asks for a folder number.
  StoreHanakosFolder("4");
  TClipForm d;
  d.PrepareEdit("経済"_sj);
  EXPECT_FALSE(d.Folder1Radio->isChecked() || d.Folder2Radio->isChecked() || d.Folder3Radio->isChecked());
  EXPECT_EQ(d.ClipServiceIndex, 1);
  EXPECT_EQ(T(d.KeyEdit[0]), "株価"_sj);
  d.OKButtonClick();
  EXPECT_EQ(rec_.Texts("box"), (Lines{"フォルダ番号を指定してください"_sj}));
}

}  // namespace
