#pragma once
// "アクセス設定": sets one access schedule (never, always, every n days, on
// chosen weekdays) and, for a library, the date its file list was last read
// and its re-download request. The dialog writes nothing itself: its caller
// loads it, shows it and reads the results after OK.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QStackedWidget;
class QWidget;

class TAccessSetForm : public QDialog {
 public:
  explicit TAccessSetForm(QWidget* parent = nullptr);

  // Services, clipping services and conference rooms: the schedule only.
  void SetPlainLayout();
  // Libraries: the schedule, the list date and the re-download box.
  void SetLibraryLayout();

  // Shows a schedule in the radio buttons, the day count and the day boxes; a
  // text of no known form leaves them as they are.
  void LoadSchedule(const std::string& schedule);
  // Shows a library list date ("" empties the edits); a text that is no date
  // raises platform::ConvertError and changes nothing.
  void LoadScheduleDate(const std::string& date);

  // Shows the dialog modally; true when it closed with OK.
  bool ShowModal();
  // How ShowModal runs the dialog (tests replace it).
  static std::function<bool(TAccessSetForm&)>& RunModal();

  // Results, valid after OK (CP932).
  std::string ScheduleResult;
  std::string LibraryDateResult;
  bool ReloadRequested() const;

  // Handlers.
  void FormCreate();
  void NonAccessRadioClick();
  void AlwaysAccessRadioClick();
  void DAccessRadioClick();
  void WAccessRadioClick();
  void ReloadCheckClick();
  void OKButtonClick();
  void HelpButtonClick();

  QRadioButton *NonAccessRadio, *AlwaysAccessRadio, *DAccessRadio, *WAccessRadio;
  QLineEdit* DEdit;
  QLabel* DLabel;
  QCheckBox *SundayCheck, *MondayCheck, *TuesdayCheck, *WednesdayCheck, *ThursdayCheck, *FridayCheck,
      *SaturdayCheck;
  QWidget* Panel1;  // the schedule choices
  QStackedWidget* Notebook1;  // page 0 "MES" (empty), page 1 "LIB"
  QLabel* DateLabel;
  QLineEdit *YearEdit, *MonthEdit, *DayEdit;
  QCheckBox* ReloadCheck;
  QPushButton *OKButton, *Button1, *HelpButton;

 protected:
  // The focus starts on the choice that is checked.
  void showEvent(QShowEvent* e) override;

 private:
  void EnableFor(bool days, bool week);
  QCheckBox* DayCheck(int i) const;
  std::string keptYear_, keptMonth_, keptDay_;
};

namespace catalogue {

// The schedule of one service, clipping service or room edited in the plain
// layout: the new schedule after OK, nullopt after Cancel. nullopt for
// `schedule` loads nothing (several rooms at once: the dialog starts on
// "読まない").
std::optional<std::string> EditAccessSchedule(QWidget* parent, const std::optional<std::string>& schedule);

// The settings of one library, or of several at once.
struct LibraryAccess {
  std::string schedule;
  std::string listDate;  // short format, or ""
  bool reload = false;
  // Several libraries whose date or re-download box the member left as the
  // dialog showed them (empty, unchecked): each keeps its own.
  bool keepListDate = false;
  bool keepReload = false;
};
// Edits them in the library layout: the new values after OK, nullopt after
// Cancel. nullopt for `current` loads nothing (several libraries). A list date
// that is no date raises platform::ConvertError before the dialog shows.
std::optional<LibraryAccess> EditLibraryAccess(QWidget* parent, const std::optional<LibraryAccess>& current);

}  // namespace catalogue
