#include <QAccessible>
#include <QAction>
#include <QPushButton>
#include <QToolButton>

#include "catalogue/main_window_form.h"
#include "catalogue/round_lists.h"
#include "engine/codecs.h"
#include "engine/pilot_session.h"
#include "pilot_forms_fixture.h"

using namespace Qt::StringLiterals;
using pilot_test::Lines;

namespace {

class PilotMenuFormTest : public pilot_test::PilotFormsTest {
 protected:
  // The first-activation flag, command line and extensions are process-wide, so each test sets
  // them again instead of inheriting what an earlier one left.
  void SetUp() override {
    PilotFormsTest::SetUp();
    catalogue::FirstActivation() = true;
    catalogue::SetCommandLine("");
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    auto ini = Ini();
    ini.WriteString("Marvoli", "App", "26/01/05");
    ini.WriteString("Marvoli", "Version", "1.17");
    ini.WriteString("Marvoli", "Opening", "no");
  }
  // The main window goes first, while the list window still exists; the base then deletes the list
  // window and unlocks the session controls. The refresh hook is cleared last, so none carries
  // over into the next test.
  void TearDown() override {
    main_.reset();
    PilotFormsTest::TearDown();
    catalogue::SetPilotListRefresh(nullptr);
  }
  // Slots(), Buttons() and PanelX() all come through here, so whichever runs first creates the
  // window and fixes the moment the settings are read.
  TDravel& Main() {
    if (!main_) {
      main_ = std::make_unique<TDravel>();
      main_->show();
      QApplication::processEvents();
    }
    return *main_;
  }
  // Visible menu slots and button slots: their captions and hints.
  Lines Slots() {
    Lines out;
    for (QAction* a : Main().AutoPilotMenuItems)
      if (a->isVisible()) out.push_back(platform::FromQString(a->text()));
    return out;
  }
  Lines Buttons() {
    Lines out;
    // isHidden() reports a button's own hidden state, whereas isVisible() would also depend on its
    // parents being shown.
    for (QToolButton* b : {Main().Pilot1Button, Main().Pilot2Button, Main().Pilot3Button})
      if (!b->isHidden()) out.push_back(platform::FromQString(b->toolTip()));
    return out;
  }
  // Pending events are handled first, so a move still waiting in the queue is included in the
  // position.
  int PanelX() {
    QApplication::processEvents();
    return Main().ToolPanel2->x();
  }
  // A member taro with ID and mail log, and a terminal that does nothing.
  void Member() {
    auto ini = Ini();
    ini.WriteString("Marvoli", "HideTerm", "/bin/true");
    ini.WriteString("IDList", "Count", "1");
    ini.WriteString("IDList", "Name0", "taro");
    ini.WriteString("IDList", "ID0", "ABC01234");
    // Scrambling comes first and escaping last, so the escaping covers the exact text that goes
    // into the file.
    ini.WriteString("IDList", "Password0", engine::EscapeIniValue(engine::ScramblePassword("pw")));
    ini.WriteString("IDList", "Mail0", "Mail");
  }
  // A log that can't be read gives an empty list. Only lines that begin with LOGIN count, not
  // those that contain it further on.
  Lines LoginLines() {
    Lines out;
    for (const std::string& l : platform::ReadLines(engine::SessionLogFile()).value_or(Lines{}))
      if (l.rfind("LOGIN", 0) == 0) out.push_back(l);
    return out;
  }
  std::unique_ptr<TDravel> main_;
};

TEST_F(PilotMenuFormTest, FourMarkedEntriesGiveFourSlotsAndThreeButtons) {
  Pilots({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}, {"f", ""}});
  // This creates the main window while nothing is marked, giving the panel's position without
  // buttons; the later marks must therefore reach a window that is already open.
  const int designX = PanelX();
  EXPECT_TRUE(Slots().empty());
  EXPECT_FALSE(Main().N5->isVisible());
  TAutoPilotListForm& l = List();
  // Rows count from 0, so these are b, c, e and f. The click acts on the selected row and toggles
  // its mark.
  for (int row : {1, 2, 4, 5}) {
    l.SelectRow(row);
    l.PilotListMouseDown(Qt::LeftButton, QPoint(3, 3));
  }
  EXPECT_EQ(Section("Marvoli").back(), "PilotMenuCount=4");
  EXPECT_TRUE(Main().N5->isVisible());
  EXPECT_EQ(Slots(), (Lines{"b", "c", "e", "f"}));
  EXPECT_EQ(Buttons(), (Lines{"b", "c", "e"}));
  EXPECT_EQ(PanelX() - designX, 75);
  // Any number of rebuilds leaves the panel where one puts it.
  Main().RebuildPilotMenu();
  Main().RebuildPilotMenu();
  EXPECT_EQ(PanelX() - designX, 75);

  // Moving a marked entry past another marked one swaps their slots; past an
  // unmarked one it changes nothing.
  l.SelectRow(2);
  // Row 2 is c, so the order becomes a, c, b, d, e, f.
  l.UpButtonClick();
  EXPECT_EQ(Slots(), (Lines{"c", "b", "e", "f"}));
  EXPECT_EQ(Buttons(), (Lines{"c", "b", "e"}));
  l.SelectRow(3);  // d, unmarked
  // d trades places with the marked e, giving a, c, b, e, d, f; the marked ones still read c, b,
  // e, f.
  l.DownButtonClick();
  EXPECT_EQ(Slots(), (Lines{"c", "b", "e", "f"}));

  // Deleting a marked entry takes its slot away.
  l.SelectRow(l.PilotList->count() - 1);  // f
  ASSERT_EQ(l.RowName(l.SelectedRow()), "f");
  l.DelButtonClick();
  EXPECT_EQ(Slots(), (Lines{"c", "b", "e"}));

  // Unmarking every entry hides everything and returns the panel.
  for (int row = 0; row < l.PilotList->count(); ++row)
    if (l.RowMarked(row)) {
      // The mark is checked before clicking because the same click would mark the unmarked a and
      // d.
      l.SelectRow(row);
      l.PilotListMouseDown(Qt::LeftButton, QPoint(3, 3));
    }
  EXPECT_EQ(Section("Marvoli").back(), "PilotMenuCount=0");
  EXPECT_FALSE(Main().N5->isVisible());
  EXPECT_TRUE(Slots().empty());
  EXPECT_TRUE(Buttons().empty());
  EXPECT_EQ(PanelX(), designX);
}

TEST_F(PilotMenuFormTest, TheMainWindowBuildsItsMenuAtCreationFromTheFile) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 12; ++i) entries.push_back({"p" + std::to_string(i) + "&x", "yes"});
  Pilots(entries);
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 12);
  Lines expected;
  for (int i = 0; i < 10; ++i) expected.push_back("p" + std::to_string(i) + "&&x");  // shown as typed
  EXPECT_EQ(Slots(), expected);
  EXPECT_EQ(Buttons(), (Lines{"p0&x", "p1&x", "p2&x"}));
  EXPECT_EQ(Main().Pilot1Button->toolButtonStyle(), Qt::ToolButtonIconOnly);
  // A picture of its own, not the list button's; the hint is also its name.
  const QImage own = Main().Pilot1Button->icon().pixmap(20, 20).toImage();
  EXPECT_FALSE(own.isNull());
  EXPECT_NE(own, Main().PilotSpeedButton->icon().pixmap(20, 20).toImage());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Main().Pilot1Button)->text(QAccessible::Name), u"p0&x"_s);
}

TEST_F(PilotMenuFormTest, RenamingAMarkedEntryRenamesItsSlot) {
  Choices();
  Pilots({{"a", "yes"}, {"b", "yes"}});
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 2);
  EXPECT_EQ(Slots(), (Lines{"a", "b"}));
  TAutoPilotListForm& l = List();
  l.SelectRow(0);
  // The scripted dialog must be in place before the property button is clicked. It changes only
  // the name and leaves the other fields as the dialog filled them.
  Script({Name("z")});
  l.PropertyButtonClick();
  EXPECT_EQ(Slots(), (Lines{"z", "b"}));
  EXPECT_EQ(Buttons(), (Lines{"z", "b"}));
}

TEST_F(PilotMenuFormTest, ARunFromAButtonOrASlotTakesTheEntrysOptionsMissingOnesYes) {
  Member();
  Pilots({{"P1", "yes"}, {"P2", "yes"}});
  // Erasing the section removes the PAD and AutoLOGOFF values that Pilots() wrote, so P1 has
  // neither, while P2 has both set to no.
  Ini().EraseSection("AutoPilot_P1");
  Ini().WriteString("AutoPilot_P1", "NIFId", "taro");
  Ini().WriteString("AutoPilot_P1", "Menu", "yes");
  Ini().WriteString("AutoPilot_P2", "PAD", "no");
  Ini().WriteString("AutoPilot_P2", "AutoLOGOFF", "no");
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 2);
  // The list window is made before the click so that the run reports to the recorder in ui_.
  TAutoPilotListForm& l = List();
  TDravel& m = Main();
  ASSERT_TRUE(m.Pilot1Button->isEnabled());
  m.Pilot1Button->click();
  EXPECT_TRUE(rec_.calls.empty()) << rec_.calls[0].text;
  EXPECT_TRUE(engine::SessionActive());
  EXPECT_TRUE(ui_.padChecked);
  EXPECT_TRUE(ui_.autoLogoffChecked);
  EXPECT_FALSE(m.Pilot1Button->isEnabled());  // locked during the session
  EXPECT_FALSE(m.AutoPilotMenuItems[1]->isEnabled());
  EXPECT_FALSE(l.isVisible());
  // A disabled action ignores trigger(), so the lock from the first run has to be lifted before P2
  // can start.
  engine::UnlockSessionControls();

  m.AutoPilotMenuItems[1]->trigger();
  EXPECT_FALSE(ui_.padChecked);
  EXPECT_FALSE(ui_.autoLogoffChecked);
  // The time is the fixture's fixed clock. With both options off, P2's line ends in the blank
  // after the name.
  EXPECT_EQ(LoginLines(), (Lines{"LOGIN    26/12/21 09:30:00 P1 PAD AutoExit", "LOGIN    26/12/21 09:30:00 P2 "}));
}

TEST_F(PilotMenuFormTest, ARunWithoutTheListWindowMakesItWithoutShowingIt) {
  Member();
  Pilots({{"P1", "yes"}});
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 1);
  // List() is deliberately not called here, so the run itself has to create the window; the base
  // TearDown deletes it.
  ASSERT_EQ(AutoPilotListForm, nullptr);
  Main().AutoPilotMenuItems[0]->trigger();
  ASSERT_NE(AutoPilotListForm, nullptr);
  EXPECT_FALSE(AutoPilotListForm->isVisible());
  EXPECT_EQ(AutoPilotListForm->Names(), Lines{"P1"});
  EXPECT_EQ(LoginLines().size(), 1u);
}

TEST_F(PilotMenuFormTest, TheListCommandsOpenTheOneListWindow) {
  Pilots({{"a", ""}});
  ASSERT_EQ(AutoPilotListForm, nullptr);
  Main().KL1->trigger();
  ASSERT_NE(AutoPilotListForm, nullptr);
  TAutoPilotListForm* first = AutoPilotListForm;
  EXPECT_TRUE(first->isVisible());
  first->Button1Click();
  Main().PilotSpeedButton->click();
  // The same pointer shows that the second command reused the window instead of making another.
  EXPECT_EQ(AutoPilotListForm, first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(Main().KL1->shortcut(), QKeySequence(u"Ctrl+N"_s));
}

TEST_F(PilotMenuFormTest, DeletingARoundListTakesItsAutoPilotsOutOfTheMenu) {
  Pilots({{"a", "yes"}, {"b", "yes"}});
  Ini().WriteInteger("Marvoli", "PilotMenuCount", 2);
  // Pilots() gave both entries R1; moving b to R2 means deleting R2 affects b alone.
  Ini().WriteString("AutoPilot_b", "RoundList", "R2");
  Ini().WriteString("AccessPatern", "Count", "2");
  Ini().WriteString("AccessPatern", "0", "R1");
  Ini().WriteString("AccessPatern", "1", "R2");
  TAutoPilotListForm& l = List();
  // Besides checking the start, this creates the main window before the deletion, so the slot has
  // to disappear from a menu already built.
  EXPECT_EQ(Slots(), (Lines{"a", "b"}));
  catalogue::DeleteRoundList("R2");
  EXPECT_EQ(l.Names(), Lines{"a"});
  EXPECT_EQ(Slots(), Lines{"a"});
}

}  // namespace
