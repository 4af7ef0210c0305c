#include "browse/address_form.h"
#include "browse/pad_make_form.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "resources/state_marks.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using namespace Qt::StringLiterals;
using browse::AddressEntry;
using platform::MsgAnswer;
using Lines = std::vector<std::string>;

namespace {

// Holds the environment, the message recorder and a weak pointer to the window under test. A test
// that builds a second window deletes the first through form_ beforehand, since Make simply
// overwrites the pointer.
class AddressFormTest : public ::testing::Test {
 protected:
  // Runs before any form exists. The two members, together with the common book, give the selector
  // its three entries: index 0 is the common book, 1 the first member and 2 Hanako. Tests rely on
  // these positions when they switch books.
  void SetUp() override {
    testing_support::EnsureApp();
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "LogFileFolder", env_.Root() + "/logs/");
    ini.WriteString("Marvoli", "UploadFileFolder", env_.Root() + "/up/");
    ini.WriteString("Marvoli", "PADFile", "PAD.TXT");
    ini.WriteString("Marvoli", "Editor", "/bin/true");
    ini.WriteString("IDList", "Name0", "太郎"_sj);
    ini.WriteString("IDList", "ID0", "AAA01111");
    ini.WriteString("IDList", "Name1", "Hanako");
    ini.WriteString("IDList", "ID1", "BBB02222");
    // Has to agree with the number of NameN/IDN pairs above; a member added there also shifts the
    // selector count that the creation test expects.
    ini.WriteInteger("IDList", "Count", 2);
    platform::ForceDirectories(env_.Root() + "/logs/PROFILE");
    platform::ForceDirectories(env_.Root() + "/up");
  }
  // The session lock, the PAD maker's address book hook and the main window's extensions are
  // process-wide, so they are put back here. Otherwise a test that locks the controls or installs
  // the address book would change how the next one starts.
  void TearDown() override {
    // A QPointer turns null when its window is destroyed, so this deletes nothing if the test or
    // the window itself has already done so.
    delete form_.data();
    engine::UnlockSessionControls();
    TPADMakeForm::AddressBook() = {};
    catalogue::Extensions() = catalogue::MainWindowExtensions();
  }
  std::string Common() const { return env_.Home() + "COMMON.adr"; }
  std::string Pad() const { return env_.Root() + "/up/PAD.TXT"; }
  // Writes the common book, when lines are given, and then builds the form so that creation loads
  // it. Without lines no file is made, which is how tests get the single default page. The
  // reference is valid until the window is deleted.
  TAddressForm& Make(const Lines& common = {}) {
    if (!common.empty()) {
      EXPECT_TRUE(platform::WriteLines(Common(), common));
    }
    form_ = new TAddressForm;
    return *form_;
  }
  // The entry dialog, answered with these four fields.
  void AnswerEntry(TAddressForm& f, const QStringList& fields) {
    // The hook keeps its own copy of the fields and stays installed, so one call answers every
    // later opening of the dialog until it is replaced; the key test adds 40 entries from a single
    // answer. Titles are collected to show which variant of the dialog was opened.
    f.runEntryDialog = [this, fields](TNewAdrForm& d) {
      dialogs_.push_back(d.windowTitle());
      if (fields.isEmpty()) return false;  // cancelled
      // value() yields an empty string past the end of the list, so callers may leave out trailing
      // memo fields.
      d.HandleEdit->setText(fields.value(0));
      d.IDEdit->setText(fields.value(1));
      d.Memo1Edit->setText(fields.value(2));
      d.Memo2Edit->setText(fields.value(3));
      d.Button1Click();
      // The real button handler has run its checks by now. If it refused the input the dialog was
      // never accepted, and the form sees the same false as for a cancel.
      return d.result() == QDialog::Accepted;
    };
  }
  void AnswerInput(TAddressForm& f, const QString& name) {
    // Works like the entry hook but for the single page name. An empty name is refused by the
    // handler, so the hook then reports false.
    f.runInputDialog = [this, name](TInputForm& d) {
      dialogs_.push_back(d.windowTitle());
      d.InputEdit->setText(name);
      d.Button1Click();
      return d.result() == QDialog::Accepted;
    };
  }
  // Reads what the list shows. Trimming removes the blanks that pad the name column, so a row
  // without a memo compares as the bare name.
  static QStringList Rows(const TAddressForm& f) {
    QStringList rows;
    for (int i = 0; i < f.HandleList->count(); ++i) rows << f.HandleList->item(i)->text().trimmed();
    return rows;
  }
  static QStringList Tabs(const TAddressForm& f) {
    QStringList tabs;
    for (int i = 0; i < f.TabSet1->count(); ++i) tabs << f.TabSet1->tabText(i);
    return tabs;
  }
  // Reads the model rather than the list, so a test can tell a change in the Book from a mere
  // redraw.
  static std::vector<std::string> Names(const TAddressForm& f) {
    std::vector<std::string> names;
    for (const AddressEntry& e : f.Book.Page().entries) names.push_back(e.name);
    return names;
  }
  int Beeps() const {
    int n = 0;
    for (const auto& c : messages_.calls) n += c.what == "beep";
    return n;
  }
  // sendEvent delivers synchronously to the given object, so the key's effect can be checked on
  // the next line and the target needs no keyboard focus.
  static void Key(QObject* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &e);
  }
  // Page 0 has the rows abc1 (0), x (1), abc2 (2) and mail (3); page 1 has boss (0). Tests use
  // these indexes directly. Only mail has an e-mail address, and the two abc names surround a row
  // that does not match. The seven lines also enter the file size checked in the key test.
  static const Lines& FivePeople() {
    static const Lines lines = {"[友人]"_sj,     "abc1,AAA00001,m1,", "x,BBB00002,,", "abc2,CCC00003,,",
                                "mail,a@b.jp,,", "[仕事]"_sj,        "boss,DDD00004,,"};
    return lines;
  }

  // Declared first, so the temporary folders exist before the other members are built and outlast
  // them when the fixture is destroyed.
  testing_support::TempEnv env_{nullptr};
  platform::ScopedMessageRecorder messages_;
  QPointer<TAddressForm> form_;
  QStringList dialogs_;
};

TEST_F(AddressFormTest, CreationShowsTheRememberedBook) {
  TAddressForm& f = Make();
  EXPECT_EQ(f.windowTitle(), u"アドレス帳"_s);
  ASSERT_EQ(f.UserNameCombo->count(), 3);
  EXPECT_EQ(f.UserNameCombo->itemText(0), u"共通"_s);
  EXPECT_EQ(f.UserNameCombo->itemText(2), u"Hanako"_s);
  EXPECT_EQ(f.UserNameCombo->currentText(), u"共通"_s);
  EXPECT_EQ(Tabs(f), QStringList{u"標準"_s});  // no file yet
  EXPECT_EQ(f.HandleList->count(), 0);
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  EXPECT_EQ(f.size(), QSize(300, 340));
  // The left edge is worked out from 240, not from the window's width of 300: on an 800 by 600
  // screen the position is (280, 130).
  EXPECT_EQ(f.pos(), QPoint((screen.width() - 240) / 2, (screen.height() - 340) / 2));
  EXPECT_TRUE(f.InsertButton->isHidden());
  EXPECT_FALSE(f.InsertMenuItem->isVisible());
  EXPECT_TRUE(f.HandleList->selectionMode() == QAbstractItemView::ExtendedSelection);
  // Make does not delete an earlier window, so this one goes first; otherwise two would be alive
  // and TearDown would reach only the last.
  delete form_.data();

  // The book shown last, and a remembered member who is gone.
  platform::ProfileFile ini = platform::OpenSettings();
  // The remembered book is stored under the member's name, while its file is named after the
  // member's ID, here BBB02222.
  ini.WriteString("AdrForm", "User", "Hanako");
  ASSERT_TRUE(platform::WriteLines(env_.Home() + "BBB02222.Adr", {"[A]", "n,ID,memo,", "[B]"}));
  TAddressForm& g = Make();
  EXPECT_EQ(g.UserNameCombo->currentText(), u"Hanako"_s);
  EXPECT_EQ(Tabs(g), (QStringList{u"A"_s, u"B"_s}));
  // The name is filled up to 21 columns before the memo: one letter and 20 blanks here, and a
  // two-character Japanese name, counted as four columns, takes 17.
  EXPECT_EQ(Rows(g), QStringList{u"n"_s + QString(20, u' ') + u"memo"_s});
  delete form_.data();
  // A name missing from the member list falls back to the common book, without any message.
  ini.WriteString("AdrForm", "User", "Gone");
  EXPECT_EQ(Make().UserNameCombo->currentText(), u"共通"_s);
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(AddressFormTest, SwitchingBooksSavesTheOldOneAndTypingIsUndone) {
  TAddressForm& f = Make({"[p]", "a,ID1,,"});
  // The copied entry acts as a probe: a real change of book empties the clip, so a clip that still
  // holds one entry shows that the typed text was not taken as a switch.
  f.HandleList->item(0)->setSelected(true);
  f.CopyAddresses();
  f.UserNameCombo->setEditText(u"Han"_s);  // not a whole book name
  EXPECT_EQ(f.UserNameCombo->currentText(), u"共通"_s);
  EXPECT_EQ(f.Book.currentBookName, "共通"_sj);
  EXPECT_EQ(f.Book.clip.size(), 1u);

  AnswerEntry(f, {u"b"_s, u"ID2"_s});
  f.AddButtonClick();
  // Index 2 is Hanako. Changing the index runs the form's handler at once, which writes the common
  // book before the new one is loaded.
  f.UserNameCombo->setCurrentIndex(2);
  EXPECT_EQ(f.Book.currentBookName, "Hanako");
  EXPECT_EQ(Tabs(f), QStringList{u"標準"_s});
  EXPECT_TRUE(f.Book.clip.empty());  // the clip belongs to the old book
  // A line holds name, address and two memos, so empty memos leave two trailing commas.
  EXPECT_EQ(platform::ReadLines(Common()), (Lines{"[p]", "a,ID1,,", "b,ID2,,"}));

  // Closing saves the book and the window settings.
  f.move(40, 50);
  // Position and size differ from those at creation, and the reads below default to 0, so neither
  // a missing key nor an untouched window could pass.
  f.resize(320, 360);
  EXPECT_TRUE(f.close());
  // Hanako had no file and nothing was added, yet closing writes the default page as a lone
  // header.
  EXPECT_EQ(platform::ReadLines(env_.Home() + "BBB02222.Adr"), (Lines{"[標準]"_sj}));
  platform::ProfileFile ini = platform::OpenSettings();
  EXPECT_EQ(ini.ReadString("AdrForm", "User", ""), "Hanako");
  EXPECT_EQ(ini.ReadInteger("AdrForm", "Width", 0), 320);
  EXPECT_EQ(ini.ReadInteger("AdrForm", "Height", 0), 360);
  EXPECT_EQ(ini.ReadInteger("AdrForm", "Left", 0), 40);
  EXPECT_EQ(ini.ReadInteger("AdrForm", "Top", 0), 50);
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(AddressFormTest, ABookThatCannotBeSavedKeepsTheWindowOpen) {
  TAddressForm& f = Make();
  f.show();
  AnswerEntry(f, {u"n"_s, u"ID"_s});
  f.AddButtonClick();
  // A folder where the book's file should be: the rename over it fails.
  ASSERT_TRUE(platform::ForceDirectories(Common()));
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(f.isVisible());
  ASSERT_EQ(messages_.Texts("error").size(), 1u);
  EXPECT_NE(messages_.Texts("error")[0].find("に書き込めません"_sj), std::string::npos);
  EXPECT_EQ(f.Book.Page().entries.size(), 1u);  // nothing lost
  // Nor does a switch happen.
  f.UserNameCombo->setCurrentIndex(2);
  // The selector is put back because the old book could not be written first; going on would have
  // dropped its unsaved entry.
  EXPECT_EQ(f.UserNameCombo->currentText(), u"共通"_s);
  EXPECT_EQ(f.Book.currentBookName, "共通"_sj);
  EXPECT_EQ(messages_.Texts("error").size(), 2u);
  // The failed close stopped at the book, before the window settings, so no book name was stored.
  EXPECT_TRUE(platform::OpenSettings().ReadString("AdrForm", "User", "").empty());
}

TEST_F(AddressFormTest, SettingsThatCannotBeWrittenAtClosingKeepTheBookInTheWindow) {
  TAddressForm& f = Make({"[A]", "kept,ID1,,"});
  f.show();
  // Copied before the variable is changed, so the folder can be put back.
  const std::string windows = env_.Windows();
  // A settings folder that cannot be made: the book is saved, the window bounds are not.
  setenv("MARVOLI_WINDIR", "/proc/no-such-folder/", 1);
  EXPECT_FALSE(f.close());
  // Put back before the second close, which must be able to write the settings for the window to
  // go away.
  setenv("MARVOLI_WINDIR", windows.c_str(), 1);
  ASSERT_EQ(messages_.Texts("error").size(), 1u);
  EXPECT_TRUE(f.isVisible());
  // The window still holds the book, and closing it again writes it whole.
  ASSERT_EQ(f.Book.pages.size(), 1u);
  EXPECT_EQ(f.Book.Page().entries.size(), 1u);
  EXPECT_TRUE(f.close());
  // The first close had already saved the book. Had it also emptied the pages, this second save
  // would have overwritten the file with nothing.
  EXPECT_EQ(platform::ReadLines(Common()), (Lines{"[A]", "kept,ID1,,"}));
}

TEST_F(AddressFormTest, ABookThatCannotBeOpenedLeavesNoCommandToLock) {
  platform::ProfileFile ini = platform::OpenSettings();
  // Replaces Hanako's ID with one containing a path separator, which makes opening her book fail
  // while the window is being created.
  ini.WriteString("IDList", "ID1", "../BBB02222");
  ini.WriteString("AdrForm", "User", "Hanako");
  EXPECT_EQ(browse::OpenAddressBook(), nullptr);
  ASSERT_EQ(messages_.Texts("error").size(), 1u);
  // A session starting now must not reach the commands of a window that never was.
  const std::vector<std::string> locked = engine::LockedCommandNames();
  EXPECT_EQ(std::count(locked.begin(), locked.end(), "ProfReserveButton"), 0);
  // Passes by not crashing: a command left registered by the half-made window would be touched
  // here after its destruction. TearDown releases the lock.
  engine::LockSessionControls();
}

TEST_F(AddressFormTest, TheProgramEndingSavesTheOpenBook) {
  TAddressForm& f = Make();
  f.show();
  AnswerEntry(f, {u"n"_s, u"ID"_s});
  f.AddButtonClick();
  // A signal can be invoked by name through the meta-object. This runs the connected slots as at
  // program end while leaving the application alive for the following tests.
  ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(platform::ReadLines(Common()), (Lines{"[標準]"_sj, "n,ID,,"}));
}

TEST_F(AddressFormTest, PageCommands) {
  TAddressForm& f = Make({"[A]", "a,ID,,", "[B]", "b,ID,,"});
  AnswerInput(f, u"新規"_s);
  f.K1Click();
  EXPECT_EQ(Tabs(f), (QStringList{u"A"_s, u"B"_s, u"新規"_s}));
  EXPECT_EQ(f.TabSet1->currentIndex(), 2);
  EXPECT_EQ(f.Book.current, 2u);
  AnswerInput(f, u"改名"_s);
  f.K2Click();
  EXPECT_EQ(Tabs(f).last(), u"改名"_s);
  EXPECT_EQ(dialogs_, (QStringList{u"新しいページの名前"_s, u"ページの名前の変更"_s}));

  // An empty name: the warning, the dialog stays open.
  AnswerInput(f, QString());
  f.K1Click();
  EXPECT_EQ(messages_.Texts("box"), Lines{"名前を入力してください"_sj});
  // The refused name added no page, so the two original pages and the one made above remain.
  EXPECT_EQ(f.Book.pages.size(), 3u);

  // Deleting asks; Cancel keeps the page, OK removes it and shows page 0.
  f.TabSet1->setCurrentIndex(1);
  EXPECT_EQ(Rows(f), QStringList{u"b"_s});
  messages_.Clear();
  // Answers are used up in order, one per box: the first deletion is refused, the second
  // confirmed.
  messages_.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
  f.K3Click();
  EXPECT_EQ(f.Book.pages.size(), 3u);
  f.K3Click();
  EXPECT_EQ(messages_.Texts("box"), Lines(2, "ページ 「B」を削除してもいいですか"_sj));
  EXPECT_EQ(Tabs(f), (QStringList{u"A"_s, u"改名"_s}));
  EXPECT_EQ(f.Book.current, 0u);
  EXPECT_EQ(Rows(f), QStringList{u"a"_s});

  // Ten pages at most.
  AnswerInput(f, u"p"_s);
  // Two pages are left at this point, so eight more reach the limit of ten and the next call meets
  // the warning.
  for (int i = 0; i < 8; ++i) f.K1Click();
  EXPECT_EQ(f.Book.pages.size(), 10u);
  messages_.Clear();
  f.K1Click();
  EXPECT_EQ(messages_.Texts("box"), Lines{"ページは10個までです"_sj});
  EXPECT_EQ(f.Book.pages.size(), 10u);

  // The last page cannot go.
  while (f.Book.pages.size() > 1) f.K3Click();
  messages_.Clear();
  f.K3Click();
  // With one page left the command beeps before asking anything, hence no box.
  EXPECT_EQ(Beeps(), 1);
  EXPECT_TRUE(messages_.Texts("box").empty());
}

TEST_F(AddressFormTest, DraggingATabMovesItsPage) {
  TAddressForm& f = Make({"[A]", "a,ID,,", "[B]", "[C]", "c,ID,,"});
  // The window is shown and its events are processed so that the tabs are laid out and tabRect
  // gives usable positions.
  f.show();
  QApplication::processEvents();
  // Sends one left-button event at the centre of a tab, shifted by dx. A release reports no button
  // as still held, as Qt does for a real one. In the drops below the page lands in front of the
  // tab it is released on: A dropped on C leaves B, A, C, and B dropped on A is already in its
  // place.
  auto mouse = [&](QEvent::Type type, int tab, int dx = 0) {
    QPoint at = f.TabSet1->tabRect(tab).center() + QPoint(dx, 0);
    QMouseEvent e(type, at, f.TabSet1->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.TabSet1, &e);
  };
  // A onto C: B, A, C, and A is shown.
  mouse(QEvent::MouseButtonPress, 0);
  mouse(QEvent::MouseMove, 2);
  mouse(QEvent::MouseButtonRelease, 2);
  EXPECT_EQ(Tabs(f), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
  EXPECT_EQ(f.TabSet1->currentIndex(), 1);
  EXPECT_EQ(Rows(f), QStringList{u"a"_s});
  EXPECT_FALSE(f.TabDragging());
  // B onto its right neighbour: nothing moves.
  mouse(QEvent::MouseButtonPress, 0);
  mouse(QEvent::MouseButtonRelease, 1);
  EXPECT_EQ(Tabs(f), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
  // C onto B: C, B, A.
  mouse(QEvent::MouseButtonPress, 2);
  mouse(QEvent::MouseButtonRelease, 0, -5);
  EXPECT_EQ(Tabs(f), (QStringList{u"C"_s, u"B"_s, u"A"_s}));
  EXPECT_EQ(Rows(f), QStringList{u"c"_s});
  // The page order is what is saved.
  EXPECT_TRUE(f.close());
  EXPECT_EQ(platform::ReadLines(Common()), (Lines{"[C]", "c,ID,,", "[B]", "[A]", "a,ID,,"}));
}

TEST_F(AddressFormTest, EntryDialogChecksInOrder) {
  // One set of fields and the expected first complaint; fields left out count as empty. A name
  // starting with "[" and a second memo ending in "]" would together read as a page header in the
  // file. The "‐" case belongs to the same rule, because its Shift-JIS form 81 5D ends in the byte
  // of "]". The length case has 1 + 2 + 250 = 253 bytes, one over the limit. A comma is accepted
  // in the second memo, the last field of the line.
  struct Case {
    bool search;
    QStringList fields;
    std::string message;  // empty: accepted
  } cases[] = {
      {false, {u"n"_s, u""_s}, "すべての項目を入力して下さい"_sj},
      {false, {u""_s, u"ID"_s}, "すべての項目を入力して下さい"_sj},
      {true, {u""_s, u""_s, u"memo"_s}, "どちらかの項目を入力して下さい"_sj},
      {true, {u"n"_s, u"ID"_s}, "どちらかの項目だけを入力して下さい"_sj},
      {true, {u"a,b"_s, u""_s}, "名前には「,」は使用できません"_sj},
      {false, {u"a,b"_s, u"ID"_s}, "名前には「,」は使用できません"_sj},
      {false, {u"n"_s, u"ID,2"_s}, "アドレスとメモ１には「,」は使用できません"_sj},
      {false, {u"n"_s, u"ID"_s, u"m,1"_s}, "アドレスとメモ１には「,」は使用できません"_sj},
      {false, {u"[n"_s, u"ID"_s, u""_s, u"m]"_s}, "「[」で始まる名前と「]」で終わるメモ２は一緒に使えません"_sj},
      {false, {u"[n"_s, u"ID"_s, u""_s, u"m‐"_s}, "「[」で始まる名前と「]」で終わるメモ２は一緒に使えません"_sj},
      {false, {u"n"_s, u"ID"_s, u""_s, QString(250, u'x')}, "名前・アドレス・メモは合わせて252バイトまでです"_sj},
      {false, {u"n"_s, u"ID"_s, u"①"_s, u"m,2]"_s}, ""},
      {true, {u"[n"_s, u""_s, u""_s, u"m]"_s}, ""},
      {false, {u"n"_s, u"ID"_s, u"\u00e9"_s}, "「メモ１」にシフトJISで表せない文字があります"_sj},
  };
  for (const Case& c : cases) {
    messages_.Clear();
    // A new dialog per case, so neither an accepted result nor search mode carries over to the
    // next.
    TNewAdrForm d;
    if (c.search) d.SetSearchMode();
    d.HandleEdit->setText(c.fields.value(0));
    d.IDEdit->setText(c.fields.value(1));
    d.Memo1Edit->setText(c.fields.value(2));
    d.Memo2Edit->setText(c.fields.value(3));
    platform::Guarded([&] { d.Button1Click(); });
    // Names the failing case in the output, since all of them share the same assertions.
    const std::string label = platform::FromQString(c.fields.join(u'|'));
    if (!c.message.empty()) {
      EXPECT_EQ(messages_.Texts("box"), Lines{c.message}) << label;
      EXPECT_NE(d.result(), QDialog::Accepted) << label;
    } else {
      EXPECT_TRUE(messages_.calls.empty()) << label;
      EXPECT_EQ(d.result(), QDialog::Accepted) << label;
    }
  }
  // The comma in a name: the name's whole text is selected for the member to mend.
  TNewAdrForm d;
  d.show();
  d.HandleEdit->setText(u"a,b"_s);
  d.IDEdit->setText(u"ID"_s);
  // Focus starts in another field, so the selection found in the name field must come from the
  // check itself.
  d.IDEdit->setFocus();
  d.Button1Click();
  EXPECT_EQ(d.HandleEdit->selectedText(), u"a,b"_s);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.windowTitle(), u"アドレスの登録"_s);
}

TEST_F(AddressFormTest, AddEditDeleteAndMove) {
  // Made before the form, because loading the book is when the first entry gets its Fetched
  // status. The file is named after the member ID.
  platform::WriteLines(env_.Root() + "/logs/PROFILE/AAA00001", {"profile"});
  TAddressForm& f = Make(FivePeople());
  EXPECT_EQ(f.Book.Page().entries[0].status, browse::ProfileStatus::Fetched);
  AnswerEntry(f, {u"新人"_s, u"EEE00005"_s, u"メモ"_s, u""_s});
  f.AddButtonClick();
  EXPECT_EQ(Rows(f).last(), u"新人"_s + QString(17, u' ') + u"メモ"_s);
  EXPECT_EQ(f.Book.Page().entries.back(),
            (AddressEntry{"新人"_sj, "EEE00005", "メモ"_sj, "", browse::ProfileStatus::Unchecked}));

  // Properties need exactly one row; the status stays, also for a new address.
  f.PropertyButtonClick();
  // Nothing is selected after the addition, so this is the case of no row.
  EXPECT_EQ(Beeps(), 1);
  f.HandleList->item(0)->setSelected(true);
  AnswerEntry(f, {u"abc1"_s, u"ZZZ00009"_s, u"新メモ"_s, u""_s});
  f.PropertyButtonClick();
  EXPECT_EQ(dialogs_.last(), u"アドレスのプロパティ"_s);
  EXPECT_EQ(f.Book.Page().entries[0].address, "ZZZ00009");
  EXPECT_EQ(f.Book.Page().entries[0].status, browse::ProfileStatus::Fetched);
  EXPECT_EQ(f.SelectedRows(), std::vector<int>{0});

  // Up on the first row beeps; down moves and keeps the row selected.
  messages_.Clear();
  f.UpButtonClick();
  EXPECT_EQ(Beeps(), 1);
  f.DownButtonClick();
  EXPECT_EQ(Names(f), (std::vector<std::string>{"x", "abc1", "abc2", "mail", "新人"_sj}));
  EXPECT_EQ(f.SelectedRows(), std::vector<int>{1});
  // Row 4 is the last of five, so moving down has nowhere to go and beeps a second time.
  f.SelectRows({4});
  f.DownButtonClick();
  EXPECT_EQ(Beeps(), 2);

  // Delete asks with the count.
  f.SelectRows({0, 2});
  messages_.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
  f.DeleteButtonClick();
  EXPECT_EQ(f.Book.Page().entries.size(), 5u);
  f.DeleteButtonClick();
  EXPECT_EQ(messages_.Texts("box"), Lines(2, "これら2個のアドレスを削除してもよろしいですか"_sj));
  EXPECT_EQ(Names(f), (std::vector<std::string>{"abc1", "mail", "新人"_sj}));
  EXPECT_TRUE(f.SelectedRows().empty());
}

TEST_F(AddressFormTest, SearchAndSearchAgain) {
  TAddressForm& f = Make(FivePeople());
  f.FindAgain();  // nothing sought yet
  EXPECT_EQ(Beeps(), 1);
  AnswerEntry(f, {u"abc"_s, u""_s});
  f.FindButtonClick();
  EXPECT_EQ(dialogs_.last(), u"アドレスの検索"_s);
  EXPECT_EQ(f.SelectedRows(), std::vector<int>{0});
  Key(f.HandleList, Qt::Key_F3);
  EXPECT_EQ(f.SelectedRows(), std::vector<int>{2});
  // The position of the last hit is kept apart from the selection. It stays at 2 even after the
  // failed search below has cleared the selection.
  EXPECT_EQ(f.LastHitIndex(), 2u);
  Key(f.HandleList, Qt::Key_F3);  // no wrap
  EXPECT_EQ(Beeps(), 2);
  EXPECT_TRUE(f.SelectedRows().empty());
  EXPECT_EQ(f.LastHitIndex(), 2u);

  // A cancelled search changes nothing.
  f.SelectRows({1});
  AnswerEntry(f, {});
  f.FindButtonClick();
  EXPECT_EQ(f.SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(f.LastSearchText(), "abc");

  // By address, and the state outlives a page change.
  AnswerEntry(f, {u""_s, u"@"_s});
  f.FindButtonClick();
  EXPECT_EQ(f.SelectedRows(), std::vector<int>{3});
  f.ShowAddressPage(1);
  AnswerEntry(f, {u""_s, u"DDD"_s});
  // Row 0 is found although the last hit was row 3, so a new search does not continue from the
  // earlier position.
  f.FindButtonClick();
  EXPECT_EQ(f.SelectedRows(), std::vector<int>{0});
}

TEST_F(AddressFormTest, CopyCutAndPaste) {
  TAddressForm& f = Make(FivePeople());
  f.PasteAddresses();  // empty clip
  EXPECT_EQ(Beeps(), 1);
  f.SelectRows({0, 1});
  Key(f.HandleList, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(f.SelectedRows().empty());
  // With no row selected the entries are appended, at rows 4 and 5, and become the selection.
  Key(f.HandleList, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"abc1", "x", "abc2", "mail", "abc1", "x"}));
  EXPECT_EQ(f.SelectedRows(), (std::vector<int>{4, 5}));
  // Cleared so that the beep comes from the emptied clip and not from the two rows still selected,
  // which would be refused as well.
  f.HandleList->clearSelection();
  f.PasteAddresses();  // once only
  EXPECT_EQ(Beeps(), 2);

  // Cut two entries and paste them before the selected entry of another page.
  f.SelectRows({2, 3});
  f.CutAddresses();
  EXPECT_EQ(Names(f), (std::vector<std::string>{"abc1", "x", "abc1", "x"}));
  Key(f.HandleList, Qt::Key_Right);
  EXPECT_EQ(f.Book.current, 1u);
  f.SelectRows({0});
  f.PasteAddresses();
  EXPECT_EQ(Names(f), (std::vector<std::string>{"abc2", "mail", "boss"}));
  EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0, 1}));
  // Several rows selected: no paste.
  f.SelectRows({0, 1});
  f.CopyAddresses();
  // Selected again because copying clears the selection; without this the paste would have no row
  // selected and would be appended.
  f.SelectRows({0, 1});
  f.PasteAddresses();
  EXPECT_EQ(Beeps(), 3);
  EXPECT_EQ(f.Book.Page().entries.size(), 3u);
}

TEST_F(AddressFormTest, InsertIntoTheRecipientField) {
  Lines book = {"[p]"};
  // Rows 0 to 8 get the IDs ABC00001 to ABC00009, and the e-mail entry added next is row 9.
  for (int i = 1; i <= 9; ++i) book.push_back("n" + std::to_string(i) + ",ABC0000" + std::to_string(i) + ",,");
  book.push_back("mail,a@b.jp,,");
  TAddressForm& f = Make(book);
  QLineEdit mailTo;
  QStringList changes;
  // Records every change of the field, so the test can tell three separate insertions from one
  // assignment of the joined text.
  QObject::connect(&mailTo, &QLineEdit::textChanged, [&](const QString& t) { changes << t; });
  f.InsertButtonClick();  // no selection
  EXPECT_EQ(Beeps(), 1);
  f.SetInsertTarget(&mailTo);

  // Three member IDs are joined by commas, one change at a time.
  f.SelectRows({0, 1, 2});
  f.InsertButtonClick();
  EXPECT_EQ(mailTo.text(), u"ABC00001,ABC00002,ABC00003"_s);
  EXPECT_EQ(changes.size(), 3);

  // An e-mail entry among several: the IDs before it stay.
  mailTo.clear();
  f.SelectRows({3, 4, 9});
  f.InsertButtonClick();
  EXPECT_EQ(mailTo.text(), u"ABC00004,ABC00005"_s);
  EXPECT_EQ(messages_.Texts("box"), Lines{"E-Mailアドレスの場合は複数選択できません"_sj});
  // Alone it replaces the text.
  f.SelectRows({9});
  f.InsertButtonClick();
  EXPECT_EQ(mailTo.text(), u"a@b.jp"_s);

  // Eight IDs fit, the ninth is refused.
  mailTo.clear();
  messages_.Clear();
  f.SelectRows({0, 1, 2, 3, 4, 5, 6, 7, 8});
  f.InsertButtonClick();
  // Eight IDs of eight characters and seven commas: 64 + 7 = 71.
  EXPECT_EQ(mailTo.text().size(), 71);
  EXPECT_TRUE(mailTo.text().endsWith(u",ABC00008"_s));
  EXPECT_EQ(messages_.Texts("box"), Lines{"アドレスは８個までです"_sj});
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(AddressFormTest, ProfileFetchRequest) {
  TAddressForm& f = Make(FivePeople());
  // Only e-mail entries: the file is made, nothing is written, a beep.
  f.SelectRows({3});
  f.ProfReserveButtonClick();
  EXPECT_EQ(platform::ReadFileBytes(Pad()), std::string());
  EXPECT_EQ(Beeps(), 1);
  EXPECT_TRUE(messages_.Texts("box").empty());

  messages_.Clear();
  f.SelectRows({0, 2, 3});
  f.K6->trigger();
  // Row 3 is the e-mail entry and is passed over, so three selected rows give two request lines.
  EXPECT_EQ(platform::ReadLines(Pad()), (Lines{"*PROF AAA00001", "*PROF CCC00003"}));
  ASSERT_EQ(messages_.calls.size(), 2u);
  EXPECT_EQ(messages_.calls[0].beep, platform::BeepKind::Exclamation);
  EXPECT_EQ(messages_.calls[1].text, "プロフ取得のPADを作成しました"_sj);
  EXPECT_EQ(messages_.calls[1].kind, platform::MsgKind::Information);

  // No PAD file name: the warning, then a beep.
  messages_.Clear();
  // Changed while the window is open, which shows that the file name is read for each request and
  // not kept from creation.
  platform::OpenSettings().WriteString("Marvoli", "PADFile", "");
  f.ProfReserveButtonClick();
  ASSERT_EQ(messages_.calls.size(), 2u);
  EXPECT_EQ(messages_.calls[0].text, "PADファイルが作成できません"_sj);
  EXPECT_EQ(messages_.calls[1].what, "beep");
}

TEST_F(AddressFormTest, MailRequest) {
  TAddressForm& f = Make(FivePeople());
  f.SelectRows({0, 3});
  f.K10Click();  // one row only
  EXPECT_EQ(Beeps(), 1);
  EXPECT_FALSE(platform::FileExists(Pad()));
  ASSERT_TRUE(platform::WriteFileAtomic(Pad(), "*PROF X"));  // no final line break
  f.SelectRows({3});
  // The editor in the settings is /bin/true, which ends at once, so a new process number is the
  // evidence that it was started.
  const int before = platform::LastStartedPid();
  f.K10->trigger();
  // The request starts on a line of its own although the file had no final line break. An e-mail
  // address gets the INET: prefix; a member ID, as in the second request, goes in bare.
  EXPECT_EQ(platform::ReadLines(Pad()),
            (Lines{"*PROF X", "*Mail", "TO:INET:a@b.jp", "SUB:[題名を入力してください]"_sj, "",
                   "［本文：１行半角80文字以下で改行を入れてください］"_sj, "", "/POST"}));
  EXPECT_NE(platform::LastStartedPid(), before);  // the editor on the PAD file
  f.SelectRows({1});
  f.K10Click();
  EXPECT_EQ(platform::ReadLines(Pad())->at(9), "TO:BBB00002");
}

TEST_F(AddressFormTest, RequestWritersWaitForASessionThatTakesThePadFile) {
  TAddressForm& f = Make(FivePeople());
  engine::Session().PadOption = true;
  engine::LockSessionControls();
  EXPECT_FALSE(f.ProfReserveButton->isEnabled());
  EXPECT_FALSE(f.K6->isEnabled());
  EXPECT_FALSE(f.K10->isEnabled());
  EXPECT_TRUE(f.AddButton->isEnabled());
  f.SelectRows({0});
  f.ProfReserveButtonClick();
  f.K10Click();
  EXPECT_FALSE(platform::FileExists(Pad()));
  EXPECT_EQ(messages_.Texts("box"), Lines(2, "巡回中はPADファイルに書き込めません"_sj));
  engine::UnlockSessionControls();
  EXPECT_TRUE(f.K10->isEnabled());
  // A window made during a session comes up locked.
  engine::LockSessionControls();
  delete form_.data();
  EXPECT_FALSE(Make(FivePeople()).ProfReserveButton->isEnabled());
  engine::UnlockSessionControls();

  // A run without the PAD file ("-P-") leaves the writers to the member.
  engine::Session().PadOption = false;
  engine::LockSessionControls();
  TAddressForm& g = *form_;
  EXPECT_TRUE(g.ProfReserveButton->isEnabled());
  EXPECT_TRUE(g.K6->isEnabled());
  EXPECT_TRUE(g.K10->isEnabled());
  messages_.Clear();
  g.SelectRows({0});
  g.K10Click();
  EXPECT_TRUE(messages_.Texts("box").empty());
  EXPECT_EQ(platform::ReadLines(Pad()).value_or(Lines{}).at(1).rfind("TO:", 0), 0u);
  engine::UnlockSessionControls();
}

TEST_F(AddressFormTest, ReadProfile) {
  platform::WriteLines(env_.Root() + "/logs/PROFILE/BBB00002", {"profile"});
  TAddressForm& f = Make(FivePeople());
  f.SelectRows({0});
  f.HandleListDblClick();  // no profile file
  EXPECT_EQ(Beeps(), 1);
  f.SelectRows({1});
  const int before = platform::LastStartedPid();
  Key(f.HandleList, Qt::Key_Return);
  EXPECT_NE(platform::LastStartedPid(), before);
  // Still the one beep from the row without a profile file.
  EXPECT_EQ(Beeps(), 1);
}

// The two white marks differ in their picture and in what a screen reader says.
TEST_F(AddressFormTest, ProfileMarksAreToldApart) {
  platform::WriteLines(env_.Root() + "/logs/PROFILE/BBB00002", {"profile"});
  platform::WriteLines(env_.Root() + "/logs/PROFILE/CCC00003", {"－該当する利用者のプロフィールはありません－"_sj});
  TAddressForm& f = Make(FivePeople());
  using resources::StateMarks;
  EXPECT_EQ(f.HandleList->RowMark(0), StateMarks::Unchecked);
  EXPECT_EQ(f.HandleList->RowMark(1), StateMarks::Read);
  EXPECT_EQ(f.HandleList->RowMark(2), StateMarks::Dash);
  const QColor white(255, 255, 255);
  EXPECT_NE(resources::DrawStateMark(StateMarks::Dash, white), resources::DrawStateMark(StateMarks::Unchecked, white));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.HandleList);
  EXPECT_EQ(list->text(QAccessible::Name), u"友人"_s);  // the page's tab
  const QString said[3] = {u"プロフィール未取得"_s, u"プロフィールあり"_s, u"プロフィールなし"_s};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->child(i)->text(QAccessible::Description), said[i]) << i;
  f.TabSet1Click(1);
  EXPECT_EQ(list->text(QAccessible::Name), u"仕事"_s);
  for (QToolButton* b : {f.InsertButton, f.PropertyButton, f.AddButton, f.DeleteButton, f.FindButton,
                         f.ProfReserveButton, f.UpButton, f.DownButton}) {
    EXPECT_FALSE(b->toolTip().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), b->toolTip());
  }
}

TEST_F(AddressFormTest, KeysActOnTheListAndTheBookSelector) {
  TAddressForm& f = Make(FivePeople());
  // The selector is editable, so its keys arrive at the inner line edit; that is where the form
  // has to catch them.
  QObject* combo = f.UserNameCombo->lineEdit();
  f.SelectRows({1});
  // Cancelled so that the entry stays; the line count at the end depends on it.
  messages_.answers = {MsgAnswer::Cancel};
  Key(combo, Qt::Key_Delete);
  EXPECT_EQ(messages_.Texts("box"), Lines{"これら1個のアドレスを削除してもよろしいですか"_sj});
  Key(combo, Qt::Key_Right, Qt::ShiftModifier);  // whatever modifiers are held
  EXPECT_EQ(f.Book.current, 1u);
  Key(combo, Qt::Key_Right);  // the last page
  EXPECT_EQ(f.Book.current, 1u);
  Key(f.HandleList, Qt::Key_Left);
  EXPECT_EQ(f.Book.current, 0u);

  // Ctrl+End scrolls to the last row and leaves the selection alone.
  AnswerEntry(f, {u"n"_s, u"ID"_s});
  // Page 0 is current again, so the 40 entries make its list long enough to scroll.
  for (int i = 0; i < 40; ++i) f.AddButtonClick();
  f.show();
  f.SelectRows({0});
  Key(f.HandleList, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(f.HandleList->verticalScrollBar()->value(), f.HandleList->verticalScrollBar()->maximum());
  EXPECT_GT(f.HandleList->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(f.SelectedRows(), std::vector<int>{0});
  Key(f.HandleList, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(f.HandleList->verticalScrollBar()->value(), 0);

  // Each key's action leaves the focus on the list.
  f.activateWindow();
  QApplication::processEvents();
  // Focus is moved away from the list first; otherwise finding it there afterwards would prove
  // nothing.
  f.UserNameCombo->setFocus();
  Key(combo, Qt::Key_Right);
  EXPECT_EQ(f.Book.current, 1u);
  EXPECT_EQ(QApplication::focusWidget(), f.HandleList);

  // Esc closes the window, which saves the book.
  Key(f.HandleList, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  // The seven original lines and the 40 added ones.
  EXPECT_EQ(platform::ReadLines(Common())->size(), FivePeople().size() + 40);
}

TEST_F(AddressFormTest, RightButtonSelectsAndPopsUp) {
  TAddressForm& f = Make(FivePeople());
  f.show();
  QApplication::processEvents();
  QMenu* shown = nullptr;
  // Records the menu instead of opening it, since a real popup would wait for the user.
  f.popupMenu = [&](QMenu* m, const QPoint&) { shown = m; };
  // Row -1 stands for the blank area, a fixed point expected to lie below the four rows. The event
  // goes to the viewport, where the list receives its mouse input.
  auto right = [&](int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QPoint at = row >= 0 ? f.HandleList->visualItemRect(f.HandleList->item(row)).center() : QPoint(5, 150);
    QMouseEvent e(QEvent::MouseButtonPress, at, f.HandleList->viewport()->mapToGlobal(at), Qt::RightButton,
                  Qt::RightButton, mods);
    QApplication::sendEvent(f.HandleList->viewport(), &e);
  };
  f.SelectRows({0});
  right(2);
  EXPECT_EQ(f.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(shown, f.PopupMenu1);
  right(0, Qt::ShiftModifier);  // from the row deselected towards the clicked one
  EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0, 1, 2}));
  right(1, Qt::ControlModifier);  // toggled
  EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0, 2}));
  right(2);  // already selected: the selection stays
  EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0, 2}));
  right(-1);
  EXPECT_TRUE(f.SelectedRows().empty());
  EXPECT_EQ(shown, f.PopupMenu3);
  // The tab set's right button: the page menu.
  QPoint at = f.TabSet1->tabRect(0).center();
  QMouseEvent e(QEvent::MouseButtonPress, at, f.TabSet1->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                Qt::NoModifier);
  QApplication::sendEvent(f.TabSet1, &e);
  EXPECT_EQ(shown, f.PopupMenu2);
  EXPECT_EQ(f.Book.current, 0u);
}

TEST_F(AddressFormTest, OpenedFromTheMainWindowAndFromThePadMaker) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("Marvoli", "App", "26/01/05");
  ini.WriteString("Marvoli", "Version", "1.17");
  ini.WriteString("Marvoli", "Opening", "no");
  // Must come before the main window is made, whose address book command is then enabled.
  browse::InstallAddressBook();
  {
    TDravel main;
    ASSERT_TRUE(main.KA1->isEnabled());
    EXPECT_EQ(main.KA1->shortcut(), QKeySequence(u"Ctrl+A"_s));
    main.KA1->trigger();
    TAddressForm* f = browse::AddressForm();
    ASSERT_TRUE(f);
    // Hands the window to the fixture, so TearDown removes it should the test stop early.
    form_ = f;
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->InsertButton->isHidden());
    EXPECT_EQ(f->ToolPanel->x(), 10);
    main.KA1->trigger();  // the open window is reused
    EXPECT_EQ(browse::AddressForm(), f);
    // Not among the commands a session locks.
    engine::LockSessionControls();
    EXPECT_TRUE(main.KA1->isEnabled());
    engine::UnlockSessionControls();
  }

  // The PAD maker gets a fresh window of its own that fills its recipient field.
  TPADMakeForm padMaker;
  padMaker.PrepareForMainWindow({});
  ASSERT_TRUE(padMaker.Button2->isEnabled());
  TAddressForm* old = browse::AddressForm();
  padMaker.Button2->click();
  TAddressForm* f = browse::AddressForm();
  ASSERT_TRUE(f);
  EXPECT_NE(f, old);
  form_ = f;
  EXPECT_EQ(f->parentWidget(), &padMaker);  // usable while the dialog is modal
  EXPECT_TRUE(f->isWindow());
  EXPECT_FALSE(f->InsertButton->isHidden());
  EXPECT_TRUE(f->InsertMenuItem->isVisible());
  EXPECT_EQ(f->ToolPanel->x(), 40);
  // Filled straight into the model, so the page has to be shown again before its rows can be
  // selected.
  f->Book.Page().entries = {{"a", "ID000001", "", ""}, {"b", "x@y.jp", "", ""}};
  f->ShowAddressPage(0);
  f->SelectRows({0});
  f->InsertButton->click();
  EXPECT_EQ(padMaker.MailToEdit->text(), u"ID000001"_s);
  f->SelectRows({1});
  f->InsertMenuItem->trigger();
  // The e-mail address replaces the ID from the step before instead of being joined to it.
  EXPECT_EQ(padMaker.MailToEdit->text(), u"x@y.jp"_s);
  EXPECT_TRUE(padMaker.MailEmailCheck->isChecked());  // the PAD maker's recipient rule ran
  // Ending the PAD maker also closes the address window it owns, and that close saves the two
  // entries.
  padMaker.Finish(QDialog::Rejected);
  EXPECT_EQ(browse::AddressForm(), nullptr);
  EXPECT_EQ(platform::ReadLines(Common()), (Lines{"[標準]"_sj, "a,ID000001,,", "b,x@y.jp,,"}));
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(AddressFormTest, ABookThePadMakerOpenedOutlivesItWhenItCannotBeSaved) {
  browse::InstallAddressBook();
  {
    TPADMakeForm padMaker;
    padMaker.PrepareForMainWindow({});
    padMaker.Button2->click();
    TAddressForm* f = browse::AddressForm();
    ASSERT_TRUE(f);
    form_ = f;
    AnswerEntry(*f, {u"new"_s, u"ID000009"_s});
    f->AddButtonClick();
    // A folder where the book's file should be: the save at closing fails.
    ASSERT_TRUE(platform::ForceDirectories(Common()));
    padMaker.Finish(QDialog::Rejected);
    ASSERT_EQ(messages_.Texts("error").size(), 1u);
  }
  // The PAD maker is gone; its book is not, and it still holds the new entry.
  TAddressForm* f = browse::AddressForm();
  ASSERT_TRUE(f);
  EXPECT_EQ(f, form_.data());
  EXPECT_EQ(f->parentWidget(), nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->InsertButton->isHidden());  // nothing left to insert into
  ASSERT_EQ(f->Book.Page().entries.size(), 1u);
  EXPECT_EQ(f->Book.Page().entries[0].address, "ID000009");
  // Once the file can be written, closing saves it.
  ASSERT_TRUE(std::filesystem::remove(Common()));
  EXPECT_TRUE(f->close());
  EXPECT_EQ(platform::ReadLines(Common()), (Lines{"[標準]"_sj, "new,ID000009,,"}));
}

// Disabled, so it runs only on request. It prints timings and asserts no limit, since those depend
// on the machine.
TEST_F(AddressFormTest, DISABLED_BenchmarkTenPagesOfThousandEntries) {
  Lines book;
  for (int p = 0; p < 10; ++p) {
    book.push_back("[ページ"_sj + std::to_string(p) + "]");
    for (int i = 0; i < 1000; ++i)
      book.push_back("名前"_sj + std::to_string(i) + ",ABC" + std::to_string(10000 + i) + ",メモ"_sj + ",memo2");
  }
  // Every tenth ID gets a profile file. The same 1,000 IDs recur on all ten pages, so these 100
  // files serve 1,000 of the 10,000 entries.
  for (int i = 0; i < 1000; i += 10)
    platform::WriteLines(env_.Root() + "/logs/PROFILE/ABC" + std::to_string(10000 + i), {"profile"});
  TAddressForm& f = Make(book);
  f.show();
  QApplication::processEvents();
  using Clock = std::chrono::steady_clock;
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const auto t0 = Clock::now();
  // Creation has already loaded the book once, so this measures a repeated load.
  f.LoadAddressBook("共通"_sj);
  const auto t1 = Clock::now();
  f.ShowAddressPage(5);
  // Inside the timed span, so that layout and painting count towards showing the page.
  QApplication::processEvents();
  const auto t2 = Clock::now();
  f.SaveAddressBook("共通"_sj);
  const auto t3 = Clock::now();
  std::printf("window: load %.1f ms, show a page of 1,000 rows %.1f ms, save %.1f ms\n", ms(t1 - t0), ms(t2 - t1),
              ms(t3 - t2));
  EXPECT_EQ(f.HandleList->count(), 1000);
}

}  // namespace
