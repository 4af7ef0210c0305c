#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <chrono>
#include <thread>

#include "pilot_forms_fixture.h"

using namespace Qt::StringLiterals;
using pilot_test::Lines;

namespace {

// Adds what the mouse cases need to the shared fixture. list_ holds the window: list_.reset()
// destroys it, and the next List() call gives a new one that reads the settings again.
class PilotListSideTest : public pilot_test::PilotFormsTest {
 protected:
  // A press of the left button at x in the list's client area, on a row.
  void Press(int row, int x) {
    // The height is taken from the row's own rectangle, while x is used as given, so the caller
    // decides whether the press falls on the mark (13 and below) or beside it. The rectangle is in
    // viewport coordinates, so the events must go to the viewport and not to the list itself.
    QListWidget* l = List().PilotList;
    const QRect r = l->visualItemRect(l->item(row));
    const QPointF at(x, r.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, l->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &press);
    // A release reports the button that went up and, apart from it, the buttons still held, here
    // none. It ends the press, so that a second Press in the same test is not taken for part of a
    // drag.
    QMouseEvent release(QEvent::MouseButtonRelease, at, l->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &release);
  }
  void ShowList() {
    // Press depends on this: a row has a usable rectangle only once the window has a size and the
    // pending layout events have run.
    List().resize(360, 300);
    List().show();
    QApplication::processEvents();
  }
  std::vector<bool> Marks() {
    std::vector<bool> m;
    for (int i = 0; i < List().PilotList->count(); ++i) m.push_back(List().RowMarked(i));
    return m;
  }
};

TEST_F(PilotListSideTest, CreationReadsTheListMarksAndPositionAndDestructionWritesThePosition) {
  // The second value of each pair becomes the entry's Menu setting. The comparison is exact in
  // letter case, so "YES" leaves C unmarked.
  Pilots({{"A", ""}, {"B", "yes"}, {"C", "YES"}});
  // The position has to be stored before the first List() call, because the window reads it while
  // it is being created.
  Ini().WriteString("AutoPilotForm", "Left", "30");
  Ini().WriteString("AutoPilotForm", "Top", "40");
  TAutoPilotListForm& f = List();
  EXPECT_EQ(f.Names(), (Lines{"A", "B", "C"}));
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(f.pos(), QPoint(30, 40));
  EXPECT_EQ(f.SelectedRow(), -1);
  f.move(55, 66);
  list_.reset();
  EXPECT_EQ(Section("AutoPilotForm"), (Lines{"Left=55", "Top=66"}));
}

TEST_F(PilotListSideTest, WithoutAPositionTheWindowStandsAtTenTen) {
  EXPECT_EQ(List().pos(), QPoint(10, 10));
  list_.reset();
  // Top comes first here because the section did not exist and the keys stand in the order they
  // were added. In the test above, Left and Top were already there and kept their places.
  EXPECT_EQ(Section("AutoPilotForm"), (Lines{"Top=10", "Left=10"}));
}

TEST_F(PilotListSideTest, SelectingARowShowsItsOptionsAMissingKeyUnchecked) {
  Pilots({{"A", ""}, {"B", ""}});
  // Pilots gives each entry a full set of options. Erasing the section and writing back one key
  // leaves A without PAD, while B keeps the AutoLOGOFF=yes it was given.
  Ini().EraseSection("AutoPilot_A");
  Ini().WriteString("AutoPilot_A", "AutoLOGOFF", "yes");
  Ini().WriteString("AutoPilot_B", "PAD", "no");
  ShowList();
  // The box is checked beforehand so that a missing key has to clear it. Starting from an
  // unchecked box, the test would pass even if selecting a row left it alone.
  List().PADCheck->setChecked(true);
  Press(0, 40);
  EXPECT_EQ(List().SelectedRow(), 0);
  EXPECT_FALSE(List().PADCheck->isChecked());
  EXPECT_TRUE(List().AutoLOGOFFCheck->isChecked());
  Press(1, 40);
  EXPECT_FALSE(List().PADCheck->isChecked());
  EXPECT_TRUE(List().AutoLOGOFFCheck->isChecked());
}

TEST_F(PilotListSideTest, TheOptionsFollowTheRowHoweverItIsSelected) {
  Pilots({{"A", ""}, {"B", ""}, {"C", ""}});
  // Each row gets its own pair of options: A yes/yes, B yes/no, C no/yes. Options left over from
  // the previous row therefore can't be mistaken for the right ones.
  Ini().WriteString("AutoPilot_B", "AutoLOGOFF", "no");
  Ini().WriteString("AutoPilot_C", "PAD", "no");
  ShowList();
  TAutoPilotListForm& f = List();
  auto options = [&] { return std::make_pair(f.PADCheck->isChecked(), f.AutoLOGOFFCheck->isChecked()); };
  // The keyboard.
  Press(0, 40);
  // Keys go to the list widget, unlike mouse events, which go to its viewport. Down moves the
  // selection from row 0, which the press has just selected, to row 1.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(f.PilotList, &down);
  EXPECT_EQ(f.SelectedRow(), 1);
  EXPECT_EQ(options(), std::make_pair(true, false));
  // A right click.
  QListWidget* l = f.PilotList;
  const QPointF at(40, l->visualItemRect(l->item(2)).center().y());
  QMouseEvent press(QEvent::MouseButtonPress, at, l->viewport()->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(l->viewport(), &press);
  EXPECT_EQ(f.SelectedRow(), 2);
  EXPECT_EQ(options(), std::make_pair(false, true));
  // A press on the mark that the ten-entry limit refuses still selects its row.
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 10);
  Press(1, 5);
  EXPECT_EQ(f.SelectedRow(), 1);
  EXPECT_EQ(options(), std::make_pair(true, false));
}

TEST_F(PilotListSideTest, ASessionLeavesTheWindowItsSize) {
  Pilots({{"A", ""}});
  ShowList();
  TAutoPilotListForm& f = List();
  // Brings the window to its preferred size first and lets the layout settle. Otherwise a later
  // difference could come from the fixed size ShowList gave it and not from SetTermDispVisible.
  f.adjustSize();
  QApplication::processEvents();
  const QSize before = f.size();
  const QSize hint = f.sizeHint();
  f.SetTermDispVisible(true);
  QApplication::processEvents();
  f.SetTermDispVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(f.size(), before);
  EXPECT_EQ(f.sizeHint(), hint);
}

TEST_F(PilotListSideTest, APressAtThirteenTogglesTheMarkAtFourteenItOnlySelects) {
  Pilots({{"A", ""}, {"B", ""}});
  ShowList();
  // The snapshot shows that selecting a row writes nothing, not even a Menu key with the value
  // "no".
  const std::string before = FileText();
  Press(1, 14);
  EXPECT_EQ(List().SelectedRow(), 1);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
  EXPECT_EQ(FileText(), before);

  Press(0, 13);  // selects row 0 first, then marks it
  EXPECT_EQ(List().SelectedRow(), 0);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false}));
  // An entry that was never marked has no Menu key, so the first mark adds it at the end of the
  // section. PilotMenuCount is written in the same step.
  EXPECT_EQ(Section("AutoPilot_A"),
            (Lines{"RoundList=R1", "Host=host1", "NIFId=taro", "PAD=yes", "AutoLOGOFF=yes", "Menu=yes"}));
  EXPECT_EQ(Section("Marvoli"), Lines{"PilotMenuCount=1"});

  // Taking the mark off stores "no" and keeps the key, and the count goes from 1 back to 0. x = 0
  // is the left edge of the mark area.
  Press(0, 0);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
  EXPECT_EQ(Ini().ReadString("AutoPilot_A", "Menu", ""), "no");
  EXPECT_EQ(Section("Marvoli"), Lines{"PilotMenuCount=0"});
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(PilotListSideTest, TheEleventhMarkIsRefusedUntilAnotherIsTakenOff) {
  std::vector<std::pair<std::string, std::string>> entries;
  // p0 to p9 are marked and p10 is not, so the list stands exactly at the limit of ten.
  for (int i = 0; i < 11; ++i) entries.push_back({"p" + std::to_string(i), i < 10 ? "yes" : ""});
  Pilots(entries);
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 2);  // wrong: corrected by the press
  TAutoPilotListForm& f = List();
  f.SelectRow(10);
  // The handler acts on the selected row, here 10, although the point's y of 0 belongs to the top
  // of the list; x = 5 puts it on the mark. The right button is treated like the left one.
  f.PilotListMouseDown(Qt::RightButton, QPoint(5, 0));
  EXPECT_EQ(rec_.Texts("box"), Lines{"メニューへの登録は10個までです"_sj});
  EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Warning);
  EXPECT_EQ(rec_.calls[0].buttons, platform::MsgButtons::Ok);
  EXPECT_FALSE(f.RowMarked(10));
  EXPECT_FALSE(Ini().ValueExists("AutoPilot_p10", "Menu"));
  EXPECT_EQ(Section("Marvoli"), Lines{"PilotMenuCount=10"});

  // Unmarking row 4 brings the count from 10 to 9, which leaves room for row 10 and makes it 10
  // again. No second box may appear on the way.
  f.SelectRow(4);
  f.PilotListMouseDown(Qt::LeftButton, QPoint(5, 0));
  f.SelectRow(10);
  f.PilotListMouseDown(Qt::LeftButton, QPoint(5, 0));
  EXPECT_TRUE(f.RowMarked(10));
  EXPECT_FALSE(f.RowMarked(4));
  EXPECT_EQ(Ini().ReadString("AutoPilot_p10", "Menu", ""), "yes");
  EXPECT_EQ(Section("Marvoli"), Lines{"PilotMenuCount=10"});
  EXPECT_EQ(rec_.Texts("box").size(), 1u);
}

TEST_F(PilotListSideTest, NoSelectionNoCommand) {
  Pilots({{"A", "yes"}});
  TAutoPilotListForm& f = List();
  const std::string before = FileText();
  // A new window has no selected row, so even a point on the mark has nothing to toggle.
  f.PilotListMouseDown(Qt::LeftButton, QPoint(2, 2));
  bool shown = false;
  // The assignment both records that a dialog was asked for and answers true, so a command that
  // wrongly went ahead would be accepted and would also show up in the file comparison.
  f.RunDialog = [&](TPilotPropertyForm&) { return shown = true; };
  for (QPushButton* b : {f.PropertyButton, f.CopyButton, f.DelButton, f.UpButton, f.DownButton}) b->click();
  EXPECT_FALSE(shown);
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_EQ(FileText(), before);
}

TEST_F(PilotListSideTest, NewEntryRefusesAnEmptyOrTakenNameAndIsAppendedUnmarkedAndSelected) {
  Choices();
  Pilots({{"A", "yes"}, {"B", ""}});
  // A section left behind by an entry that is no longer listed.
  Ini().WriteString("AutoPilot_New", "Menu", "yes");
  TAutoPilotListForm& f = List();
  f.SelectRow(0);
  Script({Fill("", 1, 1, 1), Fill("A", 1, 1, 1), Name("b"), Name("New")});
  f.AddButton->click();
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].first, u"オートパイロットのプロパティ"_s);
  EXPECT_EQ(rec_.Texts("box"), (Lines{"アクセスパターンに名前をつけてください"_sj,
                                      "同名のオートパイロット名が存在します。他の名前を指定してください"_sj,
                                      "同名のオートパイロット名が存在します。他の名前を指定してください"_sj}));
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=3", "0=A", "1=B", "2=New"}));
  EXPECT_EQ(Section("AutoPilot_New"),
            (Lines{"RoundList=R2", "Host=host2", std::string("NIFId=") + "花子"_sj, "PAD=yes", "AutoLOGOFF=yes"}));
  EXPECT_EQ(f.Names(), (Lines{"A", "B", "New"}));
  EXPECT_FALSE(f.RowMarked(2));
  EXPECT_EQ(f.SelectedRow(), 2);  // 接続 right after starts it
  // The dialog's options reach the window's boxes.
  EXPECT_TRUE(f.PADCheck->isChecked());
  EXPECT_TRUE(f.AutoLOGOFFCheck->isChecked());

  const std::string before = FileText();
  Script({});
  f.AddButton->click();  // cancelled
  EXPECT_EQ(FileText(), before);
}

TEST_F(PilotListSideTest, CopyTakesTheSourcesValuesButNotItsNameOrMark) {
  Choices();
  Pilots({{"A", "yes"}, {"B", ""}});
  // PAD and RoundList are moved away from the values Pilots gives, so that the copy can be told
  // from an entry filled with defaults.
  Ini().WriteString("AutoPilot_A", "PAD", "no");
  Ini().WriteString("AutoPilot_A", "RoundList", "R2");
  TAutoPilotListForm& f = List();
  f.SelectRow(0);
  std::optional<int> selectedInDialog;
  // The first step only looks: it records the selection while the dialog is open and leaves the
  // name empty, which costs one refusal. The -1 expected below shows that the selection is dropped
  // before the dialog opens.
  Script({[&](TPilotPropertyForm&) { selectedInDialog = f.SelectedRow(); }, Name("A2")});
  f.CopyButton->click();
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].first, u"オートパイロット [ A ] のプロパティ"_s);
  EXPECT_EQ(seen_[0].second, "");
  EXPECT_EQ(selectedInDialog, -1);
  // The first try kept the empty name.
  EXPECT_EQ(rec_.Texts("box"), Lines{"アクセスパターンに名前をつけてください"_sj});
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=3", "0=A", "1=B", "2=A2"}));
  EXPECT_EQ(Section("AutoPilot_A2"),
            (Lines{"RoundList=R2", "Host=host1", "NIFId=taro", "PAD=no", "AutoLOGOFF=yes"}));
  EXPECT_FALSE(f.RowMarked(2));
  EXPECT_FALSE(f.PADCheck->isChecked());

  rec_.Clear();
  f.SelectRow(1);
  // A copy is a new entry, so the source's name counts as taken. The script then runs out and the
  // list stays at three.
  Script({Name("B")});  // the copied entry's own name
  f.CopyButton->click();
  EXPECT_EQ(rec_.Texts("box"), Lines{"同名のオートパイロット名が存在します。他の名前を指定してください"_sj});
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=3", "0=A", "1=B", "2=A2"}));
}

TEST_F(PilotListSideTest, PropertyKeepsItsOwnNameRefusesAnotherAndReselectsTheRow) {
  Choices();
  Pilots({{"A", ""}, {"B", ""}});
  TAutoPilotListForm& f = List();
  f.SelectRow(1);
  // The first try takes another entry's name and is refused. The second returns to the entry's own
  // name, which the check must leave out, and also turns PAD off to show that the rest is stored.
  Script({Name("A"), [](TPilotPropertyForm& d) {
            d.NameEdit->setText(u"B"_s);
            d.PADCheck->setChecked(false);
          }});
  f.PropertyButton->click();
  EXPECT_EQ(seen_[0].first, u"オートパイロット [ B ] のプロパティ"_s);
  EXPECT_EQ(rec_.Texts("box"), Lines{"同名のオートパイロット名が存在します。他の名前を指定してください"_sj});
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=2", "0=A", "1=B"}));
  EXPECT_EQ(Section("AutoPilot_B"), (Lines{"RoundList=R1", "Host=host1", "NIFId=taro", "PAD=no", "AutoLOGOFF=yes"}));
  EXPECT_EQ(f.SelectedRow(), 1);
  EXPECT_FALSE(f.PADCheck->isChecked());

  // The row is selected again after a cancelled dialog as well as after an accepted one.
  Script({});
  f.SelectRow(0);
  f.PropertyButton->click();
  EXPECT_EQ(f.SelectedRow(), 0);
}

TEST_F(PilotListSideTest, RenamingMovesTheSectionAndAMarkedEntryKeepsItsMark) {
  Choices();
  Pilots({{"A", "yes"}, {"B", ""}, {"C", "yes"}});
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 7);  // wrong
  TAutoPilotListForm& f = List();
  f.SelectRow(0);
  Script({Name("Ay")});
  f.PropertyButton->click();
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=3", "0=Ay", "1=B", "2=C"}));
  EXPECT_FALSE(Ini().SectionExists("AutoPilot_A"));
  EXPECT_EQ(Section("AutoPilot_Ay"),
            (Lines{"RoundList=R1", "Host=host1", "NIFId=taro", "PAD=yes", "AutoLOGOFF=yes", "Menu=yes"}));
  // The count is taken afresh from the marks, Ay and C, and not adjusted from the stored 7.
  EXPECT_EQ(Section("Marvoli"), Lines{"PilotMenuCount=2"});
  EXPECT_TRUE(f.RowMarked(0));
  EXPECT_EQ(f.SelectedRow(), 0);

  // An unmarked entry renamed in letter case only.
  f.SelectRow(1);
  // "b" equals "B" when case is ignored, yet it is accepted because the entry is not compared with
  // itself. The section must still hold its values afterwards, although its old and new names
  // differ only in case.
  Script({Name("b")});
  f.PropertyButton->click();
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=3", "0=Ay", "1=b", "2=C"}));
  EXPECT_EQ(Section("AutoPilot_b"), (Lines{"RoundList=R1", "Host=host1", "NIFId=taro", "PAD=yes", "AutoLOGOFF=yes"}));
  EXPECT_FALSE(f.RowMarked(1));

  // A section left behind under the new name lends it no menu mark.
  Ini().WriteString("AutoPilot_Gone", "Menu", "yes");
  f.SelectRow(1);
  Script({Name("Gone")});
  f.PropertyButton->click();
  EXPECT_EQ(Section("AutoPilot_Gone"),
            (Lines{"RoundList=R1", "Host=host1", "NIFId=taro", "PAD=yes", "AutoLOGOFF=yes"}));
  EXPECT_FALSE(f.RowMarked(1));
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(PilotListSideTest, UpAndDownStopAtTheEnds) {
  Pilots({{"A", ""}, {"B", "yes"}, {"C", ""}});
  TAutoPilotListForm& f = List();
  const std::string before = FileText();
  // Up on the first row and Down on the last must neither wrap round nor rewrite the file.
  f.SelectRow(0);
  f.UpButton->click();
  f.SelectRow(2);
  f.DownButton->click();
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(f.SelectedRow(), 2);

  f.SelectRow(1);
  f.UpButton->click();
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=3", "0=B", "1=A", "2=C"}));
  EXPECT_EQ(f.SelectedRow(), 0);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false}));
  // B goes from row 0 to 1 and then to 2, giving A, C, B. The second click moves the same entry
  // only because the selection followed it after the first.
  f.DownButton->click();
  f.DownButton->click();
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=3", "0=A", "1=C", "2=B"}));
  EXPECT_EQ(f.SelectedRow(), 2);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true}));
}

TEST_F(PilotListSideTest, DeleteAsksThenSelectsTheRowThatMovedUp) {
  Pilots({{"A", ""}, {"B", "yes"}, {"C", ""}});
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 1);
  TAutoPilotListForm& f = List();
  f.SelectRow(1);
  // One answer is queued, for the first question. The second click finds none queued, and the
  // recorder then lets the deletion go through.
  rec_.answers = {platform::MsgAnswer::Cancel};
  const std::string before = FileText();
  f.DelButton->click();
  EXPECT_EQ(FileText(), before);
  ASSERT_EQ(rec_.calls.size(), 1u);
  EXPECT_EQ(rec_.calls[0].text, "オートパイロット B を削除します。よろしいですか"_sj);
  EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Warning);
  EXPECT_EQ(rec_.calls[0].buttons, platform::MsgButtons::OkCancel);

  f.DelButton->click();
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=2", "0=A", "1=C"}));
  EXPECT_FALSE(Ini().SectionExists("AutoPilot_B"));
  EXPECT_EQ(Section("Marvoli"), Lines{"PilotMenuCount=0"});
  EXPECT_EQ(f.Names(), (Lines{"A", "C"}));
  // C has moved up into row 1, so the selected number is the same although the entry is another
  // one.
  EXPECT_EQ(f.SelectedRow(), 1);

  f.DelButton->click();  // the last row: nothing moves up
  EXPECT_EQ(Section("AutoPilotList"), (Lines{"Count=1", "0=A"}));
  EXPECT_EQ(Section("Marvoli"), Lines{"PilotMenuCount=0"});  // C was not marked
  EXPECT_EQ(f.SelectedRow(), -1);
}

TEST_F(PilotListSideTest, PadEditOpensThePadFileInTheEditor) {
  const std::string editor = dir_ + "/editor.sh";
  const std::string out = dir_ + "/opened";
  {
    std::ofstream s(editor);
    // The script writes its number of arguments and the first argument as "count|path". The folder
    // has a space in its name, so a path split on it would give a count of 2.
    s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
  }
  // The file must be executable, or it could not be started as the editor.
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  auto ini = Ini();
  ini.WriteString("Marvoli", "Editor", editor);
  ini.WriteString("Marvoli", "UPLoadFileFolder", dir_ + "/up load/");
  ini.WriteString("Marvoli", "PADFile", "REQ.TXT");
  List().PadEditButton->click();
  std::string seen;
  // The editor is a process of its own and may finish after the click returns, so its output is
  // polled for up to 200 times 10 ms, about two seconds.
  for (int i = 0; i < 200 && seen.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream f(out);
    std::getline(f, seen);
  }
  EXPECT_EQ(seen, "1|" + dir_ + "/up load/REQ.TXT");
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(PilotListSideTest, HelpAndClose) {
  ShowList();
  List().Button3->click();
  EXPECT_EQ(rec_.Texts("help"), Lines{"AboutAutoLoginForm"});
  List().Button1->click();
  EXPECT_TRUE(List().isHidden());
  EXPECT_EQ(AutoPilotListForm, &List());  // hidden, not destroyed
}

TEST_F(PilotListSideTest, TheSessionLockTakesTheEntryCommandsButNotMovesOrMarks) {
  TAutoPilotListForm& f = List();
  // The window must exist first: its buttons are in this list only while it lives, as the end of
  // the test shows.
  const Lines names = engine::LockedCommandNames();
  for (const char* n : {"PadEditButton", "PropertyButton", "AddButton", "CopyButton", "DelButton"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  engine::LockSessionControls();
  for (QPushButton* b : {f.PadEditButton, f.PropertyButton, f.AddButton, f.CopyButton, f.DelButton})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QWidget* w : std::initializer_list<QWidget*>{f.UpButton, f.DownButton, f.Button1, f.Button3, f.LOGINButton,
                                                    f.PilotList, f.PADCheck, f.AutoLOGOFFCheck})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  // A window made during a session comes up locked.
  list_.reset();
  EXPECT_FALSE(List().AddButton->isEnabled());
  engine::UnlockSessionControls();
  EXPECT_TRUE(List().AddButton->isEnabled());
  list_.reset();
  // The destroyed window's buttons must have left the list, or a later lock would reach for
  // widgets that are gone.
  const Lines after = engine::LockedCommandNames();
  EXPECT_EQ(std::find(after.begin(), after.end(), "AddButton"), after.end());
}

}  // namespace
