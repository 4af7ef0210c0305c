#include "browse/forum_browser_form.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QComboBox>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <memory>

#include "browse/list_view_form.h"
#include "browse/pad_make_form.h"
#include "browse/unread_pointer_form.h"
#include "catalogue/access_set_form.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "catalogue/service_commands_qt.h"
#include "catalogue/service_dialogs_form.h"
#include "catalogue/service_lists.h"
#include "catalogue/session_windows_qt.h"
#include "engine/reservation_queue.h"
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
using browse::RowMark;
using namespace std::string_literals;

namespace {

using testing_support::RoomLine;

// A library line has two blanks before its number, which the list drops: the fill test compares
// with substr(2). The title starts at column 28 here and so at column 26 in the list.
std::string LibLine(int n, const std::string& title) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "  %2d", n);
  std::string l = buf;
  l.resize(28, ' ');
  return l + title;
}

// The service name is also the name of its settings section, so the same string goes to Fill and
// to the ini calls.
const std::string& Forum() { return "テストフォーラム"_sj; }
const std::string& Patio() { return "テストパティオ"_sj; }

class ForumBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    // The extensions are process-wide, so they are set to their defaults both here and in
    // TearDown; otherwise hooks from one test would act in the next.
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    auto ini = Ini();
    logs_ = env_.Root() + "/logs/";
    ini.WriteString("Marvoli", "LogFileFolder", logs_);
    ini.WriteString(Forum(), "Kind", "Forum");
    // A forum's LogBase names both folder and file stem, giving logs/TEST/TEST_ for the rooms and
    // logs/TEST/TEST# for the libraries. A patio's LogFile is a stem inside the PATIO folder, as
    // in logs/PATIO/PAT_.
    ini.WriteString(Forum(), "LogBase", "TEST");
    ini.WriteString(Forum(), "Id", "FTEST");
    ini.WriteString(Patio(), "Kind", "Patio");
    ini.WriteString(Patio(), "LogFile", "PAT");
    ini.WriteString(Patio(), "Id", "PAT01234");
    platform::ForceDirectories(logs_ + "TEST");
    platform::ForceDirectories(logs_ + "PATIO");
    base_ = logs_ + "TEST/TEST";
    ran_ = env_.Root() + "/ran.txt";
  }
  void TearDown() override {
    // Deleting null does nothing, so this also suits tests that have closed the window themselves.
    // Open makes a window only while the pointer is null, so one left standing would be reused by
    // the next test.
    delete ForumInspectForm;
    browse::ReleaseListViewForm();
    // No event loop runs between tests, so pending deferred deletions have to be delivered by
    // hand, or closed windows would linger.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine::UnlockSessionControls();
    catalogue::Extensions() = catalogue::MainWindowExtensions();
  }
  platform::ProfileFile Ini() { return platform::OpenSettings(); }
  // Room menu with rooms 1, 2 and 5; library menu with 1 to 3.
  void WriteMenus() {
    // Rooms 3 and 4 are missing, so the fill puts placeholder rows there and a row index stays
    // room number minus one: room 5 is at row 4. The suffix picks the list: "_" for rooms, "#" for
    // libraries, "_.$$$" for the top news.
    platform::WriteLines(base_ + "_", {RoomLine(1, 120, "雑談"_sj), RoomLine(2, 45, "質問"_sj), RoomLine(5, 9, "告知"_sj)});
    platform::WriteLines(base_ + "#", {LibLine(1, "ツール"_sj), LibLine(2, "データ"_sj), LibLine(3, "文書"_sj)});
    platform::WriteLines(base_ + "_.$$$", {"今週のニュース"_sj, "second"});
  }
  TForumInspectForm& Open(const std::string& service = Forum(), const std::string& kind = "Forum") {
    // The constructor sets ForumInspectForm itself, which is why the result of new is dropped. A
    // second call refills the same window, so references from an earlier Open stay good until the
    // window closes.
    if (!ForumInspectForm) new TForumInspectForm;
    ForumInspectForm->Fill(service, kind);
    return *ForumInspectForm;
  }
  // A program that notes its name and arguments in ran.txt.
  std::string Program(const std::string& name) {
    const std::string path = env_.Root() + "/" + name;
    // Each start appends one line, such as "browser /.../TEST_1". The blank after the name stays
    // even without arguments, hence the expected "LIBEXP.EXE " further down. Mode 0755 is needed
    // for the script to be started.
    platform::WriteFileAtomic(path, "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> " + ran_ + "\n", 0755);
    return path;
  }
  std::vector<std::string> Ran() {
    // Waits for the last started program, so its line is in the file before the file is read. Once
    // that child has been collected, waitpid fails at once and a repeated call does not hang. If
    // no program has run there is no file, and the result is empty.
    if (int pid = platform::LastStartedPid(); pid > 0) waitpid(pid, nullptr, 0);
    return platform::ReadLines(ran_).value_or(std::vector<std::string>{});
  }
  static void Select(BrowserListBox* l, std::initializer_list<int> rows) {
    // Clearing first makes the given rows the whole selection, whatever an earlier step left.
    l->clearSelection();
    for (int r : rows) l->SetRowSelected(r, true);
  }
  static QStringList Texts(BrowserListBox* l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
    return t;
  }
  static std::vector<RowMark> Marks(BrowserListBox* l) {
    std::vector<RowMark> m;
    for (int i = 0; i < l->count(); ++i) m.push_back(l->Mark(i));
    return m;
  }
  static void Key(QObject* target, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers before it returns, so the effect of the key, even a closed window, can be
    // checked on the next line.
    QApplication::sendEvent(target, &e);
  }

  // Members are destroyed in reverse order, so the temporary environment outlasts the recorder.
  // base_ is the forum's log path without a suffix: "_1" added to it is the log of room 1, "#3"
  // that of library 3.
  testing_support::TempEnv env_;
  platform::ScopedMessageRecorder rec_;
  std::string logs_, base_, ran_;
};

TEST_F(ForumBrowserTest, FillsRoomsLibrariesAndTopNewsFromTheMenus) {
  WriteMenus();
  auto ini = Ini();
  // Marks come from two keys: an access schedule with AlreadyRead "no" gives Unread, a schedule
  // without that flag gives Read, and no schedule gives Blank. So room 1 is Unread, room 5 with
  // "D3" is Read and room 2 is Blank.
  ini.WriteString(Forum(), "MES1Access", "A");
  ini.WriteString(Forum(), "MES1AlreadyRead", "no");
  ini.WriteString(Forum(), "MES5Access", "D3");
  ini.WriteString(Forum(), "MES4Access", "A");  // a placeholder keeps the blank mark
  ini.WriteString(Forum(), "LIB2Access", "A");
  ini.WriteString(Forum(), "LIB3Access", "A");
  ini.WriteString(Forum(), "LIB3AlreadyRead", "no");
  TForumInspectForm& f = Open();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.windowTitle(), u"フォーラム観覧"_s);
  EXPECT_EQ(f.ForumNamePanel->text(), u"テストフォーラム"_s);
  EXPECT_EQ(f.BrowseKind, "Forum");
  EXPECT_EQ(f.PageShown(), TForumInspectForm::MesPage);
  EXPECT_EQ(f.TabSet1->currentIndex(), 1);
  EXPECT_EQ(f.TopNewsMemo->toPlainText(), u"今週のニュース\nsecond"_s);

  EXPECT_EQ(Texts(f.MesList), (QStringList{platform::ToQString(RoomLine(1, 120, "雑談"_sj)),
                                           platform::ToQString(RoomLine(2, 45, "質問"_sj)), u" 3"_s, u" 4"_s,
                                           platform::ToQString(RoomLine(5, 9, "告知"_sj))}));
  EXPECT_EQ(Marks(f.MesList),
            (std::vector<RowMark>{RowMark::Unread, RowMark::Blank, RowMark::Blank, RowMark::Blank, RowMark::Read}));
  // The two lists differ in length: rooms end at the highest number in the menu, here 5, while the
  // libraries run to 20 rows although the menu names three.
  ASSERT_EQ(f.LibList->count(), 20);
  EXPECT_EQ(f.LibList->item(0)->text(), platform::ToQString(LibLine(1, "ツール"_sj).substr(2)));
  EXPECT_EQ(f.LibList->item(3)->text(), u" 4"_s);
  EXPECT_EQ(f.LibList->item(19)->text(), u"20"_s);
  std::vector<RowMark> libs = Marks(f.LibList);
  EXPECT_EQ(std::vector<RowMark>(libs.begin(), libs.begin() + 4),
            (std::vector<RowMark>{RowMark::Blank, RowMark::Read, RowMark::Unread, RowMark::Blank}));
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(ForumBrowserTest, MissingMenusGiveHintRowsThatNoCommandActsOn) {
  // This is the path room 3's log would have, and the hint text sits in row 2, the row of room 3.
  // A command that went by row number and file alone would therefore open it and write
  // MES3AlreadyRead.
  platform::WriteLines(base_ + "_3", {"a log that is not a room's"});
  Ini().WriteString("Marvoli", "Editor", Program("editor"));
  TForumInspectForm& f = Open();
  EXPECT_TRUE(f.TopNewsMemo->toPlainText().isEmpty());
  EXPECT_EQ(Texts(f.MesList), (QStringList{QString(), QString(), u"会議室の一覧がありません。一度巡回すると取得できます"_s}));
  EXPECT_EQ(Texts(f.LibList),
            (QStringList{QString(), QString(), u"ライブラリの一覧がありません。一度巡回すると取得できます"_s}));
  EXPECT_EQ(Marks(f.MesList), (std::vector<RowMark>(3, RowMark::None)));
  Select(f.MesList, {2});
  f.MesListDblClick(f.MesList);
  f.RCMenuClick(f.RCCountMenuItems[1]);
  f.MarkRowUnread(engine::BrowserList::Mes, 2);
  EXPECT_TRUE(Ran().empty());
  EXPECT_EQ(f.MesList->Mark(2), RowMark::None);
  // Three commands were tried on the hint row but one box is expected; its text is the one a count
  // item gives for a placeholder room.
  EXPECT_EQ(rec_.Texts("box"), std::vector<std::string>{"指定した会議室はありません"_sj});
  EXPECT_FALSE(platform::FileExists(engine::QueueCommandFile()));
  EXPECT_FALSE(Ini().ValueExists(Forum(), "MES3AlreadyRead"));
}

TEST_F(ForumBrowserTest, BadLookSettingEndsTheFillWithTheErrorReport) {
  WriteMenus();
  Ini().WriteString("Marvoli", "FontSize1", "big");
  // The window is made outside the guarded call, so the failure can come from Fill alone. "big" is
  // no number: Guarded returns false with one error on record, and the window must not have been
  // shown by then.
  new TForumInspectForm;
  EXPECT_FALSE(platform::Guarded([] { ForumInspectForm->Fill(Forum(), "Forum"); }));
  EXPECT_FALSE(ForumInspectForm->isVisible());
  EXPECT_EQ(rec_.Texts("error").size(), 1u);
}

TEST_F(ForumBrowserTest, CommandsFollowThePageShown) {
  WriteMenus();
  TForumInspectForm& f = Open();
  struct Row {
    int page;
    // The rows depend on their order, since N1 on the top news page keeps the state of the page
    // before: false after the library page, true after the room page. The first row relies on Open
    // having shown the room page, because setCurrentIndex signals nothing when the index stays the
    // same.
    bool roomMenus, separator, readCommands, roomCommands;
  } table[] = {
      {TForumInspectForm::LibPage, false, false, true, false},
      {TForumInspectForm::TopNewsPage, false, false, false, false},  // N1 unchanged from the library page
      {TForumInspectForm::MesPage, true, true, true, true},
      {TForumInspectForm::TopNewsPage, false, true, false, false},  // ... and from the room page
  };
  for (const Row& r : table) {
    f.TabSet1->setCurrentIndex(r.page);  // as a click on the tab
    SCOPED_TRACE(r.page);
    EXPECT_EQ(f.PageShown(), r.page);
    EXPECT_EQ(f.K3->menuAction()->isVisible(), r.roomMenus);
    EXPECT_EQ(f.MakePadMenuItem->isVisible(), r.roomMenus);
    EXPECT_EQ(f.N1->isVisible(), r.separator);
    EXPECT_EQ(f.ReadButton->isEnabled(), r.readCommands);
    EXPECT_EQ(f.EditButton->isEnabled(), r.readCommands);
    EXPECT_EQ(f.RCButton->isEnabled(), r.roomCommands);
  }
}

TEST_F(ForumBrowserTest, ASessionLocksTheFillAndEveryTabChange) {
  WriteMenus();
  // The lock is taken before the window exists, so the fill itself has to respect it; locking an
  // open window would not test that.
  engine::LockSessionControls();
  TForumInspectForm& f = Open();
  auto locked = [&] {
    for (QObject* o : std::initializer_list<QObject*>{f.RCButton, f.EditButton, f.PadMakeSpeedButton, f.PropertyButton})
      EXPECT_FALSE(static_cast<QWidget*>(o)->isEnabled()) << o->objectName().toStdString();
    for (QAction* a : {f.MakePadMenuItem, f.EditMenuItem, f.K3->menuAction(), f.PropertyMenuItem})
      EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  };
  locked();
  // Reading stays possible during a session; the lock covers the room, edit, pad and property
  // commands.
  EXPECT_TRUE(f.ReadButton->isEnabled());
  EXPECT_TRUE(f.ReadMenuItem->isEnabled());
  // A tab change sets the commands for the new page, and that must not switch locked ones back on.
  f.TabSet1->setCurrentIndex(TForumInspectForm::LibPage);
  locked();
  EXPECT_TRUE(f.ReadButton->isEnabled());
  // The end of the session gives back what the library page offers, no more.
  engine::UnlockSessionControls();
  EXPECT_TRUE(f.EditButton->isEnabled());
  EXPECT_FALSE(f.RCButton->isEnabled());
  f.TabSet1->setCurrentIndex(TForumInspectForm::MesPage);
  EXPECT_TRUE(f.RCButton->isEnabled());
  EXPECT_TRUE(f.K3->menuAction()->isEnabled());
}

TEST_F(ForumBrowserTest, KeysMovePagesWithinTheKindAndClose) {
  WriteMenus();
  platform::WriteLines(logs_ + "PATIO/PAT_", {RoomLine(1, 3, "p"_sj)});
  TForumInspectForm& f = Open(Patio(), "Patio");
  EXPECT_EQ(f.windowTitle(), u"パティオ観覧"_s);
  EXPECT_EQ(f.TabSet1->count(), 2);
  // A patio has two tabs, top news and rooms, so Right on the room page has nowhere to go and the
  // page stays.
  Key(f.MesList, Qt::Key_Right);
  EXPECT_EQ(f.PageShown(), TForumInspectForm::MesPage);
  Key(f.MesList, Qt::Key_Left);
  EXPECT_EQ(f.PageShown(), TForumInspectForm::TopNewsPage);
  // The same window refilled with a forum reaches its libraries.
  TForumInspectForm* same = &f;
  Open();
  EXPECT_EQ(ForumInspectForm, same);
  EXPECT_EQ(f.TabSet1->count(), 3);
  // A single Right reaches the libraries although the window was last on the top news, so the
  // refill has gone back to the room page.
  Key(f.MesList, Qt::Key_Right);
  EXPECT_EQ(f.PageShown(), TForumInspectForm::LibPage);
  EXPECT_FALSE(f.RCButton->isEnabled());
  EXPECT_FALSE(f.K3->menuAction()->isVisible());
  Key(f.LibList, Qt::Key_Right);
  EXPECT_EQ(f.PageShown(), TForumInspectForm::LibPage);
  Key(f.LibList, Qt::Key_Escape);
  // The pointer is null at once, but the object may still wait for its deferred deletion. After
  // the flush below f refers to no window, so the remaining checks read the settings instead.
  EXPECT_EQ(ForumInspectForm, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto ini = Ini();
  EXPECT_TRUE(ini.ValueExists("ForumInspectForm", "Width"));
  EXPECT_TRUE(ini.ValueExists("ForumInspectForm", "Top"));
}

// The program ends without destroying its windows: an open browser keeps its
// bounds all the same.
TEST_F(ForumBrowserTest, TheProgramsEndKeepsTheBoundsOfAnOpenBrowser) {
  WriteMenus();
  TForumInspectForm& f = Open();
  f.move(120, 80);
  f.resize(500, 400);
  // aboutToQuit is a private signal that cannot be emitted from here, so it is invoked by name.
  // The direct connection runs its slots before the call returns, and the application does not
  // actually quit.
  ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
  auto ini = Ini();
  // The four values all differ, so a bound stored under the wrong key would show up.
  EXPECT_EQ(ini.ReadInteger("ForumInspectForm", "Left", 0), 120);
  EXPECT_EQ(ini.ReadInteger("ForumInspectForm", "Top", 0), 80);
  EXPECT_EQ(ini.ReadInteger("ForumInspectForm", "Width", 0), 500);
  EXPECT_EQ(ini.ReadInteger("ForumInspectForm", "Height", 0), 400);
}

TEST_F(ForumBrowserTest, OpeningARoomByTheProgramsSet) {
  WriteMenus();
  for (int n : {1, 2}) platform::WriteLines(base_ + "_" + platform::IntToStr(n), {"log"});
  auto ini = Ini();
  ini.WriteString(Forum(), "MES1Access", "A");
  ini.WriteString(Forum(), "MES1AlreadyRead", "no");
  // Room 7 has no row, as the menu ends at room 5, yet its "no" counts for the forum: the forum's
  // AlreadyRead stays "no" after room 1 is read, until this flag becomes "yes" as well.
  ini.WriteString(Forum(), "MES7AlreadyRead", "no");
  ini.WriteString(Forum(), "AlreadyRead", "no");
  ini.WriteString("Marvoli", "Browser", Program("browser"));
  ini.WriteString("Marvoli", "Editor", Program("editor"));
  TForumInspectForm& f = Open();

  Select(f.MesList, {0});
  Key(f.MesList, Qt::Key_Return);
  EXPECT_EQ(Ran(), std::vector<std::string>{"browser " + base_ + "_1"});
  EXPECT_EQ(f.MesList->Mark(0), RowMark::Read);
  EXPECT_EQ(Ini().ReadString(Forum(), "MES1AlreadyRead", ""), "yes");
  EXPECT_EQ(Ini().ReadString(Forum(), "AlreadyRead", ""), "no");  // room 7 is still unread

  // The edit command always takes the editor.
  f.EditButton->click();
  EXPECT_EQ(Ran().back(), "editor " + base_ + "_1");

  // Only the editor set: the double click opens the log in it.
  Ini().WriteString("Marvoli", "Browser", "");
  // With room 7 read, opening room 2 leaves no room flag at "no", so the forum's own flag turns to
  // "yes". Room 2 has no schedule: its read flag is written but its mark stays Blank.
  Ini().WriteString(Forum(), "MES7AlreadyRead", "yes");
  Select(f.MesList, {1});
  f.MesListDblClick(f.MesList);
  EXPECT_EQ(Ran().back(), "editor " + base_ + "_2");
  EXPECT_EQ(f.MesList->Mark(1), RowMark::Blank);
  EXPECT_EQ(Ini().ReadString(Forum(), "MES2AlreadyRead", ""), "yes");
  EXPECT_EQ(Ini().ReadString(Forum(), "AlreadyRead", ""), "yes");
  EXPECT_TRUE(rec_.calls.empty());

  // Neither set: a warning, and nothing is marked.
  Ini().WriteString("Marvoli", "Editor", "");
  Ini().WriteString(Forum(), "MES1AlreadyRead", "no");
  // A changed setting does not reach the list without a refill, so the mark is set by hand to
  // match the "no" just written.
  f.MesList->SetRowMark(0, RowMark::Unread);
  Select(f.MesList, {0});
  f.MesListDblClick(f.MesList);
  EXPECT_EQ(rec_.Texts("box"), std::vector<std::string>{"エディタが設定されていません"_sj});
  EXPECT_EQ(f.MesList->Mark(0), RowMark::Unread);
  EXPECT_EQ(Ini().ReadString(Forum(), "MES1AlreadyRead", ""), "no");

  // A program that cannot be started marks nothing read either.
  Ini().WriteString("Marvoli", "Browser", env_.Root() + "/no-such-browser");
  f.MesListDblClick(f.MesList);
  EXPECT_EQ(f.MesList->Mark(0), RowMark::Unread);
  EXPECT_EQ(Ini().ReadString(Forum(), "MES1AlreadyRead", ""), "no");

  // A missing log or several rows selected: nothing at all.
  Ini().WriteString("Marvoli", "Browser", Program("browser"));
  // Row 4 is room 5, which has no log file. Rooms 1 and 2 both have one, so in the second case it
  // is the double selection alone that stops the command. An unchanged run count shows that
  // nothing was started.
  const std::size_t runs = Ran().size();
  Select(f.MesList, {4});
  f.MesListDblClick(f.MesList);
  Select(f.MesList, {0, 1});
  f.MesListDblClick(f.MesList);
  EXPECT_EQ(Ran().size(), runs);
}

TEST_F(ForumBrowserTest, OpeningALibraryInTheExplorerOrTheEditor) {
  WriteMenus();
  platform::WriteLines(base_ + "#3", {"listing"});
  auto ini = Ini();
  ini.WriteString(Forum(), "LIB3Access", "A");
  ini.WriteString(Forum(), "LIB3AlreadyRead", "no");
  // These two switches send the read command to the program named in LIBViewer. The next test sets
  // neither of them and gets the built-in list view.
  ini.WriteBool("Marvoli", "InportLibViewer", false);
  ini.WriteBool("Marvoli", "LIBEXPL", true);
  ini.WriteString("Marvoli", "LIBViewer", Program("LIBEXP.EXE"));
  ini.WriteString("Marvoli", "Editor", Program("editor"));
  TForumInspectForm& f = Open();
  f.TabSet1->setCurrentIndex(TForumInspectForm::LibPage);

  // The editor writes the read flag but leaves the mark.
  Select(f.LibList, {2});
  f.EditMenuItem->trigger();
  EXPECT_EQ(Ran(), std::vector<std::string>{"editor " + base_ + "#3"});
  EXPECT_EQ(f.LibList->Mark(2), RowMark::Unread);
  EXPECT_EQ(Ini().ReadString(Forum(), "LIB3AlreadyRead", ""), "yes");

  // The editor has just written "yes", so the flag goes back to "no" to show that the explorer
  // writes it too. The mark is still Unread and can be seen to change.
  Ini().WriteString(Forum(), "LIB3AlreadyRead", "no");
  f.ReadButtonClick(f.ReadButton);
  // The explorer gets no arguments. Its input is a file beside the program with the extension OPT,
  // holding three lines: log path, service Id, and library number with title.
  EXPECT_EQ(platform::ReadLines(env_.Root() + "/LIBEXP.OPT"),
            (std::vector<std::string>{base_ + "#3", "FTEST", "LIB  3 文書"_sj}));
  EXPECT_EQ(Ran().back(), "LIBEXP.EXE ");
  EXPECT_EQ(f.LibList->Mark(2), RowMark::Read);
  EXPECT_EQ(Ini().ReadString(Forum(), "LIB3AlreadyRead", ""), "yes");

  // A hand-off file that cannot be written: a warning, the explorer not started.
  Ini().WriteString("Marvoli", "LIBViewer", env_.Root() + "/missing/LIBEXP.EXE");
  Ini().WriteString(Forum(), "LIB3AlreadyRead", "no");
  const std::size_t runs = Ran().size();
  f.ReadButtonClick(f.ReadButton);
  ASSERT_EQ(rec_.Texts("box").size(), 1u);
  EXPECT_NE(rec_.Texts("box")[0].find(env_.Root() + "/missing/LIBEXP.OPT"), std::string::npos);
  EXPECT_EQ(Ran().size(), runs);
  EXPECT_EQ(Ini().ReadString(Forum(), "LIB3AlreadyRead", ""), "no");
}

TEST_F(ForumBrowserTest, LibraryInTheViewerAndTheViewerOnClosing) {
  WriteMenus();
  platform::WriteLines(base_ + "#2", {"   12 ABC01234 26/12/01    1024    3 B  tool"});
  auto ini = Ini();
  ini.WriteString(Forum(), "LIB2Access", "A");
  ini.WriteString(Forum(), "LIB2AlreadyRead", "no");
  TForumInspectForm& f = Open();
  f.TabSet1->setCurrentIndex(TForumInspectForm::LibPage);
  Select(f.LibList, {1});
  // Return on a library row takes the same route as the read command, here ending in the built-in
  // viewer.
  Key(f.LibList, Qt::Key_Return);
  TListViewForm* viewer = browse::ListViewForm();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->ForumName(), Forum());
  EXPECT_EQ(viewer->LibraryName(), "LIB 2");
  EXPECT_EQ(f.LibList->Mark(1), RowMark::Read);
  EXPECT_EQ(Ini().ReadString(Forum(), "LIB2AlreadyRead", ""), "yes");
  // The close button leaves the viewer open; the close box releases it.
  f.ExitButtonClick();
  EXPECT_EQ(browse::ListViewForm(), viewer);
  // The window behind f closed with the line above, so Open makes a new one here and f must not be
  // used again.
  Open().close();
  EXPECT_EQ(browse::ListViewForm(), nullptr);
  EXPECT_EQ(ForumInspectForm, nullptr);
}

TEST_F(ForumBrowserTest, PropertiesOfOneOrSeveralRoomsAndLibraries) {
  WriteMenus();
  auto ini = Ini();
  ini.WriteString(Forum(), "MES1Access", "D3");
  ini.WriteString(Forum(), "MES2AlreadyRead", "no");
  ini.WriteString(Forum(), "LIB1Access", "A");
  ini.WriteString(Forum(), "LIB1AccessDate", "26/12/01");
  ini.WriteString(Forum(), "LIB1AlreadyRead", "no");
  ini.WriteBool(Forum(), "Lib1Reload", true);
  auto saved = TAccessSetForm::RunModal();
  std::vector<std::string> loaded;
  std::function<void(TAccessSetForm&)> choose;
  TAccessSetForm::RunModal() = [&](TAccessSetForm& d) {
    loaded.push_back(d.DAccessRadio->isChecked() ? "D" + platform::FromQString(d.DEdit->text())
                     : d.AlwaysAccessRadio->isChecked() ? "A"
                                                        : "");
    if (choose) choose(d);
    d.OKButtonClick();
    return d.result() == QDialog::Accepted;
  };
  TForumInspectForm& f = Open();

  // One room: its schedule is loaded; "読まない" blanks the mark.
  Select(f.MesList, {0});
  choose = [](TAccessSetForm& d) { d.NonAccessRadio->setChecked(true); };
  Key(f.MesList, Qt::Key_P);
  EXPECT_EQ(Ini().ReadString(Forum(), "MES1Access", "?"), "");
  EXPECT_EQ(f.MesList->Mark(0), RowMark::Blank);
  // Several rooms: nothing loaded, each written, marks by their read flags.
  Select(f.MesList, {1, 2});
  choose = [](TAccessSetForm& d) { d.AlwaysAccessRadio->setChecked(true); };
  f.PropertyButton->click();
  EXPECT_EQ(loaded, (std::vector<std::string>{"D3", ""}));
  EXPECT_EQ(Ini().ReadString(Forum(), "MES2Access", ""), "A");
  EXPECT_EQ(Ini().ReadString(Forum(), "MES3Access", ""), "A");
  EXPECT_EQ(Marks(f.MesList)[1], RowMark::Unread);
  EXPECT_EQ(Marks(f.MesList)[2], RowMark::Read);

  // One library: schedule, list date and re-download box loaded and written back.
  f.TabSet1->setCurrentIndex(TForumInspectForm::LibPage);
  Select(f.LibList, {0});
  bool reloadShown = false;
  choose = [&](TAccessSetForm& d) {
    reloadShown = d.ReloadCheck->isChecked();
    d.ReloadCheck->setChecked(false);
  };
  f.PropertyMenuItem->trigger();
  EXPECT_TRUE(reloadShown);
  EXPECT_EQ(loaded.back(), "A");
  EXPECT_EQ(Ini().ReadString(Forum(), "LIB1AccessDate", ""), "26/12/01");
  EXPECT_EQ(Ini().ReadString(Forum(), "Lib1Reload", ""), "0");
  EXPECT_EQ(f.LibList->Mark(0), RowMark::Unread);
  // Several libraries and OK without changes: the schedule "" for each, but
  // each keeps its own list date and re-download flag.
  ini.WriteString(Forum(), "LIB6AccessDate", "26/11/30");
  ini.WriteBool(Forum(), "Lib6Reload", true);
  Select(f.LibList, {0, 5});
  choose = nullptr;
  f.PropertyMenuItemClick();
  const std::pair<const char*, const char*> kept[] = {{"1", "26/12/01"}, {"6", "26/11/30"}};
  for (const auto& [n, date] : kept) {
    EXPECT_EQ(Ini().ReadString(Forum(), "LIB"s + n + "Access", "?"), "");
    EXPECT_EQ(Ini().ReadString(Forum(), "LIB"s + n + "AccessDate", "?"), date);
  }
  EXPECT_EQ(Ini().ReadString(Forum(), "Lib1Reload", "?"), "0");
  EXPECT_EQ(Ini().ReadString(Forum(), "Lib6Reload", "?"), "1");
  EXPECT_EQ(f.LibList->Mark(0), RowMark::Blank);
  // A date typed goes to each; a re-download checked goes to each with its cleared date.
  choose = [](TAccessSetForm& d) {
    d.YearEdit->setText(u"26"_s);
    d.MonthEdit->setText(u"12"_s);
    d.DayEdit->setText(u"15"_s);
  };
  f.PropertyMenuItemClick();
  for (const char* n : {"1", "6"}) EXPECT_EQ(Ini().ReadString(Forum(), "LIB"s + n + "AccessDate", "?"), "26/12/15");
  EXPECT_EQ(Ini().ReadString(Forum(), "Lib6Reload", "?"), "1");
  choose = [](TAccessSetForm& d) { d.ReloadCheck->setChecked(true); };
  f.PropertyMenuItemClick();
  for (const char* n : {"1", "6"}) {
    EXPECT_EQ(Ini().ReadString(Forum(), "LIB"s + n + "AccessDate", "?"), "");
    EXPECT_EQ(Ini().ReadString(Forum(), "Lib"s + n + "Reload", "?"), "1");
  }
  TAccessSetForm::RunModal() = saved;
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(ForumBrowserTest, TheWriteCommandOpensThePadMakerForTheOneRoom) {
  Ini().WriteString("Marvoli", "Editor", "/bin/true");  // without one the PAD maker does not open
  WriteMenus();
  TForumInspectForm& f = Open();
  std::vector<QString> rooms;
  auto watch = [&] {
    QTimer::singleShot(0, [&] {
      if (auto* d = dynamic_cast<TPADMakeForm*>(QApplication::activeModalWidget())) {
        rooms.push_back(d->MesCombo->currentText());
        d->reject();
      }
    });
  };
  Select(f.MesList, {4});
  watch();
  f.PadMakeSpeedButton->click();
  Select(f.MesList, {0, 1});
  watch();
  f.MakePadMenuItem->trigger();
  QApplication::processEvents();
  EXPECT_EQ(rooms, std::vector<QString>{u" 5:告知"_s});
  EXPECT_FALSE(platform::FileExists(env_.Root() + "/PAD.TXT"));
}

TEST_F(ForumBrowserTest, RightClickSelectsAndPopsUpOnRowsOnly) {
  WriteMenus();
  TForumInspectForm& f = Open();
  std::vector<QPoint> popups;
  // Replaces the real popup menu, which would wait for the user, and keeps the positions for the
  // checks.
  f.PopupAt = [&](const QPoint& p) { popups.push_back(p); };
  // Leaves free space under the five rows for the first click. The events must be processed before
  // row rectangles are asked for, so that the layout has its new size.
  f.resize(450, 385);
  QApplication::processEvents();
  auto rowPoint = [&](int r) { return f.MesList->visualItemRect(f.MesList->item(r)).center(); };
  auto selected = [&] { return f.MesList->SelectedRows(); };

  // Two pixels above the lower edge lies below the last row, where a right click must not open the
  // menu.
  f.ListMouseDown(f.MesList, Qt::RightButton, Qt::NoModifier, QPoint(5, f.MesList->viewport()->height() - 2));
  EXPECT_TRUE(popups.empty());

  Select(f.MesList, {0});
  f.ListMouseDown(f.MesList, Qt::RightButton, Qt::NoModifier, rowPoint(2));
  EXPECT_EQ(selected(), std::vector<int>{2});
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].x(), f.frameGeometry().left() + rowPoint(2).x() + 10);

  // The plain click on row 2 set the anchor, so Shift extends the selection from 2 to 4. Control
  // then toggles single rows: 3 goes out and 0 comes in.
  f.ListMouseDown(f.MesList, Qt::RightButton, Qt::ShiftModifier, rowPoint(4));
  EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4}));
  f.ListMouseDown(f.MesList, Qt::RightButton, Qt::ControlModifier, rowPoint(3));
  EXPECT_EQ(selected(), (std::vector<int>{2, 4}));
  f.ListMouseDown(f.MesList, Qt::RightButton, Qt::ControlModifier, rowPoint(0));
  EXPECT_EQ(selected(), (std::vector<int>{0, 2, 4}));
  // A selected row keeps the selection as it is.
  f.ListMouseDown(f.MesList, Qt::RightButton, Qt::NoModifier, rowPoint(2));
  EXPECT_EQ(selected(), (std::vector<int>{0, 2, 4}));
  f.ListMouseDown(f.MesList, Qt::LeftButton, Qt::NoModifier, rowPoint(1));
  // Right clicks on rows 2, 4, 3, 0 and 2 make five popups; the left click adds none.
  EXPECT_EQ(popups.size(), 5u);
}

// ---------------------------------------------------------------- unread pointers

class UnreadPointerTest : public ForumBrowserTest {
 protected:
  void SetUp() override {
    // The base comes first: it creates the log folders and sets base_, which WriteMenus needs.
    ForumBrowserTest::SetUp();
    WriteMenus();
    // Runs the test's script in place of the modal loop, so the dialog is worked and left without
    // an event loop. With no script it returns untouched, its result still not accepted.
    TUnRdPtrReserveForm::RunDialog = [this](TUnRdPtrReserveForm& d) {
      if (script_) script_(d);
    };
  }
  void TearDown() override {
    // The hook is static and its test version captures this fixture, so the real modal run has to
    // be restored before the fixture goes.
    TUnRdPtrReserveForm::RunDialog = [](TUnRdPtrReserveForm& d) { d.exec(); };
    ForumBrowserTest::TearDown();
  }
  std::vector<std::string> Commands() {
    // A queue file that was never written reads as an empty list, so no job and no file look alike
    // here; tests that care ask FileExists.
    return platform::ReadLines(engine::QueueCommandFile()).value_or(std::vector<std::string>{});
  }
  std::vector<std::string> Index() {
    return platform::ReadLines(engine::QueueIndexFile()).value_or(std::vector<std::string>{});
  }
  // Runs the dialog from RCButton with the given rows selected.
  bool RunDialog(TForumInspectForm& f, std::initializer_list<int> rows, std::function<void(TUnRdPtrReserveForm&)> s) {
    Select(f.MesList, rows);
    bool closed = false;
    // The result is read inside the script, while the dialog is at hand. The script refers to s
    // and closed of this call, which are valid during the click below; each call installs its own.
    script_ = [&](TUnRdPtrReserveForm& d) {
      s(d);
      closed = d.result() == QDialog::Accepted;
    };
    f.RCButton->click();
    return closed;
  }
  std::function<void(TUnRdPtrReserveForm&)> script_;
};

TEST_F(UnreadPointerTest, CountItemQueuesOneJobPerSelectedRoom) {
  TForumInspectForm& f = Open();
  Select(f.MesList, {0, 4});
  f.RCCountMenuItems[2]->trigger();  // "         20"
  // One job is five command lines: service, title, room, count and a blank. The index holds two
  // lines per job, a caption and the number of its command lines, here "5". The two files must
  // agree on that number.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"*GO FTEST", "  *TITLE_[ 1番会議室の未読を20個にする]"_sj,
                                                  "  *MES 1", "  \\RC 20", "", "*GO FTEST",
                                                  "  *TITLE_[ 5番会議室の未読を20個にする]"_sj, "  *MES 5",
                                                  "  \\RC 20", ""}));
  EXPECT_EQ(Index(), (std::vector<std::string>{"[Forum]FTEST     ：MES  1：未読を20個にする"_sj, "5",
                                               "[Forum]FTEST     ：MES  5：未読を20個にする"_sj, "5"}));
  // A placeholder among the rooms stops the walk; rooms before it keep their jobs.
  Select(f.MesList, {1, 2, 4});
  f.RCCountMenuItems[0]->trigger();  // "未読数  0"
  EXPECT_EQ(rec_.Texts("box"), std::vector<std::string>{"指定した会議室はありません"_sj});
  // Room 2 was queued before the placeholder at row 2 stopped the walk, and room 5 was not
  // reached: three jobs of two index lines make 6.
  EXPECT_EQ(Index().size(), 6u);
  EXPECT_EQ(Index()[4], "[Forum]FTEST     ：MES  2：未読を0個にする"_sj);
}

TEST_F(UnreadPointerTest, ReadUpToAMessageNumber) {
  TForumInspectForm& f = Open(Patio(), "Patio");
  platform::WriteLines(logs_ + "PATIO/PAT_", {RoomLine(1, 120, "p"_sj)});
  // The first Open found no menu, so this one refills the same window and f, taken above, stays
  // valid.
  Open(Patio(), "Patio");
  auto byNumber = [](const char* n) {
    return [n](TUnRdPtrReserveForm& d) {
      d.SayNumCheck->setChecked(true);
      EXPECT_FALSE(d.UnRdPtrEdit->isEnabled());
      EXPECT_TRUE(d.SayNumEdit->isEnabled());
      d.SayNumEdit->setText(QString::fromLatin1(n));
      d.Button1Click();
    };
  };
  // Room 1 ends at message 120, so 121 is refused and 120, tried last, is the highest number
  // accepted. A refusal leaves the dialog unaccepted and writes no queue file. Text that is no
  // number gets a different warning.
  EXPECT_FALSE(RunDialog(f, {0}, byNumber("121")));
  EXPECT_EQ(rec_.Texts("box"), std::vector<std::string>{"発言番号の指定が不適切です"_sj});
  EXPECT_FALSE(platform::FileExists(engine::QueueIndexFile()));
  EXPECT_FALSE(platform::FileExists(engine::QueueCommandFile()));
  EXPECT_FALSE(RunDialog(f, {0}, byNumber("x")));
  EXPECT_EQ(rec_.Texts("box").back(), "指定した数が不適切です"_sj);
  EXPECT_TRUE(RunDialog(f, {0}, byNumber("120")));
  // A patio job starts with *PATIO instead of *GO, and a message number goes out as #RC where a
  // count of unread messages uses \RC.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"*PATIO PAT01234", "  *TITLE_[ 1番会議室の既読を120番にする]"_sj,
                                                  "  *MES 1", "  #RC 120", ""}));
  EXPECT_EQ(Index(), (std::vector<std::string>{"[Patio]PAT01234  ：MES  1：120番の発言までを読んだことにする"_sj, "5"}));
}

TEST_F(UnreadPointerTest, EveryRoomOrTheSelectedRooms) {
  TForumInspectForm& f = Open();
  // Every named room, whatever is selected.
  EXPECT_TRUE(RunDialog(f, {1}, [](TUnRdPtrReserveForm& d) {
    d.AllMesCheck->setChecked(true);
    d.UnRdPtrList->item(0)->setSelected(true);  // "0"
    EXPECT_EQ(d.UnRdPtrEdit->text(), u"0"_s);
    d.Button1Click();
  }));
  std::vector<std::string> index = Index();
  // Rooms 1, 2 and 5 give three jobs of two index lines each. The placeholders 3 and 4 are skipped
  // without a box, as the box check after the next run shows.
  ASSERT_EQ(index.size(), 6u);
  EXPECT_EQ(index[0], "[Forum]FTEST     ：MES  1：未読を0個にする"_sj);
  EXPECT_EQ(index[2], "[Forum]FTEST     ：MES  2：未読を0個にする"_sj);
  EXPECT_EQ(index[4], "[Forum]FTEST     ：MES  5：未読を0個にする"_sj);

  // Selected rooms: a placeholder is named and passed over.
  EXPECT_TRUE(RunDialog(f, {2, 4}, [](TUnRdPtrReserveForm& d) {
    EXPECT_FALSE(d.SayNumCheck->isEnabled());  // several rooms selected
    d.UnRdPtrEdit->setText(u"30"_s);
    d.Button1Click();
  }));
  EXPECT_EQ(rec_.Texts("box"), std::vector<std::string>{"3番会議室はありません"_sj});
  index = Index();
  // Unlike the count items, the dialog goes on after a placeholder: room 3 gets a box and room 5
  // its job. That is the fourth job, hence 8 index lines and 4 x 5 = 20 command lines.
  ASSERT_EQ(index.size(), 8u);
  EXPECT_EQ(index[6], "[Forum]FTEST     ：MES  5：未読を30個にする"_sj);
  EXPECT_EQ(Commands().size(), 20u);

  // Counts that are no number or negative.
  rec_.Clear();
  EXPECT_FALSE(RunDialog(f, {0}, [](TUnRdPtrReserveForm& d) {
    d.UnRdPtrEdit->setText(u"-1"_s);
    d.Button1Click();
  }));
  // With every room chosen the same bad count closes the dialog as accepted, while for selected
  // rooms it stays unaccepted. Both give the warning, and neither adds a job.
  EXPECT_TRUE(RunDialog(f, {0}, [](TUnRdPtrReserveForm& d) {
    d.AllMesCheck->setChecked(true);
    d.UnRdPtrEdit->setText(u"-1"_s);
    d.Button1Click();
  }));
  EXPECT_EQ(rec_.Texts("box"), (std::vector<std::string>(2, "指定した数が不適切です"_sj)));
  EXPECT_EQ(Index().size(), 8u);
}

// ---------------------------------------------------------------- the main window's side

class BrowserFromMainWindowTest : public ForumBrowserTest {
 protected:
  void SetUp() override {
    // The order matters: the base resets the extensions, so the browser is installed after it, and
    // the main window is built last, when its service list and start settings are in place.
    ForumBrowserTest::SetUp();
    catalogue::FirstActivation() = false;
    catalogue::SavedListIndexes() = {0, 0, 0, 0};
    auto ini = Ini();
    ini.WriteString("Marvoli", "Opening", "no");
    ini.WriteString("Marvoli", "App", "26/01/05");
    ini.WriteString("Marvoli", "Version", "1.17");
    ini.WriteString("NIFObject", "0", Forum());
    ini.WriteString("NIFObject", "1", Patio());
    ini.WriteInteger("NIFObject", "Count", 2);
    browse::InstallForumBrowser();
    main_ = std::make_unique<TDravel>();
  }
  void TearDown() override {
    // The browser goes before the main window, whose lists it works with when it closes.
    ForumBrowserTest::TearDown();
    main_.reset();
  }
  std::unique_ptr<TDravel> main_;
};

TEST_F(BrowserFromMainWindowTest, EnterOnAForumRowOpensAndClosingReloadsTheLists) {
  WriteMenus();
  main_->TabSet1->setCurrentIndex(1);
  main_->TabSet1Click();
  main_->ForumList->SetItemIndex(0);
  Key(main_->ForumList, Qt::Key_Return);
  ASSERT_NE(ForumInspectForm, nullptr);
  EXPECT_TRUE(ForumInspectForm->isVisible());
  EXPECT_EQ(ForumInspectForm->ServiceName(), Forum());

  // What a session's read notifications reach.
  engine::SessionWindows& windows = catalogue::SessionWindowsOfApp();
  EXPECT_TRUE(windows.ForumBrowserOpen());
  EXPECT_EQ(windows.ForumBrowserCaption(), Forum());
  windows.MarkBrowserRowUnread(engine::BrowserList::Lib, 1);
  // The room list has five rows, so row 30 does not exist and the call must pass without effect. A
  // session can report a room that the open browser does not list.
  windows.MarkBrowserRowUnread(engine::BrowserList::Mes, 30);
  EXPECT_EQ(ForumInspectForm->LibList->Mark(1), RowMark::Unread);

  // Closing reloads the main lists with the flags the browser wrote.
  Ini().WriteString(Forum(), "AlreadyRead", "no");
  ForumInspectForm->ExitButton->click();
  EXPECT_EQ(ForumInspectForm, nullptr);
  EXPECT_FALSE(windows.ForumBrowserOpen());
  EXPECT_EQ(main_->ForumList->RowMark(0), resources::StateMarks::Unread);
  EXPECT_EQ(main_->ForumList->ItemIndex(), 0);

  // The PATIO list opens a PATIO browser; with no row selected nothing shows.
  main_->PatioList->SetItemIndex(-1);
  main_->PatioListDblClick(main_->PatioList);
  ASSERT_NE(ForumInspectForm, nullptr);
  EXPECT_FALSE(ForumInspectForm->isVisible());
  main_->PatioList->SetItemIndex(0);
  main_->PatioListDblClick(main_->PatioList);
  EXPECT_TRUE(ForumInspectForm->isVisible());
  EXPECT_EQ(ForumInspectForm->BrowseKind, "Patio");
}

// A browser left on a service that is deleted, renamed or overwritten would write its room
// flags and schedules into a section that no service owns any more.
TEST_F(BrowserFromMainWindowTest, DeletingRenamingOrOverwritingTheServiceShownClosesTheBrowser) {
  WriteMenus();
  catalogue::InstallServiceCommands();
  main_->TabSet1->setCurrentIndex(1);
  main_->TabSet1Click();
  main_->ForumList->SetItemIndex(0);
  main_->ForumListDblClick(main_->ForumList);
  ASSERT_NE(ForumInspectForm, nullptr);
  catalogue::DeleteService(Forum());
  EXPECT_EQ(ForumInspectForm, nullptr);
  // The browser must be gone without writing to the section again, or the section would reappear
  // after the deletion.
  EXPECT_FALSE(Ini().SectionExists(Forum()));

  // Another service's deletion leaves it open; a rename of the one shown closes it.
  main_->PatioList->SetItemIndex(0);
  main_->PatioListDblClick(main_->PatioList);
  ASSERT_NE(ForumInspectForm, nullptr);
  Ini().WriteString("Other", "Kind", "HP");
  catalogue::DeleteService("Other");
  ASSERT_NE(ForumInspectForm, nullptr);
  auto saved = TScheduleDialog::RunModal();
  TScheduleDialog::RunModal() = [](QDialog& d) {
    // The cast to a reference throws if another dialog arrives, so a wrong command cannot pass
    // unnoticed. Button2Click plays the OK button, and its result is handed back as the modal run
    // would.
    auto& p = dynamic_cast<TPATIOSetForm&>(d);
    p.ServiceNameEdit->setText(u"改名パティオ"_s);
    p.PasswordEdit->setText(u"pw"_s);
    p.Button2Click();
    return d.result() == QDialog::Accepted;
  };
  main_->TabSet1->setCurrentIndex(3);
  main_->TabSet1Click();
  main_->PatioList->SetItemIndex(0);
  catalogue::EditPatioService(*main_);
  TScheduleDialog::RunModal() = saved;
  EXPECT_EQ(ForumInspectForm, nullptr);
  EXPECT_FALSE(Ini().SectionExists(Patio()));
  // The rename moves the settings to a new section: the log file name comes along and the old
  // section is gone.
  EXPECT_EQ(Ini().ReadString("改名パティオ"_sj, "LogFile", ""), "PAT");

  // A new service that overwrites the one shown replaces its section too.
  main_->PatioList->SetItemIndex(0);
  main_->PatioListDblClick(main_->PatioList);
  ASSERT_NE(ForumInspectForm, nullptr);
  // Answers the question about overwriting the existing name in advance; the recorder shows no
  // real box.
  rec_.answers = {platform::MsgAnswer::Ok};
  TScheduleDialog::RunModal() = [](QDialog& d) {
    auto& h = dynamic_cast<THPSetForm&>(d);
    h.HPNameEdit->setText(u"改名パティオ"_s);
    h.HPIdEdit->setText(u"ABC00001"_s);
    h.HPLogFileNameEdit->setText(u"h.log"_s);
    h.OKButtonClick();
    return d.result() == QDialog::Accepted;
  };
  catalogue::AddHPService(*main_);
  TScheduleDialog::RunModal() = saved;
  EXPECT_EQ(ForumInspectForm, nullptr);
  // The section keeps its name but now describes a service of another kind, so the patio browser
  // could no longer belong to it.
  EXPECT_EQ(Ini().ReadString("改名パティオ"_sj, "Kind", ""), "HP");
}

}  // namespace

namespace {

// Not a timed test: run with --gtest_also_run_disabled_tests for the figure.
TEST_F(ForumBrowserTest, DISABLED_FillBenchmarkTwentyRoomsAndLibrariesOfLargeMenus) {
  std::vector<std::string> rooms, libs, news;
  for (int n = 1; n <= 20; ++n) {
    // The entries are padded to at least 250 bytes, so the fill handles long lines as well as many
    // of them.
    std::string r = RoomLine(n, 99999, "会議室"_sj);
    std::string l = LibLine(n, "ライブラリ"_sj);
    while (r.size() < 250) r += "名前"_sj;
    while (l.size() < 250) l += "題名"_sj;
    rooms.push_back(r);
    libs.push_back(l);
  }
  // What a capture leaves after the menu: prompts and stray text.
  for (int i = 0; i < 5000; ++i) {
    rooms.push_back(std::string(200, 'x'));
    libs.push_back(std::string(200, 'y'));
    news.push_back("ニュースの行"_sj + std::string(180, 'z'));
  }
  platform::WriteLines(base_ + "_", rooms);
  platform::WriteLines(base_ + "#", libs);
  platform::WriteLines(base_ + "_.$$$", news);
  for (int n = 1; n <= 20; ++n) {
    Ini().WriteString(Forum(), "MES" + platform::IntToStr(n) + "Access", "A");
    Ini().WriteString(Forum(), "LIB" + platform::IntToStr(n) + "Access", "A");
  }
  // The first fill also creates the window and stays outside the timing; the loop measures refills
  // of an existing window.
  Open();
  constexpr int kRuns = 20;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i) Open();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRuns;
  // The 5000 stray lines per file must add no rows, so both lists stay at 20.
  ASSERT_EQ(ForumInspectForm->MesList->count(), 20);
  ASSERT_EQ(ForumInspectForm->LibList->count(), 20);
  std::printf("browser fill, 20 rooms and 20 libraries, 3 x 5000-line captures: %.2f ms\n", ms);
  // The recorded property is cut to whole milliseconds, so 12.7 is stored as 12; the printed line
  // keeps two decimals.
  RecordProperty("fill_ms", static_cast<int>(ms));
}

}  // namespace
