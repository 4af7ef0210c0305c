// What a screen reader is told: windows as frames with their titles, every
// control by its caption, a combo by its caption whatever it shows, a row's
// mark in words; and the keys a member without a mouse needs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBrowser>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "browse/address_form.h"
#include "browse/forum_browser_form.h"
#include "browse/list_view_form.h"
#include "browse/pad_make_form.h"
#include "catalogue/about_box_form.h"
#include "catalogue/access_set_form.h"
#include "catalogue/auto_pilot_list_form.h"
#include "catalogue/env_set_form.h"
#include "catalogue/login_property_set_form.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "catalogue/pad_analysis_form.h"
#include "catalogue/round_list_form.h"
#include "catalogue/service_dialogs_form.h"
#include "catalogue/user_select_form.h"
#include "engine/session_lock.h"
#include "platform/colors_qt.h"
#include "platform/help_window_qt.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "resources/state_marks.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using namespace Qt::StringLiterals;
using resources::StateMarks;

static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace {

QAccessibleInterface* Acc(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
QString Name(QObject* o) { return Acc(o)->text(QAccessible::Name); }

// The words said for each row of a list.
QStringList RowWords(QListWidget* list) {
  QStringList words;
  QAccessibleInterface* l = Acc(list);
  for (int i = 0; i < l->childCount(); ++i) words << l->child(i)->text(QAccessible::Description);
  return words;
}

// The controls of a window that a member can reach (hidden ones are in the
// table below), Qt's own inner parts left out.
std::vector<QWidget*> Controls(QWidget* window) {
  std::vector<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                         qobject_cast<QPlainTextEdit*>(w);
    QWidget* parent = w->parentWidget();
    const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
    bool skip = hidden || w->objectName().startsWith(u"qt_"_s) || qobject_cast<QHeaderView*>(w) || w->inherits("QTableCornerButton") ||
                 qobject_cast<QComboBox*>(parent) || qobject_cast<QTabBar*>(parent) ||
                 qobject_cast<QAbstractSpinBox*>(parent) || (parent && parent->inherits("QComboBoxPrivateContainer"));
    // Qt's own file chooser is Qt's to name.
    for (QWidget* p = parent; p && !skip; p = p->parentWidget()) skip = qobject_cast<QFileDialog*>(p);
    if (control && !skip) out.push_back(w);
  }
  return out;
}

class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    InitResources();
    resources::Marks().Make(platform::WindowColor());
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "App", "26/01/05");
    ini.WriteString("Marvoli", "Version", "1.17");
    ini.WriteString("Marvoli", "Opening", "no");
    ini.WriteString("Marvoli", "LogFileFolder", env_.Root() + "/");
    ini.WriteString("IDList", "Count", "1");
    ini.WriteString("IDList", "Name0", "太郎"_sj);
    ini.WriteString("IDList", "ID0", "ABC01234");
    catalogue::FirstActivation() = false;
    catalogue::Extensions() = catalogue::MainWindowExtensions();
  }
  void TearDown() override {
    delete AutoPilotListForm;
    delete ForumInspectForm;
    engine::UnlockSessionControls();
  }
  testing_support::TempEnv env_{"2026-12-21T09:30:00", testing_support::kOneFolder};
  platform::ScopedMessageRecorder rec_;
};

TEST_F(AccessibilityTest, WindowsAreFramesNamedByTheirTitles) {
  auto* pilots = new TAutoPilotListForm;
  auto* browser = new TForumInspectForm;
  auto book = std::make_unique<TAddressForm>();
  platform::HelpWindow help;
  help.ShowTopic("Marvoli.HLP", "FirstUse");
  for (QWidget* w : std::initializer_list<QWidget*>{pilots, browser, book.get(), &help}) {
    EXPECT_EQ(Acc(w)->role(), QAccessible::Window) << w->windowTitle().toStdString();
    EXPECT_FALSE(w->windowTitle().isEmpty());
    EXPECT_EQ(Name(w), w->windowTitle());
  }
  // A framed panel inside is no window.
  EXPECT_EQ(Acc(browser->ToolPanel)->role(), QAccessible::Pane);
  // Qt's own kinds keep theirs; a control made a window is left alone.
  TRoundListForm dialog;
  EXPECT_EQ(Acc(&dialog)->role(), QAccessible::Dialog);
  QLabel label(u"x"_s);
  EXPECT_EQ(Acc(&label)->role(), QAccessible::StaticText);
}

TEST_F(AccessibilityTest, EveryControlIsNamedByItsCaption) {
  TDravel main;
  main.ShowPilotButton(0, "朝の巡回"_sj);
  auto* pilots = new TAutoPilotListForm;
  auto* browser = new TForumInspectForm;
  TAddressForm book;
  TEnvSetForm settings;
  TRoundListForm rounds;
  TLoginPropertySet round(&rounds);
  TPADAnalysis analysis;
  TPADMakeForm pad;
  TAccessSetForm access;
  TListViewForm listing;
  const std::vector<std::pair<QWidget*, QString>> named = {
      {main.GeneralList, u"General"_s},
      {main.ForumList, u"Forum"_s},
      {main.HPList, u"HP"_s},
      {main.PatioList, u"PATIO"_s},
      {main.Pilot1Button, u"朝の巡回"_s},
      {main.Pilot2Button, QString()},  // hidden, no auto-pilot: it names none
      {settings.IDList, u"ユーザー名の一覧"_s},
      {settings.ColEdit, u"メインウィンドウのカラム数"_s},
      {settings.FontSizeCombo, u"フォントサイズ"_s},
      {rounds.RoundList, u"巡回リスト"_s},
      {round.CommandList, u"巡回でまわるサービス"_s},
      {round.ServiceList, u"サービス一覧"_s},
      {pilots->PilotList, u"オートパイロット一覧"_s},
      {analysis.PADDispList, u"PAD予約"_s},
      {analysis.SysReserveList, u"システム予約"_s},
      {analysis.PADAnalList, u"PAD解析"_s},
      {browser->MesList, u"会議室"_s},
      {browser->LibList, u"ライブラリ"_s},
      {browser->TopNewsMemo, u"トップニュース"_s},
      {book.HandleList, u"標準"_s},
      {pad.ResNumEdit, u"番の書き込みへのコメント"_s},
      {access.DEdit, u"日ごと"_s},
      {listing.SpeedButton1, u"閉じる"_s},
      {listing.SpeedButton2, u"ダウンロードPAD作成"_s},
      {listing.LIBGrid, u"ライブラリリスト"_s},
      {access.YearEdit, u"年"_s},
      {access.MonthEdit, u"月"_s},
      {access.DayEdit, u"日"_s},
  };
  for (const auto& [w, name] : named) EXPECT_EQ(Name(w), name) << w->objectName().toStdString();
  EXPECT_EQ(Acc(access.YearEdit)->text(QAccessible::Description), u"ライブラリリスト最新読みとり日"_s);

  int swept = 0;
  for (QWidget* window : std::initializer_list<QWidget*>{&main, pilots, browser, &book, &settings, &rounds, &round,
                                                         &analysis, &pad, &access, &listing})
    for (QWidget* w : Controls(window)) {
      ++swept;
      EXPECT_FALSE(Name(w).trimmed().isEmpty())
          << window->metaObject()->className() << " " << w->metaObject()->className() << " "
          << w->objectName().toStdString();
    }
  EXPECT_GT(swept, 100);
}

TEST_F(AccessibilityTest, AComboIsNamedByItsCaptionWhateverItShows) {
  TEnvSetForm settings;
  settings.FontSizeCombo->setEditText(u"12"_s);
  EXPECT_EQ(Name(settings.FontSizeCombo), u"フォントサイズ"_s);
  EXPECT_EQ(Acc(settings.FontSizeCombo)->text(QAccessible::Value), u"12"_s);
  TUserSelectForm chooser;
  chooser.UserNameCombo->setCurrentIndex(0);
  ASSERT_EQ(chooser.UserNameCombo->currentText(), u"太郎"_s);
  QAccessibleInterface* combo = Acc(chooser.UserNameCombo);
  EXPECT_EQ(combo->role(), QAccessible::ComboBox);
  EXPECT_EQ(combo->text(QAccessible::Name), u"ユーザー名"_s);
  EXPECT_EQ(combo->text(QAccessible::Value), u"太郎"_s);
  // Its drop-down list and its edit stay its children.
  ASSERT_EQ(combo->childCount(), 2);
  EXPECT_EQ(combo->child(0)->object(), chooser.UserNameCombo->view());
  EXPECT_EQ(combo->child(1)->object(), chooser.UserNameCombo->lineEdit());
  EXPECT_EQ(combo->indexOfChild(combo->child(1)), 1);
}

TEST_F(AccessibilityTest, RowsTellTheirMarkInWords) {
  TDravel main;
  main.GeneralList->AddRow("a", StateMarks::Read);
  main.GeneralList->AddRow("b", StateMarks::Unread);
  EXPECT_EQ(RowWords(main.GeneralList), (QStringList{u"既読"_s, u"未読"_s}));
  main.GeneralList->SetRowMark(0, StateMarks::Unread);  // a session's read notice
  EXPECT_EQ(RowWords(main.GeneralList), (QStringList{u"未読"_s, u"未読"_s}));

  auto* browser = new TForumInspectForm;
  browser->MesList->AddRow({"1 room", browse::RowMark::Unread, false});
  browser->MesList->AddRow({" 2", browse::RowMark::Blank, false});
  browser->MesList->AddRow({"hint", browse::RowMark::None, true});
  EXPECT_EQ(RowWords(browser->MesList), (QStringList{u"未読"_s, u"スケジュールなし"_s, QString()}));
  browser->MesList->SetRowMark(0, browse::RowMark::Read);
  EXPECT_EQ(RowWords(browser->MesList)[0], u"既読"_s);

  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("AutoPilotList", "Count", "2");
  ini.WriteString("AutoPilotList", "0", "p");
  ini.WriteString("AutoPilotList", "1", "q");
  ini.WriteString("AutoPilot_p", "Menu", "yes");
  auto* pilots = new TAutoPilotListForm;
  EXPECT_EQ(RowWords(pilots->PilotList), (QStringList{u"メニューにあり"_s, u"メニューになし"_s}));
  pilots->SelectRow(1);
  pilots->PilotListMouseDown(Qt::LeftButton, QPoint(5, 0));  // on its mark
  EXPECT_EQ(RowWords(pilots->PilotList)[1], u"メニューにあり"_s);
}

// The row's text starts after the mark in every marked list, also while the
// marks are freed, and is drawn from the row's top.
TEST_F(AccessibilityTest, MarkedRowsAreDrawnAlike) {
  resources::MarkedListBox list;
  list.resize(200, 100);
  list.AddRow("W", StateMarks::Unread);
  list.AddRow("W", StateMarks::None);
  auto firstInk = [&](int row) {
    QImage img(200, 16, QImage::Format_RGB32);
    QPainter p(&img);
    list.DrawRow(p, row, QRect(0, 0, 200, 16), false);
    p.end();
    const QColor back = list.Background();
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 16; ++y)
        if (QColor(img.pixel(x, y)) != back && (row == 1 || x >= StateMarks::kSize + 2)) return QPoint(x, y);
    return QPoint(-1, -1);
  };
  const QPoint marked = firstInk(0), plain = firstInk(1);
  EXPECT_GE(marked.x(), 21);
  EXPECT_LT(marked.x(), 21 + 4);
  EXPECT_GE(plain.x(), 2);
  EXPECT_LT(plain.x(), 2 + 4);
  resources::Marks().Free();
  EXPECT_EQ(firstInk(0).x(), marked.x());
  resources::Marks().Make(platform::WindowColor());
}

TEST_F(AccessibilityTest, EscapeClosesTheHelpWindow) {
  platform::HelpWindow help;
  help.ShowTopic("Marvoli.HLP", "Contents");
  help.activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(help.isVisible());
  // The page has the focus; the key reaches the window through it.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(help.Browser(), &other);
  EXPECT_TRUE(help.isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(help.Browser(), &escape);
  EXPECT_FALSE(help.isVisible());
}

// Help asked for from a modal dialog answers its keys while the dialog is up
// and stays open, whole, after the dialog has gone.
TEST_F(AccessibilityTest, HelpFromAModalDialogWorksAndOutlivesIt) {
  auto dialog = std::make_unique<QDialog>();
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());
  QPointer<platform::HelpWindow> help = new platform::HelpWindow;
  help->ShowTopic("Marvoli.HLP", "Contents");
  QApplication::processEvents();
  ASSERT_TRUE(help->isVisible());
  QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());

  help->ShowTopic("Marvoli.HLP", "Contents");
  dialog.reset();
  QApplication::processEvents();
  ASSERT_FALSE(help.isNull());
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->parentWidget(), nullptr);
  QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  delete help;
}

// At the keyboard the current row is the selected one: in every marked list
// focus from the keyboard selects the current row of a list without a
// selection, and Space selects the current row, never the next one.
TEST_F(AccessibilityTest, KeyboardFocusAndSpaceSelectTheCurrentRow) {
  TDravel main;
  auto* browser = new TForumInspectForm;
  TAddressForm book;
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("AutoPilotList", "Count", "2");
  ini.WriteString("AutoPilotList", "0", "p");
  ini.WriteString("AutoPilotList", "1", "q");
  auto* pilots = new TAutoPilotListForm;
  const std::vector<resources::MarkedListBox*> lists = {main.ForumList, browser->MesList, book.HandleList,
                                                        pilots->PilotList};
  for (resources::MarkedListBox* list : lists) {
    SCOPED_TRACE(list->metaObject()->className());
    list->clear();
    for (const char* row : {" 1 a", " 2 b", " 3 c"}) list->AddRow(row, StateMarks::None);
    list->clearSelection();
    list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(list, &click);
    EXPECT_TRUE(list->SelectedRows().empty());  // the press selects its own row
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(list, &tab);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{1});
    QApplication::sendEvent(list, &tab);  // a selection is kept as it is
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{1});

    list->clearSelection();
    list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QApplication::sendEvent(list, &space);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{0});
  }
  // The auto-pilot list connects the selected entry.
  EXPECT_EQ(pilots->SelectedRow(), 0);
}

// A list that gains its first row while it has the focus selects it.
TEST_F(AccessibilityTest, TheFirstRowOfAFocusedListIsSelected) {
  resources::MarkedListBox list;
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.show();
  list.activateWindow();
  list.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(list.hasFocus());
  list.AddRow("a", StateMarks::Unread);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
  list.AddRow("b", StateMarks::Unread);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
  list.clearSelection();
  list.AddRow("c", StateMarks::Unread);  // not its first row
  EXPECT_TRUE(list.SelectedRows().empty());
  // Rows added at once likewise, the selected row already whole when it is selected.
  list.clear();
  std::string selected;
  QObject::connect(&list, &QListWidget::currentRowChanged, &list, [&](int row) { selected = list.RowText(row); });
  const std::string d = "d", e = "e";
  list.AddRows({{&d, StateMarks::Unread}, {&e, StateMarks::Read}});
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(selected, "d");
  list.clearSelection();
  list.AddRows({{&e, StateMarks::Read}});
  EXPECT_TRUE(list.SelectedRows().empty());
}

// Names are whole and say what is there: a caption on two lines is one name,
// the help page is named by its title, a hidden auto-pilot slot names no
// auto-pilot, and no label of the about box is read out empty.
TEST_F(AccessibilityTest, NamesAreWholeAndNeverMisleading) {
  TPATIOSetForm patio;
  std::vector<QWidget*> handle = {patio.HandleEdit};
  for (QLabel* l : patio.findChildren<QLabel*>())
    if (l->buddy() == patio.HandleEdit) handle.push_back(l);
  ASSERT_EQ(handle.size(), 2u);
  for (QWidget* w : handle) EXPECT_EQ(Name(w), u"入会時に使用するハンドル"_s) << w->metaObject()->className();

  platform::HelpWindow help;
  help.ShowTopic("Marvoli.HLP", "Contents");
  EXPECT_EQ(Name(help.Browser()), u"目次"_s);

  TDravel main;
  main.ShowPilotButton(1, "夜の巡回"_sj);
  EXPECT_EQ(Name(main.Pilot2Button), u"夜の巡回"_s);
  main.HidePilotButtons();
  EXPECT_EQ(Name(main.Pilot2Button), QString());
  EXPECT_TRUE(main.Pilot2Button->toolTip().isEmpty());

  TAboutBox about;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
    if (a->role() == QAccessible::StaticText) {
      EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << a->object()->objectName().toStdString();
    }
    for (int i = 0; i < a->childCount(); ++i) walk(a->child(i));
  };
  walk(Acc(&about));
}

}  // namespace
