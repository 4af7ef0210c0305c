/*
 * Drives the auto-pilot property dialog against settings prepared by the fixture and checks what
 * it loads, refuses and stores. A test seeds the choices and pilot sections, constructs the form
 * on the list window and, apart from the help test, calls LoadPilotProperty to fill the fields. It
 * then acts on the widgets and calls the dialog's handlers directly, without a modal loop. Results
 * are read from the widgets, the message recorder and the settings section.
 */
#include <QCheckBox>
#include <QPushButton>

#include "pilot_forms_fixture.h"

using namespace Qt::StringLiterals;
using pilot_test::Lines;

namespace {

class PilotPropertyFormTest : public pilot_test::PilotFormsTest {
 protected:
  static Lines Items(const QComboBox* c) {
    Lines out;
    for (int i = 0; i < c->count(); ++i) out.push_back(platform::FromQString(c->itemText(i)));
    return out;
  }
  // The combo is editable, so this is the text in its edit field, which need not be one of the
  // items that Items() returns.
  static std::string Text(const QComboBox* c) { return platform::FromQString(c->currentText()); }
};

TEST_F(PilotPropertyFormTest, AnEntryIsLoadedWithTheOfferedChoices) {
  Choices();
  Pilots({{"A", "yes"}});
  // Erasing first leaves just the four keys written below, so the state of the PAD box must come
  // from its default.
  Ini().EraseSection("AutoPilot_A");  // no PAD key
  Ini().WriteString("AutoPilot_A", "RoundList", "gone");  // no longer a round list: shown as stored
  Ini().WriteString("AutoPilot_A", "Host", "host2");
  Ini().WriteString("AutoPilot_A", "NIFId", "花子"_sj);
  Ini().WriteString("AutoPilot_A", "AutoLOGOFF", "no");
  TPilotPropertyForm d(&List());
  d.LoadPilotProperty("A");
  EXPECT_EQ(d.windowTitle(), u"オートパイロット [ A ] のプロパティ"_s);
  EXPECT_EQ(Items(d.RoundListCombo), (Lines{"R1", "R2"}));
  // MARVOLI.SCR in other capitals is offered; another script is not.
  EXPECT_EQ(Items(d.HostCombo), (Lines{"host1", "host2"}));
  EXPECT_EQ(Items(d.IDCombo), (Lines{"taro", "花子"_sj}));
  EXPECT_EQ(platform::FromQString(d.NameEdit->text()), "A");
  EXPECT_EQ(Text(d.RoundListCombo), "gone");
  EXPECT_EQ(Text(d.HostCombo), "host2");
  EXPECT_EQ(d.ComboText(d.IDCombo), "花子"_sj);
  EXPECT_TRUE(d.PADCheck->isChecked());  // missing: "yes" here
  EXPECT_FALSE(d.AutoLOGOFFCheck->isChecked());
  EXPECT_EQ(d.focusWidget(), d.NameEdit);
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
}

TEST_F(PilotPropertyFormTest, ANewEntryStartsEmptyWithBothOptionsOn) {
  TPilotPropertyForm d(&List());
  // Unchecked before loading, so the check below proves that LoadPilotProperty sets the box
  // instead of leaving it as built.
  d.PADCheck->setChecked(false);
  d.LoadPilotProperty("");
  EXPECT_EQ(d.windowTitle(), u"オートパイロットのプロパティ"_s);
  EXPECT_TRUE(d.NameEdit->text().isEmpty());
  for (QComboBox* c : {d.RoundListCombo, d.HostCombo, d.IDCombo}) {
    EXPECT_TRUE(c->currentText().isEmpty());
    EXPECT_EQ(c->count(), 0);  // no round lists, no HideTerm.INI, no users
  }
  EXPECT_TRUE(d.PADCheck->isChecked());
  EXPECT_TRUE(d.AutoLOGOFFCheck->isChecked());
}

// ComboExit is called directly, which keeps these cases independent of the platform's focus
// handling. The whole text must match: with the item R2, "r2" is emptied, and 花 is emptied
// although 花子 begins with it.
TEST_F(PilotPropertyFormTest, LeavingAComboEmptiesATextThatIsNoneOfItsItems) {
  Choices();
  TPilotPropertyForm d(&List());
  d.LoadPilotProperty("");
  struct Case {
    QComboBox* combo;
    QString typed;
    // The text expected after the exit; a null QString compares equal to an empty one.
    QString left;
  } cases[] = {{d.RoundListCombo, u"R2"_s, u"R2"_s},
               {d.RoundListCombo, u"r2"_s, QString()},  // exact, with case
               {d.HostCombo, u"other"_s, QString()},    // another script: not offered
               {d.IDCombo, u"花子"_s, u"花子"_s},
               {d.IDCombo, u"花"_s, QString()}};
  for (const Case& c : cases) {
    c.combo->setEditText(c.typed);
    d.ComboExit(c.combo);
    EXPECT_EQ(c.combo->currentText(), c.left) << c.typed.toStdString();
  }
}

TEST_F(PilotPropertyFormTest, FocusLeavingAComboRunsTheExit) {
  Choices();
  TPilotPropertyForm d(&List());
  d.LoadPilotProperty("");
  d.show();
  d.activateWindow();
  // Focus changes arrive as events, so they are processed after each request before the state is
  // looked at.
  QApplication::processEvents();
  d.HostCombo->setFocus();
  QApplication::processEvents();
  if (!d.HostCombo->hasFocus()) GTEST_SKIP() << "no keyboard focus on this platform";
  d.HostCombo->setEditText(u"nowhere"_s);
  d.NameEdit->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(d.HostCombo->currentText().isEmpty());
}

TEST_F(PilotPropertyFormTest, OkChecksInOrderAndKeepsTheDialogOpenWithTheInput) {
  Choices();
  Pilots({{"A", ""}});
  TPilotPropertyForm d(&List());
  d.LoadPilotProperty("");
  const Lines expected = {"アクセスパターンに名前をつけてください"_sj, "巡回リストを選んでください"_sj,
                          "秀タームのホストを選んでください"_sj, "NIFTY-ServeのIDを選んでください"_sj,
                          "同名のオートパイロット名が存在します。他の名前を指定してください"_sj};
  // steps[i] cures what expected[i] complains about, so the next OK click reaches the next check.
  // The name A is a duplicate from the second click on, yet that box comes fifth: the required
  // fields are checked before the clash. The last step does nothing because the name is replaced
  // after the loop.
  const std::function<void()> steps[] = {
      [&] { d.NameEdit->setText(u"A"_s); }, [&] { d.RoundListCombo->setCurrentIndex(0); },
      [&] { d.HostCombo->setCurrentIndex(1); }, [&] { d.IDCombo->setCurrentIndex(0); }, [] {}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    rec_.Clear();
    d.OKButtonClick();
    EXPECT_EQ(rec_.Texts("box"), Lines{expected[i]}) << i;
    EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Warning);
    EXPECT_EQ(rec_.calls[0].buttons, platform::MsgButtons::Ok);
    EXPECT_NE(d.result(), QDialog::Accepted);
    steps[i]();
  }
  EXPECT_EQ(d.NameEdit->text(), u"A"_s);
  EXPECT_EQ(d.HostCombo->currentText(), u"host2"_s);
  d.NameEdit->setText(u"A]"_s);
  rec_.Clear();
  d.OKButtonClick();
  EXPECT_EQ(rec_.Texts("box"), Lines{"\"A]\" は名前に使えません。他の名前を指定してください"_sj});
  // Text with no CP932 form is refused, never stored with '?' in it.
  d.NameEdit->setText(u"Café"_s);
  rec_.Clear();
  platform::Guarded([&] { d.OKButtonClick(); });
  EXPECT_EQ(rec_.Texts("box"), Lines{"\"Caf?\" は名前に使えません。他の名前を指定してください"_sj});
  EXPECT_EQ(rec_.calls[0].kind, platform::MsgKind::Warning);
  d.NameEdit->setText(u"新しい"_s);
  // The name is valid by now, so the check reaches the host. Its box names the field, while the
  // one for the name quotes the text.
  d.HostCombo->setEditText(u"hôst"_s);
  rec_.Clear();
  platform::Guarded([&] { d.OKButtonClick(); });
  EXPECT_EQ(rec_.Texts("box"), Lines{"「ホスト名」にシフトJISで表せない文字があります"_sj});
  EXPECT_NE(d.result(), QDialog::Accepted);
  d.HostCombo->setCurrentIndex(1);
  rec_.Clear();
  d.OKButtonClick();
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(PilotPropertyFormTest, SavingWritesTheFiveKeysAndTheWindowsBoxesButNotTheMark) {
  Choices();
  Pilots({{"A", "yes"}});
  TPilotPropertyForm d(&List());
  d.LoadPilotProperty("A");
  d.RoundListCombo->setCurrentIndex(1);
  d.IDCombo->setCurrentIndex(1);
  d.PADCheck->setChecked(false);
  // Set opposite to the dialog's values, so both boxes must flip on saving: PAD from on to off,
  // AutoLOGOFF from off to on.
  List().PADCheck->setChecked(true);
  List().AutoLOGOFFCheck->setChecked(false);
  d.SavePilotProperty();
  EXPECT_EQ(Section("AutoPilot_A"), (Lines{"RoundList=R2", "Host=host1", std::string("NIFId=") + "花子"_sj,
                                           "PAD=no", "AutoLOGOFF=yes", "Menu=yes"}));
  EXPECT_FALSE(List().PADCheck->isChecked());
  EXPECT_TRUE(List().AutoLOGOFFCheck->isChecked());
}

TEST_F(PilotPropertyFormTest, HelpButton) {
  TPilotPropertyForm d(&List());
  d.Button2->click();
  EXPECT_EQ(rec_.Texts("help"), Lines{"SetAutoPilotProperty"});
  EXPECT_TRUE(d.Button1->isDefault());
}

}  // namespace
