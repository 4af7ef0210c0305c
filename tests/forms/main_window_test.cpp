#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolButton>
#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>

#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "catalogue/opening_form.h"
#include "catalogue/service_lists.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "engine/session_ui_recorder.h"
#include "platform/files.h"
#include "platform/help_window_qt.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "resources/state_marks.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using namespace Qt::StringLiterals;
using resources::StateMarks;

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the unnamed
// one.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace {

// The application with this program's resources loaded.
QApplication& App() {
  // The initialiser of the static runs once per process, so later calls return the same
  // application without loading the resources again.
  static QApplication& app = []() -> QApplication& {
    QApplication& a = testing_support::EnsureApp();
    InitResources();
    return a;
  }();
  return app;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The window runs its start-up work when it is activated with this flag set.
    catalogue::FirstActivation() = true;
    catalogue::SavedListIndexes() = {0, 0, 0, 0};
    catalogue::SetCommandLine("");
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    engine::QuitAfterSession() = false;
  }
  // The window goes first, before the lock and the extensions it works with are reset.
  void TearDown() override {
    form_.reset();
    engine::UnlockSessionControls();
    catalogue::Extensions() = catalogue::MainWindowExtensions();
  }
  platform::ProfileFile Ini() { return platform::OpenSettings(); }
  // A settings file of an earlier start, without the splash.
  void Known(const char* version = "1.17") {
    auto ini = Ini();
    ini.WriteString("Marvoli", "App", "26/01/05");
    ini.WriteString("Marvoli", "Version", version);
    ini.WriteString("Marvoli", "Opening", "no");
  }
  // Appends at index Count and then raises Count: with two services stored, the new one gets key 2
  // and Count becomes 3. Names are not checked for duplicates. A null read leaves AlreadyRead out,
  // which is a different case from any text in it.
  void AddService(const std::string& name, const std::string& kind, const char* read = nullptr) {
    auto ini = Ini();
    int n = static_cast<int>(ini.ReadInteger("NIFObject", "Count", 0));
    ini.WriteString("NIFObject", std::to_string(n), name);
    ini.WriteInteger("NIFObject", "Count", n + 1);
    ini.WriteString(name, "Kind", kind);
    if (read) ini.WriteString(name, "AlreadyRead", read);
  }
  // make_unique builds the new window before the assignment destroys an old one, so a test that
  // starts twice resets form_ itself first.
  TDravel& Create() {
    form_ = std::make_unique<TDravel>();
    return *form_;
  }
  // Shows the window and lets its activation run.
  TDravel& CreateAndActivate() {
    TDravel& f = Create();
    f.show();
    f.activateWindow();
    // Activation arrives as an event, so the queue has to run before the flag tells whether it
    // happened.
    QApplication::processEvents();
    if (catalogue::FirstActivation()) f.FormActivate();  // a platform without activation events
    return f;
  }
  // sendEvent delivers straight to the target before it returns, so the widget needs no keyboard
  // focus.
  void Key(QObject* target, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }

  // The clock is fixed, which gives the date 26/12/21 in the first-start test. Declared before
  // form_, so the folder outlives the window.
  testing_support::TempEnv env_{"2026-12-21T09:30:00", {.windows = ""}};
  std::unique_ptr<TDravel> form_;
  platform::ScopedMessageRecorder rec_;
};

TEST_F(MainWindowTest, FirstStartWithoutSettings) {
  std::vector<std::string> order;
  catalogue::Extensions().reserveMyForum = [&](TDravel&) { order.push_back("ReserveMyForum"); };
  int splashes = TOpeningForm::ShownCount();
  TDravel& f = CreateAndActivate();
  EXPECT_EQ(TOpeningForm::ShownCount(), splashes + 1);
  // The splash is gone once creation has finished.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TOpeningForm*>(w)) << "splash left";

  QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  EXPECT_EQ(f.size(), QSize(500, 400));
  EXPECT_EQ(f.pos(), QPoint((screen.width() - 500) / 2, (screen.height() - 400) / 2));
  auto ini = Ini();
  EXPECT_EQ(ini.ReadString("Marvoli", "App", ""), "26/12/21");
  EXPECT_EQ(ini.ReadString("Marvoli", "Version", ""), "1.17");
  EXPECT_EQ(rec_.Texts("help"), (std::vector<std::string>{"FirstUse"}));  // not UserNews, though it changed
  // No member to reserve for: the chooser would offer nothing.
  EXPECT_TRUE(order.empty());

  EXPECT_EQ(f.windowTitle(), u"Marvoli!! for Windows"_s);
  EXPECT_EQ(f.PhoneStatusLabel->text(), u"アイドル中"_s);
  EXPECT_EQ(f.TermStatusLabel->text(), QString());
  ASSERT_EQ(f.TabSet1->count(), 4);
  EXPECT_EQ(f.TabSet1->tabText(3), u"PATIO"_s);
  EXPECT_EQ(f.PageShown(), 0);
  EXPECT_TRUE(resources::Marks().Made());

  // Later activations only repaint.
  f.FormActivate();
  EXPECT_EQ(rec_.Texts("help").size(), 1u);
}

TEST_F(MainWindowTest, VersionChangeOpensUserNewsOnce) {
  // 1.00 differs from the program's 1.17, so the news opens, and the new version is stored during
  // the same start.
  Known("1.00");
  CreateAndActivate();
  EXPECT_EQ(rec_.Texts("help"), (std::vector<std::string>{"UserNews"}));
  EXPECT_EQ(Ini().ReadString("Marvoli", "Version", ""), "1.17");
  // The next start finds 1.17 and opens nothing.
  form_.reset();
  rec_.Clear();
  catalogue::FirstActivation() = true;
  CreateAndActivate();
  EXPECT_TRUE(rec_.Texts("help").empty());
}

TEST_F(MainWindowTest, RestoredBoundsAndSavedAtClose) {
  Known();
  auto ini = Ini();
  QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  ini.WriteInteger("Marvoli", "Height", screen.height());  // equal to the screen: 10 less
  ini.WriteInteger("Marvoli", "Width", 420);
  ini.WriteInteger("Marvoli", "Top", 33);
  ini.WriteInteger("Marvoli", "Left", 44);
  TDravel& f = CreateAndActivate();
  // Just the height is corrected, for example from 768 to 758 on a screen 768 high. Width, left
  // and top come back as stored.
  EXPECT_EQ(f.size(), QSize(420, screen.height() - 10));
  EXPECT_EQ(f.pos(), QPoint(44, 33));
  f.resize(480, 310);
  f.move(50, 60);
  // Closing writes the bounds set just above over the restored ones and frees the shared state
  // marks.
  f.KX1Click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(resources::Marks().Made());
  EXPECT_EQ(ini.ReadInteger("Marvoli", "Height", 0), 310);
  EXPECT_EQ(ini.ReadInteger("Marvoli", "Width", 0), 480);
  EXPECT_EQ(ini.ReadInteger("Marvoli", "Top", 0), 60);
  EXPECT_EQ(ini.ReadInteger("Marvoli", "Left", 0), 50);
}

TEST_F(MainWindowTest, OnlyThePlainMinimiseCommandMakesTheWindowAnIcon) {
  Known();
  TDravel& f = CreateAndActivate();
  // The whole value is compared, without masking the low four bits: 0xF021 & 0xFFF0 would be
  // 0xF020 and would wrongly count as the plain command.
  f.WMSysCommand(0xF021);  // low bits set: the usual path
  EXPECT_FALSE(f.windowState() & Qt::WindowMinimized);
  f.WMSysCommand(0xF020);
  EXPECT_TRUE(f.windowState() & Qt::WindowMinimized);
}

TEST_F(MainWindowTest, FirstStartWithAMemberReservesTheMyForumListFirst) {
  std::vector<std::string> order;
  catalogue::Extensions().reserveMyForum = [&](TDravel&) {
    order.push_back("ReserveMyForum");
    EXPECT_TRUE(rec_.Texts("help").empty());
  };
  auto ini = Ini();
  ini.WriteString("Marvoli", "Opening", "no");
  ini.WriteString("IDList", "Count", "1");
  ini.WriteString("IDList", "Name0", "taro");
  CreateAndActivate();
  EXPECT_EQ(order, (std::vector<std::string>{"ReserveMyForum"}));
  EXPECT_EQ(rec_.Texts("help"), (std::vector<std::string>{"FirstUse"}));
}

TEST_F(MainWindowTest, SettingsShapeTheWindow) {
  Known();
  auto ini = Ini();
  ini.WriteString("Marvoli", "ToolBar", "YES");  // only "yes" shows it
  ini.WriteString("Marvoli", "LIBEXPL", "1");
  ini.WriteString("Marvoli", "MainCol", "3");
  TDravel& f = CreateAndActivate();
  EXPECT_FALSE(f.ToolBarPanel->isVisible());
  EXPECT_TRUE(f.StatusPanel->isVisible());
  EXPECT_TRUE(f.ExplorerMenu->isVisible());
  // isHidden() looks at the button's own state. isVisible() would also be false whenever a parent,
  // such as a hidden panel, is not shown.
  EXPECT_FALSE(f.ExplorerButton->isHidden());
  EXPECT_EQ(f.PatioList->Columns(), 3);
  EXPECT_TRUE(f.PatioList->isWrapping());
}

TEST_F(MainWindowTest, TheSelectedTabStandsOut) {
  Known();
  TDravel& f = CreateAndActivate();
  f.TabSet1->setCurrentIndex(1);
  QApplication::processEvents();
  // One picture serves all tabs, so they are compared in the same state.
  const QImage image = f.TabSet1->grab().toImage();
  // The mean lightness of a tab's inside.
  auto lightness = [&](int tab) {
    // Three pixels are cut off on each side to keep borders out of the mean.
    const QRect r = f.TabSet1->tabRect(tab).adjusted(3, 3, -3, -3);
    long long sum = 0, n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x, ++n) sum += QColor(image.pixel(x, y)).lightness();
    // An empty rectangle has no pixels, so this avoids a division by zero.
    return n ? sum / n : 0;
  };
  // Lightness runs from 0 to 255; a lead of more than 10 leaves room for differences in text.
  for (int other : {0, 2, 3}) EXPECT_GT(lightness(1) - lightness(other), 10) << other;
}

TEST_F(MainWindowTest, ListsMarksAndKinds) {
  Known();
  AddService("mail", "General", "Yes");  // another case counts as unread
  AddService("news", "General");          // missing key: read
  AddService("room", "patio");            // no such kind
  AddService("forum1", "Forum", "no");
  AddService("hp1", "HP", "yes");
  AddService("patio1", "Patio");
  AddService("blank", "");
  TDravel& f = CreateAndActivate();
  // Seven services give five rows: two General and one on each other page. Kinds are compared
  // exactly, so "patio" and the empty kind land in no list.
  EXPECT_EQ(f.GeneralList->count(), 2);
  // Exactly "yes" or a missing key means read; other text, such as "Yes" or "no", means unread.
  EXPECT_EQ(f.GeneralList->RowMark(0), StateMarks::Unread);
  EXPECT_EQ(f.GeneralList->RowMark(1), StateMarks::Read);
  EXPECT_EQ(f.ForumList->count(), 1);
  EXPECT_EQ(f.ForumList->RowMark(0), StateMarks::Unread);
  EXPECT_EQ(f.HPList->count(), 1);
  EXPECT_EQ(f.PatioList->count(), 1);
  EXPECT_EQ(f.PatioList->RowName(0), "patio1");
  // Every non-empty list starts with its first row selected.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(f.List(p)->ItemIndex(), 0) << p;

  // The unread row is drawn with its mark: frame, then fuchsia with a maroon shade.
  QImage img = f.GeneralList->viewport()->grab().toImage();
  QRect r = f.GeneralList->visualItemRect(f.GeneralList->item(1));
  // Marks are drawn 2 pixels from the left edge, so (2, 0) is the mark's own corner (0, 0) and (7,
  // 5) its pixel (5, 5).
  EXPECT_EQ(QColor(img.pixel(2, 0)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(img.pixel(2 + 5, 5)), QColor(255, 0, 255));
  EXPECT_EQ(QColor(img.pixel(2 + 12, 12)), QColor(128, 0, 0));
  // The same pixel of the second row's mark, which is read and therefore green.
  EXPECT_EQ(QColor(img.pixel(2 + 5, r.top() + 5)), QColor(0, 255, 0));
}

TEST_F(MainWindowTest, ReloadKeepsSelectionsAndDropsOnesPastTheEnd) {
  Known();
  AddService("g0", "General");
  AddService("g1", "General");
  AddService("f0", "Forum");
  TDravel& f = CreateAndActivate();
  f.GeneralList->SetItemIndex(1);
  Ini().WriteString("g1", "AlreadyRead", "no");
  f.ReloadServiceLists();
  EXPECT_EQ(f.GeneralList->ItemIndex(), 1);
  EXPECT_EQ(f.GeneralList->RowMark(1), StateMarks::Unread);
  // As many services, one of them another: its row shows the new name.
  auto ini = Ini();
  ini.WriteString("NIFObject", "1", "g2");
  ini.WriteString("g2", "Kind", "General");
  f.ReloadServiceLists();
  EXPECT_EQ(f.GeneralList->RowName(1), "g2");
  EXPECT_EQ(f.GeneralList->RowMark(1), StateMarks::Read);
  // The selection follows the row number, not the service: row 1 was g1 and is now g2.
  EXPECT_EQ(f.GeneralList->ItemIndex(), 1);
  // The last row removed: the list keeps the index and shows no selection.
  ini.WriteString("NIFObject", "1", "f0");
  // AddService() left three entries, g0, g1 and f0. Entry 1 is now f0, and a count of 2 cuts off
  // the old third one, so f0 is not listed twice.
  ini.WriteString("NIFObject", "Count", "2");
  f.ReloadServiceLists();
  EXPECT_EQ(f.GeneralList->count(), 1);
  EXPECT_EQ(f.GeneralList->ItemIndex(), -1);
  // The saved index stays at 1 although the list reports -1.
  EXPECT_EQ(catalogue::SavedListIndexes()[0], 1);
  EXPECT_EQ(f.ForumList->ItemIndex(), 0);
}

// What the member sees of the four lists.
struct ListsSeen {
  struct List {
    std::vector<std::string> names;
    std::vector<int> marks;
    std::vector<QString> descriptions;
    int index, current, top, left;
    std::vector<int> selected;
    bool operator==(const List&) const = default;
  };
  std::array<List, 4> lists;
  bool operator==(const ListsSeen&) const = default;
};

ListsSeen Seen(TDravel& f) {
  QApplication::processEvents();
  ListsSeen seen;
  for (int p = 0; p < 4; ++p) {
    ServiceListBox* l = f.List(p);
    ListsSeen::List& s = seen.lists[p];
    for (int i = 0; i < l->count(); ++i) {
      s.names.push_back(l->RowName(i));
      s.marks.push_back(l->RowMark(i));
      s.descriptions.push_back(l->item(i)->data(Qt::AccessibleDescriptionRole).toString());
    }
    s.index = l->ItemIndex();
    s.current = l->currentRow();
    s.top = l->verticalScrollBar()->value();
    s.left = l->horizontalScrollBar()->value();
    s.selected = l->SelectedRows();
  }
  return seen;
}

std::ostream& operator<<(std::ostream& o, const ListsSeen& s) {
  for (int p = 0; p < 4; ++p) {
    const ListsSeen::List& l = s.lists[p];
    o << "\n list " << p << ": index " << l.index << " current " << l.current << " top " << l.top << " left "
      << l.left << " rows";
    for (std::size_t i = 0; i < l.names.size(); ++i)
      o << " " << l.names[i] << "/" << l.marks[i] << "/" << l.descriptions[i].toStdString();
  }
  return o;
}

// A reload shows exactly what clearing the four lists and loading them again
// shows, whatever changed in the file since the lists were filled.
TEST_F(MainWindowTest, ReloadShowsWhatARefillShows) {
  const std::string path = Ini().Path();
  // Another program's rewrite of the file: a service's mark, as it sets it.
  auto rewrite = [path](const std::string& service, const std::string& from, const std::string& to) {
    std::string text = *platform::ReadFileBytes(path);
    std::size_t at = text.find("AlreadyRead=" + from, text.find("[" + service + "]"));
    ASSERT_NE(at, std::string::npos) << service;
    text.replace(at, 12 + from.size(), "AlreadyRead=" + to);
    ASSERT_TRUE(platform::WriteFileAtomic(path, text, 0600));
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"nothing", [] {}},
      {"a mark cleared by another program", [&] { rewrite("g4", "yes", "no"); }},
      {"a mark set by another program", [&] { rewrite("f1", "no", "yes"); }},
      {"a mark cleared here", [&] { Ini().WriteString("g30", "AlreadyRead", "no"); }},
      {"a service added", [&] {
         AddService("g-new", "General", "no");
       }},
      {"a service removed", [&] {
         auto ini = Ini();
         ini.WriteString("NIFObject", "4", ini.ReadString("NIFObject", "44", ""));
         ini.WriteInteger("NIFObject", "Count", 44);
       }},
      {"a service renamed", [&] {
         auto ini = Ini();
         ini.WriteString("NIFObject", "2", "g2-renamed");
         ini.WriteString("g2-renamed", "Kind", "General");
       }},
      {"a kind changed", [&] { Ini().WriteString("g5", "Kind", "Forum"); }},
      {"two rows swapped", [&] {
         auto ini = Ini();
         ini.WriteString("NIFObject", "0", "g1");
         ini.WriteString("NIFObject", "1", "g0");
       }},
  };
  // The same view, the same change, then the reload or the refill.
  auto after = [&](const Case& c, bool refill) {
    form_.reset();
    platform::DeleteFile(path);
    Known();
    for (int i = 0; i < 40; ++i) AddService("g" + std::to_string(i), "General", i % 7 == 3 ? "no" : "yes");
    for (int i = 0; i < 5; ++i) AddService("f" + std::to_string(i), "Forum", i == 1 ? "no" : "yes");
    catalogue::SavedListIndexes() = {0, 0, 0, 0};
    TDravel& f = CreateAndActivate();
    f.resize(300, 240);
    // A reload before the change: what it kept must not hide the change.
    f.ReloadServiceLists();
    c.change();
    // The member's view: the General list scrolled away from its selection,
    // the Forum list's current row not selected, the HP list empty.
    f.GeneralList->SetItemIndex(5);
    f.GeneralList->verticalScrollBar()->setValue(f.GeneralList->verticalScrollBar()->maximum());
    f.ForumList->SetItemIndex(2);
    f.ForumList->clearSelection();
    QApplication::processEvents();
    if (refill) {
      for (int p = 0; p < 4; ++p) catalogue::SavedListIndexes()[p] = f.List(p)->ItemIndex();
      for (int p = 0; p < 4; ++p) f.List(p)->clear();
      f.LoadServiceLists();
    } else {
      f.ReloadServiceLists();
    }
    return std::make_pair(Seen(f), catalogue::SavedListIndexes());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reloaded = after(c, false);
    const auto refilled = after(c, true);
    EXPECT_EQ(reloaded.first, refilled.first);
    EXPECT_EQ(reloaded.second, refilled.second);
  }
}

TEST_F(MainWindowTest, ListLookFromSettings) {
  Known();
  AddService("g0", "General");
  auto ini = Ini();
  ini.WriteString("Marvoli", "FontSize0", "12");
  // Colour numbers hold red in the low byte and blue in the high one, the reverse of the usual
  // #RRGGBB.
  ini.WriteString("Marvoli", "Color0", "255");          // 0x0000FF: red
  ini.WriteString("Marvoli", "FontColor0", "16711680");  // 0xFF0000: blue
  TDravel& f = CreateAndActivate();
  EXPECT_TRUE(rec_.calls.empty());
  for (int p = 0; p < 4; ++p) {
    // The settings with suffix 0 apply to all four pages, not just to the first.
    EXPECT_EQ(f.List(p)->RowHeight(), 19);
    EXPECT_EQ(f.List(p)->font().pointSize(), 12);
    EXPECT_EQ(f.List(p)->Background(), QColor(255, 0, 0));
    EXPECT_EQ(f.List(p)->FontColor(), QColor(0, 0, 255));
  }
  EXPECT_EQ(f.GeneralList->visualItemRect(f.GeneralList->item(0)).height(), 19);
}

TEST_F(MainWindowTest, ColourThatIsNoNumberEndsTheFirstActivation) {
  Known("1.00");
  auto ini = Ini();
  // A negative number still parses, so this colour raises no error and the font size after it is
  // the first to fail.
  ini.WriteString("Marvoli", "Color0", "-6");
  ini.WriteString("Marvoli", "FontSize0", "big");
  ini.WriteString("AutoPilotList", "Count", "1");
  ini.WriteString("AutoPilotList", "0", "Name");
  // This would start the autopilot and version 1.00 would open the news, so both being absent
  // shows that the activation stopped at the error.
  catalogue::SetCommandLine("\"Name\"");
  engine::SessionWindowsRecorder ui;
  int starts = 0;
  catalogue::Extensions().sessionWindows = [&]() -> engine::SessionWindows& {
    ++starts;
    return ui;
  };
  TDravel& f = CreateAndActivate();
  EXPECT_EQ(rec_.Texts("error"), (std::vector<std::string>{"'big' は正しい整数値ではありません"_sj}));
  // The background before it was applied; the command line and the help topic were skipped.
  EXPECT_EQ(f.GeneralList->RowHeight(), 16);
  EXPECT_TRUE(rec_.Texts("help").empty());
  EXPECT_EQ(starts, 0);
  // The flag is cleared despite the error, so a later activation does not run the start again.
  EXPECT_FALSE(catalogue::FirstActivation());

  form_.reset();
  rec_.Clear();
  catalogue::FirstActivation() = true;
  // The font size is still "big", yet the error names the colour: it is read first, and the first
  // failure ends the work.
  Ini().WriteString("Marvoli", "Color0", "clWindow");
  CreateAndActivate();
  EXPECT_EQ(rec_.Texts("error"), (std::vector<std::string>{"'clWindow' は正しい整数値ではありません"_sj}));
}

// Adds an autopilot entry called Name whose member taro has an ID and a mail log, which is enough
// for a session to start. The session's windows are replaced by a recorder, and starts_ counts how
// often they are asked for.
class CommandLineStartTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The base has to run first: it clears the extensions, which would drop the hook installed
    // below.
    MainWindowTest::SetUp();
    Known();
    auto ini = Ini();
    ini.WriteString("AutoPilotList", "Count", "1");
    ini.WriteString("AutoPilotList", "0", "Name");
    ini.WriteString("AutoPilot_Name", "NIFId", "taro");
    ini.WriteString("AutoPilot_Name", "Host", "host1");
    ini.WriteString("IDList", "Count", "1");
    ini.WriteString("IDList", "Name0", "taro");
    ini.WriteString("IDList", "ID0", "ABC01234");
    ini.WriteString("IDList", "Mail0", "MAIL");
    // A program that exits at once with success, so no real terminal is needed.
    ini.WriteString("Marvoli", "HideTerm", "/bin/true");
    catalogue::Extensions().sessionWindows = [this]() -> engine::SessionWindows& {
      ++starts_;
      return ui_;
    };
  }
  // A missing log reads as empty text, so a search in it fails without a crash.
  std::string LogText() {
    auto b = platform::ReadFileBytes(platform::ProgramFile("LOG"));
    return b ? *b : std::string();
  }
  engine::SessionWindowsRecorder ui_;
  int starts_ = 0;
};

TEST_F(CommandLineStartTest, SwitchesInAnyCaseStartTheAutoPilotAtOnce) {
  for (const char* line : {"\"Name\" -p- -e- -x", "\"Name\" -P- -E- -X", "\"Name\" -p- -E- -x"}) {
    SCOPED_TRACE(line);
    form_.reset();
    catalogue::FirstActivation() = true;
    // Each round ends with a session active, so the lock, the quit flag and the log are reset by
    // hand. An old log would satisfy the search below.
    engine::UnlockSessionControls();
    engine::QuitAfterSession() = false;
    std::filesystem::remove(platform::SysPath(platform::ProgramFile("LOG")));
    catalogue::SetCommandLine(line);
    CreateAndActivate();
    EXPECT_TRUE(engine::SessionActive());
    EXPECT_TRUE(engine::QuitAfterSession());
    EXPECT_FALSE(ui_.padChecked);
    EXPECT_FALSE(ui_.autoLogoffChecked);
    // The autopilot names taro, and the ID list turns that name into ABC01234.
    EXPECT_EQ(ui_.ddeItem, "ABC01234");
    // The LOGIN line of a run with both options off ends with the name and one blank.
    std::string log = LogText();
    EXPECT_NE(log.find(" Name \r\n"), std::string::npos) << log;
  }
}

TEST_F(CommandLineStartTest, WithoutSwitchesBothOptionsStayOn) {
  // -P lacks the closing minus and -Ex is neither -E- nor -X, so no switch takes effect.
  catalogue::SetCommandLine("\"Name\" -P -Ex");
  CreateAndActivate();
  EXPECT_EQ(starts_, 1);
  EXPECT_TRUE(ui_.padChecked);
  EXPECT_TRUE(ui_.autoLogoffChecked);
  EXPECT_FALSE(engine::QuitAfterSession());
}

TEST_F(CommandLineStartTest, NothingStartsForAnUnknownNameOrSwitchesAlone) {
  // The three lines fail for different reasons: no name at all, a name in another case, and a name
  // without quotes.
  for (const char* line : {"-X", "\"name\" -x", "Name -x"}) {
    SCOPED_TRACE(line);
    form_.reset();
    catalogue::FirstActivation() = true;
    catalogue::SetCommandLine(line);
    CreateAndActivate();
    // The counter is not reset between rounds, so a start in any of them would show here.
    EXPECT_EQ(starts_, 0);
    // The -x in each line must not leave the quit flag behind when nothing was started.
    EXPECT_FALSE(engine::QuitAfterSession());
    EXPECT_FALSE(engine::SessionActive());
  }
}

TEST_F(CommandLineStartTest, AStartThatGivesUpDoesNotQuitALaterSession) {
  // Without a mail log the start fails late, after the session windows were already asked for,
  // hence the count of 1 below.
  Ini().WriteString("IDList", "Mail0", "");
  catalogue::SetCommandLine("\"Name\" -x");
  CreateAndActivate();
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(rec_.Texts("box"), (std::vector<std::string>{"Mailのログが指定されていません"_sj}));
  EXPECT_FALSE(engine::SessionActive());
  // The -x asked to quit after this session. Were the flag left set, the next session started by
  // hand would end the program.
  EXPECT_FALSE(engine::QuitAfterSession());
}

TEST_F(MainWindowTest, KeysSwitchPagesOpenAndDelete) {
  Known();
  std::string logs = env_.Root() + "/logs/";
  platform::ForceDirectories(logs);
  platform::WriteFileAtomic(logs + "MAIL.LOG", "mail");
  auto ini = Ini();
  ini.WriteString("Marvoli", "LogFileFolder", logs);
  ini.WriteString("Marvoli", "Browser", "/bin/true");
  AddService("mail", "General", "no");
  ini.WriteString("mail", "LogFile", "MAIL.LOG");
  AddService("f0", "Forum");
  AddService("h0", "HP");
  AddService("p0", "Patio");
  std::vector<std::string> calls;
  // The hooks are set before the window exists, and the delete hook notes the page shown, so the
  // final list also proves where each key acted.
  auto& ext = catalogue::Extensions();
  ext.forumListDblClick = [&](TDravel&, QObject*) { calls.push_back("forum"); };
  ext.patioListDblClick = [&](TDravel&, QObject*) { calls.push_back("patio"); };
  ext.deleteButtonClick = [&](TDravel& f, QObject*) { calls.push_back("delete " + std::to_string(f.PageShown())); };
  TDravel& f = CreateAndActivate();

  Key(f.GeneralList, Qt::Key_Return);  // General: opens the log in the browser and marks the row read
  EXPECT_EQ(f.GeneralList->RowMark(0), StateMarks::Read);
  EXPECT_EQ(Ini().ReadString("mail", "AlreadyRead", ""), "yes");
  Key(f.GeneralList, Qt::Key_Left);  // nothing left of General
  EXPECT_EQ(f.PageShown(), 0);
  // Delete works on General as well, and since the hook just records the call, the row stays.
  Key(f.GeneralList, Qt::Key_Delete);
  Key(f.GeneralList, Qt::Key_Right);
  EXPECT_EQ(f.PageShown(), 1);
  EXPECT_EQ(f.TabSet1->currentIndex(), 1);
  Key(f.ForumList, Qt::Key_Enter);
  Key(&f, Qt::Key_Right);  // the window's own keys act on the page shown
  Key(f.HPList, Qt::Key_Delete);
  Key(f.HPList, Qt::Key_Right);
  EXPECT_EQ(f.PageShown(), 3);
  Key(f.PatioList, Qt::Key_Right);  // nothing right of PATIO
  EXPECT_EQ(f.PageShown(), 3);
  Key(f.PatioList, Qt::Key_Delete);  // nothing on PATIO
  Key(f.PatioList, Qt::Key_Return);
  Key(f.PatioList, Qt::Key_Left);
  EXPECT_EQ(f.PageShown(), 2);
  EXPECT_EQ(f.Notebook1->currentIndex(), 2);
  // Two keys on PATIO behave differently: Delete leaves no "delete 3", while Return does reach its
  // hook.
  EXPECT_EQ(calls, (std::vector<std::string>{"delete 0", "forum", "delete 2", "patio"}));
  // A click on a tab shows its page.
  f.TabSet1->setCurrentIndex(0);
  EXPECT_EQ(f.PageShown(), 0);
}

TEST_F(MainWindowTest, ReadingGeneralLogs) {
  Known();
  std::string logs = env_.Root() + "/logs/";
  platform::ForceDirectories(logs);
  platform::WriteFileAtomic(logs + "MAIL.LOG", "mail");
  auto ini = Ini();
  ini.WriteString("Marvoli", "LogFileFolder", logs);
  AddService("mail", "General", "no");
  ini.WriteString("mail", "LogFile", "MAIL.LOG");
  AddService("gone", "General", "no");
  ini.WriteString("gone", "LogFile", "GONE.LOG");
  TDravel& f = CreateAndActivate();

  // With no program to open the log, a warning appears and the row keeps its unread mark.
  f.ReadButtonClick(f.ReadSpeedButton);  // no browser, no editor
  EXPECT_EQ(rec_.Texts("box"), (std::vector<std::string>{"エディタが設定されていません"_sj}));
  EXPECT_EQ(f.GeneralList->RowMark(0), StateMarks::Unread);
  rec_.Clear();
  // This browser cannot be started, so a row that turns read without a message was opened by the
  // editor.
  ini.WriteString("Marvoli", "Browser", "/nonexistent/browser");
  ini.WriteString("Marvoli", "Editor", "/bin/true");
  f.LogEditMenuItem->trigger();  // the editor entry uses the editor even with a browser set
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_EQ(f.GeneralList->RowMark(0), StateMarks::Read);
  f.GeneralList->SetItemIndex(1);  // a log that does not exist: nothing happens
  f.ReadMenuItem->trigger();
  EXPECT_EQ(f.GeneralList->RowMark(1), StateMarks::Unread);
  // The setting is checked as well as the mark, since both are changed when a log has been opened.
  EXPECT_EQ(Ini().ReadString("gone", "AlreadyRead", ""), "no");
  // A double click without a selected row has to do nothing, and without a message.
  f.GeneralList->SetItemIndex(-1);
  f.GeneralListDblClick(f.GeneralList);
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(MainWindowTest, HPRowIsReadOnlyWhenItsProgramStarted) {
  Known();
  AddService("hp", "HP", "no");
  auto ini = Ini();
  ini.WriteString("hp", "FolderName", env_.Root() + "/");
  ini.WriteString("hp", "LogFileName", "hp.log");  // not needed to exist
  TDravel& f = CreateAndActivate();
  f.TabSet1->setCurrentIndex(2);
  // Unlike a General log, this shows no warning when neither program is set; the row just stays
  // unread.
  f.ReadButtonClick(f.ReadSpeedButton);  // neither browser nor editor
  EXPECT_EQ(f.HPList->RowMark(0), StateMarks::Unread);
  EXPECT_EQ(Ini().ReadString("hp", "AlreadyRead", ""), "no");
  EXPECT_TRUE(rec_.calls.empty());
  // The setting is read at the time of opening, so it takes effect without building the window
  // again. With no browser set, the editor is used.
  ini.WriteString("Marvoli", "Editor", "/bin/true");
  // The point is in viewport coordinates, and the event goes to the viewport, because that is the
  // widget which receives the mouse in an item view.
  QPoint at = f.HPList->visualItemRect(f.HPList->item(0)).center();
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, f.HPList->viewport()->mapToGlobal(at), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f.HPList->viewport(), &dbl);
  EXPECT_EQ(f.HPList->RowMark(0), StateMarks::Read);
  EXPECT_EQ(Ini().ReadString("hp", "AlreadyRead", ""), "yes");
}

TEST_F(MainWindowTest, RightClickMenus) {
  Known();
  AddService("g0", "General");
  AddService("f0", "Forum");
  TDravel& f = CreateAndActivate();
  QRect row = f.GeneralList->visualItemRect(f.GeneralList->item(0));
  // The handler is called directly with a point inside the row, and the menu stays open after it
  // returns, so it can be examined and has to be hidden before the next step.
  f.NIFObjListMouseDown(f.GeneralList, Qt::RightButton, row.center());
  EXPECT_TRUE(f.PopupMenu1->isVisible());
  EXPECT_TRUE(f.LogEditMenuItem->isVisible());
  f.PopupMenu1->hide();

  f.TabSet1->setCurrentIndex(1);
  row = f.ForumList->visualItemRect(f.ForumList->item(0));
  // Cleared first, so that the selection found afterwards can only come from the right click.
  f.ForumList->SetItemIndex(-1);
  f.NIFObjListMouseDown(f.ForumList, Qt::RightButton, row.center());
  EXPECT_EQ(f.ForumList->ItemIndex(), 0);
  EXPECT_FALSE(f.LogEditMenuItem->isVisible());  // Forum rows open a browser, not a log
  f.PopupMenu1->hide();

  // Below the last row: no selection, only the add entry.
  f.NIFObjListMouseDown(f.ForumList, Qt::RightButton, QPoint(5, row.bottom() + 40));
  EXPECT_EQ(f.ForumList->ItemIndex(), -1);
  EXPECT_TRUE(f.PopupMenu2->isVisible());
  EXPECT_FALSE(f.PopupMenu1->isVisible());
  f.PopupMenu2->hide();
  // The left button opens no menu, even over a row.
  f.NIFObjListMouseDown(f.ForumList, Qt::LeftButton, QPoint(5, 5));
  EXPECT_FALSE(f.PopupMenu1->isVisible());
}

TEST_F(MainWindowTest, SessionLockAndUnconnectedCommands) {
  Known();
  TDravel& f = CreateAndActivate();
  std::vector<std::string> names = engine::LockedCommandNames();
  for (const char* n : {"KE1", "KA3", "PopupAddMenuItem", "KD2", "KD4", "KP3", "KP2", "KR4", "K6", "PADAnalMenuItem", "AutoPilot01",
                        "AutoPilot91", "MyForumMenuItem", "GetClipSetMenuItem", "MakePADMenuItem", "EditPADMenuItem",
                        "MakeMailMenuItem", "MakeFWM10MenuItem", "AddSpeedButton", "DelSpeedButton",
                        "PadMakeSpeedButton", "PADSpeedButton", "RoundSpeedButton", "PropertyButton", "Pilot1Button",
                        "Pilot2Button", "Pilot3Button", "PadCheckButton"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  EXPECT_EQ(names.size(), 36u);

  // Until their windows provide them, later commands stay disabled, also after an unlock.
  EXPECT_FALSE(f.KE1->isEnabled());
  engine::LockSessionControls();
  engine::UnlockSessionControls();
  EXPECT_FALSE(f.KE1->isEnabled());
  EXPECT_FALSE(f.AddSpeedButton->isEnabled());
  EXPECT_TRUE(f.KX1->isEnabled());
  EXPECT_TRUE(f.ReadSpeedButton->isEnabled());

  int added = 0;
  f.ConnectCommand(f.AddSpeedButton, [&](QObject*) { ++added; });
  EXPECT_TRUE(f.AddSpeedButton->isEnabled());
  engine::LockSessionControls();
  EXPECT_FALSE(f.AddSpeedButton->isEnabled());
  EXPECT_TRUE(f.KX1->isEnabled());  // not in the lock
  f.ConnectCommand(f.KA3, [&](QObject*) { ++added; });
  EXPECT_FALSE(f.KA3->isEnabled());  // connected during a session: locked
  engine::UnlockSessionControls();
  EXPECT_TRUE(f.KA3->isEnabled());
  f.KA3->trigger();
  f.AddSpeedButton->click();
  EXPECT_EQ(added, 2);
}

TEST_F(MainWindowTest, SessionSideOfTheWindow) {
  Known();
  AddService("g0", "General");
  AddService("g1", "General");
  AddService("h0", "HP");
  TDravel& f = CreateAndActivate();
  f.SetPhoneStatus("回線使用中"_sj, engine::LabelColour::Red);
  EXPECT_EQ(f.PhoneStatusLabel->text(), u"回線使用中"_s);
  EXPECT_EQ(f.PhoneStatusLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  f.SetPhoneStatus("アイドル中"_sj, engine::LabelColour::Keep);
  // Keep changes the text and leaves the red of the call before.
  EXPECT_EQ(f.PhoneStatusLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  f.SetTermStatus("ログイン中"_sj);
  EXPECT_EQ(f.TermStatusLabel->text(), u"ログイン中"_s);
  EXPECT_EQ(f.ServiceRows(engine::ServiceList::General), (std::vector<std::string>{"g0", "g1"}));
  f.MarkServiceRowUnread(engine::ServiceList::General, 1);
  // HP has a single row, so index 5 is ignored and row 0 stays read.
  f.MarkServiceRowUnread(engine::ServiceList::HP, 5);  // outside the list: nothing
  EXPECT_EQ(f.GeneralList->RowMark(1), StateMarks::Unread);
  EXPECT_EQ(f.HPList->RowMark(0), StateMarks::Read);
  // No Forum service was added, so the list is empty and has nothing to select.
  EXPECT_FALSE(f.ForumListHasSelection());
}

TEST_F(MainWindowTest, HelpCommandsAndPages) {
  Known();
  TDravel& f = CreateAndActivate();
  f.KC1->trigger();
  EXPECT_EQ(rec_.Texts("help"), (std::vector<std::string>{"Contents"}));
  // These names are lookup keys, so their spelling has to match the help topics exactly as it
  // stands.
  for (const char* topic :
       {"Contents", "FirstUse", "UserNews", "AboutPADAnalysis", "SetForum_SetStanderd", "SetGeneral",
        "SetPatio_SetStanderd", "SetHPForm", "SetAccess", "SetRoundListForm", "SetRountListProperty",
        "AboutAutoLoginForm", "SetAutoPilotProperty", "SetEnv_LogFileSet", "SetEnv_IDSet", "SetEnv_ExtProg",
        "SetEnv_Display", "SetEnv_SetEnv", "ClipProperty", "AboutListViewer", "RCReserveDialog", "AboutPADMakeForm"})
    EXPECT_TRUE(platform::HelpTopicExists(topic)) << topic;
  // A name with a path in it is refused, even though the topic Contents itself exists.
  EXPECT_FALSE(platform::HelpTopicExists("../Contents"));
  platform::HelpWindow w;
  w.ShowTopic("Marvoli.HLP", "SetAccess");
  EXPECT_TRUE(w.Browser()->toPlainText().contains(u"巡回スケジュール"_s));
  EXPECT_EQ(w.windowTitle(), u"アクセス設定 - Marvoli.HLP"_s);
  // A missing topic is no error: the window shows text that includes the name asked for.
  w.ShowTopic("Marvoli.HLP", "NoSuchTopic");
  EXPECT_TRUE(w.Browser()->toPlainText().contains(u"NoSuchTopic"_s));
}

TEST(StateMarksDrawing, PixelsAsDrawn) {
  App();
  // A colour that is neither white nor part of a mark, so an interior in the window colour can be
  // told from a white one.
  const QColor window(200, 210, 220);
  QImage read = resources::DrawStateMark(StateMarks::Read, window);
  QImage unread = resources::DrawStateMark(StateMarks::Unread, window);
  QImage checked = resources::DrawStateMark(StateMarks::Checked, window);
  QImage unchecked = resources::DrawStateMark(StateMarks::Unchecked, window);
  QImage blank = resources::DrawStateMark(StateMarks::Blank, window);
  auto px = [](const QImage& i, int x, int y) { return QColor(i.pixel(x, y)); };
  const QColor black(0, 0, 0), white(255, 255, 255);
  for (const QImage* i : {&read, &unread, &checked, &unchecked, &blank}) {
    // Asserted because the loop reads pixels up to 14, which a smaller image would not have.
    ASSERT_EQ(i->size(), QSize(15, 15));
    // The frame covers the whole bitmap: its right and bottom edges are pixels 14.
    for (int k = 0; k < 15; ++k) {
      EXPECT_EQ(px(*i, k, 0), black);
      EXPECT_EQ(px(*i, k, 14), black);
      EXPECT_EQ(px(*i, 0, k), black);
      EXPECT_EQ(px(*i, 14, k), black);
    }
  }
  // Unchecked keeps the window colour inside its frame, while Blank is filled with white.
  EXPECT_EQ(px(unchecked, 7, 7), window);
  EXPECT_EQ(px(blank, 7, 7), white);
  // Inner square (3,3)-(12,12) leaves out 12; the shade runs along y 12 and x 12 up to y 3.
  EXPECT_EQ(px(read, 3, 3), QColor(0, 255, 0));
  // The last filled pixel of the inner square; the darker shade begins right after it.
  EXPECT_EQ(px(read, 11, 11), QColor(0, 255, 0));
  EXPECT_EQ(px(read, 3, 12), QColor(0, 128, 0));
  EXPECT_EQ(px(read, 12, 12), QColor(0, 128, 0));
  EXPECT_EQ(px(read, 12, 3), QColor(0, 128, 0));
  EXPECT_EQ(px(read, 12, 2), white);  // the polyline's last point is not painted
  EXPECT_EQ(px(read, 2, 12), white);
  EXPECT_EQ(px(read, 13, 13), white);
  // Unread has the same shape as Read, with fuchsia for the square and maroon for the shade.
  EXPECT_EQ(px(unread, 5, 5), QColor(255, 0, 255));
  EXPECT_EQ(px(unread, 12, 7), QColor(128, 0, 0));
  // The tick: (3,3) to (7,11) and on to (12,3), without (12,3).
  EXPECT_EQ(px(checked, 3, 3), black);
  EXPECT_EQ(px(checked, 7, 11), black);
  // Halfway along the first stroke: x 5 lies midway between 3 and 7, y 7 midway between 3 and 11.
  EXPECT_EQ(px(checked, 5, 7), black);
  EXPECT_EQ(px(checked, 12, 3), window);
  EXPECT_EQ(px(checked, 3, 11), window);

  // Red is the transparent colour when a mark is copied.
  resources::StateMarks marks;
  marks.Make(window);
  QImage canvas(20, 20, QImage::Format_RGB32);
  canvas.fill(QColor(10, 20, 30));
  {
    // The block ends the painter before the pixels are read, and an image can have just one active
    // painter at a time.
    QPainter p(&canvas);
    marks.Draw(p, QPoint(2, 0), StateMarks::Read);
  }
  EXPECT_EQ(QColor(canvas.pixel(2, 0)), black);
  // The mark was placed at x 2, so canvas pixel 7 is its pixel 5, inside the green square.
  EXPECT_EQ(QColor(canvas.pixel(7, 5)), QColor(0, 255, 0));
  // One pixel left of the mark, so the canvas keeps its own colour.
  EXPECT_EQ(QColor(canvas.pixel(1, 5)), QColor(10, 20, 30));
  marks.Free();
  {
    QPainter p(&canvas);
    marks.Draw(p, QPoint(0, 0), StateMarks::Unread);  // freed: draws nothing
  }
  // The green of the earlier mark remains. An unread mark drawn at (0, 0) would have turned this
  // pixel fuchsia.
  EXPECT_EQ(QColor(canvas.pixel(7, 5)), QColor(0, 255, 0));
}

}  // namespace
