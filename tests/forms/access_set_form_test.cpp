#include "catalogue/access_set_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using namespace Qt::StringLiterals;

namespace {

class AccessSetFormTest : public ::testing::Test {
 protected:
  // Widgets need the application object, so it is made before a test body creates its dialog.
  void SetUp() override { testing_support::EnsureApp(); }
  // Gives the boxes as seven digits from Sunday to Saturday, the order used after the "W" of a
  // schedule: "0100010" is Monday and Friday.
  static std::string Week(const TAccessSetForm& d) {
    std::string s;
    for (QCheckBox* c : {d.SundayCheck, d.MondayCheck, d.TuesdayCheck, d.WednesdayCheck, d.ThursdayCheck,
                         d.FridayCheck, d.SaturdayCheck})
      s += c->isChecked() ? '1' : '0';
    return s;
  }
  static bool WeekEnabled(const TAccessSetForm& d) { return d.SundayCheck->isEnabled() && d.SaturdayCheck->isEnabled(); }
  // Not the plain opposite of WeekEnabled: this looks at all seven boxes, so a single one left
  // enabled is noticed.
  static bool WeekDisabled(const TAccessSetForm& d) {
    for (QCheckBox* c : {d.SundayCheck, d.MondayCheck, d.TuesdayCheck, d.WednesdayCheck, d.ThursdayCheck,
                         d.FridayCheck, d.SaturdayCheck})
      if (c->isEnabled()) return false;
    return true;
  }
  static void Date(TAccessSetForm& d, const QString& y, const QString& m, const QString& day) {
    d.YearEdit->setText(y);
    d.MonthEdit->setText(m);
    d.DayEdit->setText(day);
  }
  // Joins the fields as they stand, without padding, so three empty fields read "//".
  static QString DateShown(const TAccessSetForm& d) {
    return d.YearEdit->text() + u"/"_s + d.MonthEdit->text() + u"/"_s + d.DayEdit->text();
  }
  testing_support::TempEnv env_;
  platform::ScopedMessageRecorder rec_;
};

TEST_F(AccessSetFormTest, StartsOnNeverWithTheLibraryAreaAndEditsDisabled) {
  TAccessSetForm d;
  EXPECT_EQ(d.windowTitle(), u"アクセス設定"_s);
  EXPECT_TRUE(d.NonAccessRadio->isChecked());
  EXPECT_FALSE(d.DEdit->isEnabled());
  EXPECT_TRUE(WeekDisabled(d));
  EXPECT_EQ(d.Notebook1->currentIndex(), 1);
  EXPECT_FALSE(d.Notebook1->isHidden());
  // The full height is taken first, because the plain layout has to make the dialog smaller as
  // well as hide the library area.
  const int full = d.height();
  d.SetPlainLayout();
  EXPECT_TRUE(d.Notebook1->isHidden());
  EXPECT_LT(d.height(), full);
  d.OKButton->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // Never is stored as an empty schedule, and an untouched date as an empty one, with no message.
  EXPECT_EQ(d.ScheduleResult, "");
  EXPECT_EQ(d.LibraryDateResult, "");
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(AccessSetFormTest, LoadedSchedulesComeBackUnchangedAndSetWhatCanBeEdited) {
  struct Case {
    std::string schedule;
    // A pointer to member, so that a table row can name a radio button and be applied to the new
    // dialog made for each case.
    QRadioButton* TAccessSetForm::*radio;
    bool days, week;
    std::string result;
  } cases[] = {
      {"W0100010", &TAccessSetForm::WAccessRadio, false, true, "W0100010"},
      {"D3", &TAccessSetForm::DAccessRadio, true, false, "D3"},
      {"D007", &TAccessSetForm::DAccessRadio, true, false, "D7"},
      {"A", &TAccessSetForm::AlwaysAccessRadio, false, false, "A"},
      {"", &TAccessSetForm::NonAccessRadio, false, false, ""},
      {"X1", &TAccessSetForm::NonAccessRadio, false, false, ""},  // no known form: stays on never
  };
  for (const Case& c : cases) {
    TAccessSetForm d;
    d.SetPlainLayout();
    d.LoadSchedule(c.schedule);
    EXPECT_TRUE((d.*c.radio)->isChecked()) << c.schedule;
    EXPECT_EQ(d.DEdit->isEnabled(), c.days) << c.schedule;
    EXPECT_EQ(d.DLabel->isEnabled(), c.days) << c.schedule;
    EXPECT_EQ(WeekEnabled(d), c.week) << c.schedule;
    if (!c.week) {
      EXPECT_TRUE(WeekDisabled(d)) << c.schedule;
    }
    d.OKButtonClick();
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.schedule;
    // The result is built anew from the widgets, not handed back: "D007" becomes the number 7 and
    // returns as "D7".
    EXPECT_EQ(d.ScheduleResult, c.result) << c.schedule;
  }
  TAccessSetForm d;
  d.LoadSchedule("W0100010");
  EXPECT_EQ(Week(d), "0100010");
  // A member's click enables as the code's does; boxes and edit keep their contents.
  d.DAccessRadio->click();
  EXPECT_TRUE(d.DEdit->isEnabled());
  EXPECT_TRUE(WeekDisabled(d));
  EXPECT_EQ(Week(d), "0100010");
}

TEST_F(AccessSetFormTest, FocusStartsOnTheCheckedChoice) {
  const std::pair<std::string, QRadioButton* TAccessSetForm::*> cases[] = {
      {"A", &TAccessSetForm::AlwaysAccessRadio},
      {"D3", &TAccessSetForm::DAccessRadio},
      {"W0100010", &TAccessSetForm::WAccessRadio},
      {"", &TAccessSetForm::NonAccessRadio},
  };
  for (const auto& [schedule, radio] : cases) {
    TAccessSetForm d;
    d.LoadSchedule(schedule);
    d.show();
    EXPECT_EQ(d.focusWidget(), d.*radio) << schedule;
  }
}

TEST_F(AccessSetFormTest, ABadDayCountAndABadDateAreBothReportedAndKeepTheDialogOpen) {
  TAccessSetForm d;
  // A marker value: it has to survive a refused OK, which shows that the result is written only on
  // success.
  d.ScheduleResult = "before";
  d.LoadSchedule("D3");
  d.DEdit->clear();
  // 1996 is a leap year, but its February still ends on the 29th.
  Date(d, u"1996"_s, u"2"_s, u"30"_s);
  d.OKButtonClick();
  // One OK reports both mistakes, the day count first, instead of stopping at the first.
  EXPECT_EQ(rec_.Texts("box"), (std::vector<std::string>{"日数を入力してください"_sj, "日付の指定が誤りです"_sj}));
  for (const auto& c : rec_.calls) {
    EXPECT_EQ(c.kind, platform::MsgKind::Warning);
    EXPECT_EQ(c.buttons, platform::MsgButtons::Ok);
  }
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.ScheduleResult, "before");
  // A refused date is also cleared from all three fields.
  EXPECT_EQ(DateShown(d), u"//"_s);
  // Mended, OK closes.
  rec_.Clear();
  d.DEdit->setText(u"5"_s);
  // A year of two digits is accepted, and the result has month and day padded: 96, 2, 9 gives
  // "96/02/09".
  Date(d, u"96"_s, u"2"_s, u"9"_s);
  d.OKButtonClick();
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.ScheduleResult, "D5");
  EXPECT_EQ(d.LibraryDateResult, "96/02/09");
  // One empty field is a bad date; a field that no CP932 text can hold is no number.
  for (const QString& day : {QString(), u"①"_s, u"\u00e9"_s}) {
    // A new dialog stands on never, so no day count is checked and the date message must be the
    // only one.
    TAccessSetForm e;
    rec_.Clear();
    Date(e, u"1996"_s, u"2"_s, day);
    e.OKButtonClick();
    EXPECT_EQ(rec_.Texts("box"), (std::vector<std::string>{"日付の指定が誤りです"_sj}));
    EXPECT_NE(e.result(), QDialog::Accepted);
  }
}

TEST_F(AccessSetFormTest, LibraryDateAndTheReDownloadBox) {
  TAccessSetForm d;
  d.SetLibraryLayout();
  d.LoadSchedule("A");
  d.LoadScheduleDate("96/02/09");
  // The stored form has two digits per part, while the fields show the full year and no leading
  // zeros.
  EXPECT_EQ(DateShown(d), u"1996/2/9"_s);
  d.ReloadCheck->setChecked(true);  // by the caller: the date is kept aside
  EXPECT_EQ(DateShown(d), u"//"_s);
  d.ReloadCheck->setChecked(false);
  EXPECT_EQ(DateShown(d), u"1996/2/9"_s);
  // A member's click must do the same as setChecked from the code.
  d.ReloadCheck->click();
  EXPECT_TRUE(d.ReloadCheck->isChecked());
  d.OKButtonClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // With the box ticked the three empty fields are no bad date: OK accepts them, the list date is
  // empty and the request is told by ReloadRequested.
  EXPECT_EQ(d.LibraryDateResult, "");
  EXPECT_TRUE(d.ReloadRequested());

  // A failed date keeps the box and what it kept aside.
  TAccessSetForm e;
  e.LoadScheduleDate("96/02/09");
  e.ReloadCheck->setChecked(true);
  // Typed while the box is ticked, so the ticked box does not excuse a field that is not a number.
  Date(e, u"x"_s, u""_s, u""_s);
  e.OKButtonClick();
  EXPECT_NE(e.result(), QDialog::Accepted);
  EXPECT_TRUE(e.ReloadCheck->isChecked());
  e.ReloadCheck->setChecked(false);
  EXPECT_EQ(DateShown(e), u"1996/2/9"_s);
}

TEST_F(AccessSetFormTest, ADateThatIsNoDateIsRefusedBeforeAnythingShows) {
  TAccessSetForm d;
  d.LoadScheduleDate("96/02/09");
  // February has no 31st. The exception has to come before the fields are touched, so the earlier
  // date is still shown.
  EXPECT_THROW(d.LoadScheduleDate("96/2/31"), platform::ConvertError);
  EXPECT_EQ(DateShown(d), u"1996/2/9"_s);

  bool shown = false;
  // RunModal gives a reference to a function shared by all dialogs, so the old one is kept and put
  // back at the end.
  auto saved = TAccessSetForm::RunModal();
  TAccessSetForm::RunModal() = [&](TAccessSetForm&) { return shown = true; };
  // A bad date from the caller must throw while the dialog is being filled, before the modal run
  // could show it.
  EXPECT_THROW(catalogue::EditLibraryAccess(nullptr, catalogue::LibraryAccess{"A", "garbage", false}),
               platform::ConvertError);
  EXPECT_FALSE(shown);
  TAccessSetForm::RunModal() = saved;
}

TEST_F(AccessSetFormTest, CallersGetTheResultsAfterOkAndNothingAfterCancel) {
  auto saved = TAccessSetForm::RunModal();
  std::vector<std::string> seen;
  // Plays the member: notes which layout the caller chose, then picks Saturday only and presses
  // OK.
  TAccessSetForm::RunModal() = [&](TAccessSetForm& d) {
    seen.push_back(d.Notebook1->isHidden() ? "plain" : "library");
    d.WAccessRadio->setChecked(true);
    d.SaturdayCheck->setChecked(true);
    d.OKButtonClick();
    return d.result() == QDialog::Accepted;
  };
  // Saturday is the last of the seven digits, hence "W0000001". The loaded "D2" leaves no trace
  // once the weekly radio is chosen.
  EXPECT_EQ(catalogue::EditAccessSchedule(nullptr, std::string("D2")), "W0000001");
  EXPECT_EQ(catalogue::EditAccessSchedule(nullptr, std::nullopt), "W0000001");
  const auto lib = catalogue::EditLibraryAccess(nullptr, catalogue::LibraryAccess{"A", "26/12/01", true});
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->schedule, "W0000001");
  EXPECT_EQ(lib->listDate, "");  // kept aside by the re-download box
  EXPECT_TRUE(lib->reload);
  // Without a current setting the dialog starts with no date and the box clear, so the values of
  // the call before must not show through.
  const auto several = catalogue::EditLibraryAccess(nullptr, std::nullopt);
  ASSERT_TRUE(several);
  EXPECT_EQ(several->listDate, "");
  EXPECT_FALSE(several->reload);
  EXPECT_EQ(seen, (std::vector<std::string>{"plain", "plain", "library", "library"}));

  // Changes the choice before pressing Button1: the change must be dropped and the caller must get
  // no value, which differs from the empty schedule for never.
  TAccessSetForm::RunModal() = [](TAccessSetForm& d) {
    d.AlwaysAccessRadio->setChecked(true);
    d.Button1->click();
    return d.result() == QDialog::Accepted;
  };
  EXPECT_EQ(catalogue::EditAccessSchedule(nullptr, std::string("D2")), std::nullopt);
  EXPECT_EQ(catalogue::EditLibraryAccess(nullptr, std::nullopt), std::nullopt);
  TAccessSetForm::RunModal() = saved;
}

TEST_F(AccessSetFormTest, HelpOpensItsTopic) {
  TAccessSetForm d;
  d.HelpButton->click();
  // The recorder keeps the topic's name, so the check needs no help viewer.
  EXPECT_EQ(rec_.Texts("help"), (std::vector<std::string>{"SetAccess"}));
}

}  // namespace
