#include "catalogue/access_set_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "catalogue/access_schedule.h"
#include "platform/accessibility_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

namespace {

// A field read back for a number: text with no CP932 form is no number either.
std::string NumberText(const QLineEdit* edit) {
  std::string out;
  if (!platform::TryFromQString(edit->text(), out)) return "?";
  return out;
}

}  // namespace

TAccessSetForm::TAccessSetForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"アクセス設定"_s);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  Panel1 = new QGroupBox(this);
  NonAccessRadio = new QRadioButton(u"読まない"_s, Panel1);
  AlwaysAccessRadio = new QRadioButton(u"必ず読む"_s, Panel1);
  DAccessRadio = new QRadioButton(u"一定間隔で読む"_s, Panel1);
  DEdit = new QLineEdit(Panel1);
  DEdit->setFixedWidth(60);
  DLabel = new QLabel(u"日ごと"_s, Panel1);
  platform::Caption(DLabel, DEdit);
  WAccessRadio = new QRadioButton(u"曜日で読む"_s, Panel1);
  const QString dayNames[7] = {u"日曜日"_s, u"月曜日"_s, u"火曜日"_s, u"水曜日"_s,
                               u"木曜日"_s, u"金曜日"_s, u"土曜日"_s};
  QCheckBox** days[7] = {&SundayCheck,   &MondayCheck, &TuesdayCheck, &WednesdayCheck,
                         &ThursdayCheck, &FridayCheck, &SaturdayCheck};
  for (int i = 0; i < 7; ++i) *days[i] = new QCheckBox(dayNames[i], Panel1);

  auto* choices = new QGridLayout(Panel1);
  choices->addWidget(NonAccessRadio, 0, 0, 1, 4);
  choices->addWidget(AlwaysAccessRadio, 1, 0, 1, 4);
  choices->addWidget(DAccessRadio, 2, 0, 1, 2);
  auto* dayCount = new QHBoxLayout;
  dayCount->addWidget(DEdit);
  dayCount->addWidget(DLabel);
  dayCount->addStretch(1);
  choices->addLayout(dayCount, 2, 2, 1, 2);
  choices->addWidget(WAccessRadio, 3, 0, 1, 4);
  for (int i = 0; i < 7; ++i) choices->addWidget(DayCheck(i), 4 + i / 4, i % 4);
  choices->setColumnMinimumWidth(0, 80);

  Notebook1 = new QStackedWidget(this);
  Notebook1->addWidget(new QWidget);  // "MES"
  auto* lib = new QGroupBox;           // "LIB"
  DateLabel = new QLabel(u"ライブラリリスト最新読みとり日"_s, lib);
  YearEdit = new QLineEdit(lib);
  MonthEdit = new QLineEdit(lib);
  DayEdit = new QLineEdit(lib);
  YearEdit->setFixedWidth(56);
  MonthEdit->setFixedWidth(36);
  DayEdit->setFixedWidth(36);
  ReloadCheck = new QCheckBox(u"再ダウンロード予約"_s, lib);
  auto* libLayout = new QVBoxLayout(lib);
  libLayout->addWidget(DateLabel);
  auto* date = new QHBoxLayout;
  const std::pair<QLineEdit*, QString> dateFields[] = {{YearEdit, u"年"_s}, {MonthEdit, u"月"_s}, {DayEdit, u"日"_s}};
  for (const auto& [field, unit] : dateFields) {
    auto* caption = new QLabel(unit, lib);
    platform::Caption(caption, field);
    field->setAccessibleDescription(DateLabel->text());
    date->addWidget(field);
    date->addWidget(caption);
  }
  date->addStretch(1);
  libLayout->addLayout(date);
  libLayout->addWidget(ReloadCheck);
  Notebook1->addWidget(lib);

  OKButton = new QPushButton(u"OK(&O)"_s, this);
  OKButton->setDefault(true);
  Button1 = new QPushButton(u"Cancel(&C)"_s, this);
  HelpButton = new QPushButton(u"ヘルプ(&H)"_s, this);
  Button1->setAutoDefault(false);
  HelpButton->setAutoDefault(false);

  auto* left = new QVBoxLayout;
  left->addWidget(Panel1);
  left->addWidget(Notebook1);
  left->addStretch(1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKButton);
  buttons->addWidget(Button1);
  buttons->addWidget(HelpButton);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  // A radio button that becomes checked, by the member or by the code, sets what can be edited.
  auto onChecked = [this](QRadioButton* radio, void (TAccessSetForm::*handler)()) {
    connect(radio, &QRadioButton::toggled, this, [this, handler](bool checked) {
      if (checked) platform::Guarded([&] { (this->*handler)(); });
    });
  };
  onChecked(NonAccessRadio, &TAccessSetForm::NonAccessRadioClick);
  onChecked(AlwaysAccessRadio, &TAccessSetForm::AlwaysAccessRadioClick);
  onChecked(DAccessRadio, &TAccessSetForm::DAccessRadioClick);
  onChecked(WAccessRadio, &TAccessSetForm::WAccessRadioClick);
  platform::ConnectGuarded(ReloadCheck, &QCheckBox::toggled, this, &TAccessSetForm::ReloadCheckClick);
  platform::ConnectGuarded(OKButton, &QPushButton::clicked, this, &TAccessSetForm::OKButtonClick);
  platform::ConnectGuarded(HelpButton, &QPushButton::clicked, this, &TAccessSetForm::HelpButtonClick);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

  FormCreate();
}

void TAccessSetForm::FormCreate() {
  NonAccessRadio->setChecked(true);
  EnableFor(false, false);
  SetLibraryLayout();
}

QCheckBox* TAccessSetForm::DayCheck(int i) const {
  QCheckBox* const days[7] = {SundayCheck,   MondayCheck, TuesdayCheck, WednesdayCheck,
                              ThursdayCheck, FridayCheck, SaturdayCheck};
  return days[i];
}

void TAccessSetForm::SetPlainLayout() {
  Notebook1->setCurrentIndex(0);
  Notebook1->hide();
  platform::FitAndCentre(this);
}

void TAccessSetForm::SetLibraryLayout() {
  Notebook1->setCurrentIndex(1);
  Notebook1->show();
  platform::FitAndCentre(this);
}

void TAccessSetForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  for (QRadioButton* r : {NonAccessRadio, AlwaysAccessRadio, DAccessRadio, WAccessRadio})
    if (r->isChecked()) r->setFocus(Qt::OtherFocusReason);
}

void TAccessSetForm::EnableFor(bool days, bool week) {
  DEdit->setEnabled(days);
  DLabel->setEnabled(days);
  for (int i = 0; i < 7; ++i) DayCheck(i)->setEnabled(week);
}

void TAccessSetForm::NonAccessRadioClick() { EnableFor(false, false); }
void TAccessSetForm::AlwaysAccessRadioClick() { EnableFor(false, false); }
void TAccessSetForm::DAccessRadioClick() {
  EnableFor(true, false);
  if (isVisible()) DEdit->setFocus();
}
void TAccessSetForm::WAccessRadioClick() { EnableFor(false, true); }

void TAccessSetForm::LoadSchedule(const std::string& schedule) {
  const std::optional<catalogue::ScheduleView> v = catalogue::ParseSchedule(schedule);
  if (!v) return;
  DEdit->setText(platform::ToQString(v->days));
  if (v->choice == catalogue::ScheduleChoice::Weekdays)
    for (int i = 0; i < 7; ++i) DayCheck(i)->setChecked(v->week[i]);
  switch (v->choice) {
    case catalogue::ScheduleChoice::Never: NonAccessRadio->setChecked(true); break;
    case catalogue::ScheduleChoice::Always: AlwaysAccessRadio->setChecked(true); break;
    case catalogue::ScheduleChoice::Days: DAccessRadio->setChecked(true); break;
    case catalogue::ScheduleChoice::Weekdays: WAccessRadio->setChecked(true); break;
  }
}

void TAccessSetForm::LoadScheduleDate(const std::string& date) {
  const catalogue::DateFields f = catalogue::SplitListDate(date);  // may raise before anything changes
  YearEdit->setText(platform::ToQString(f.year));
  MonthEdit->setText(platform::ToQString(f.month));
  DayEdit->setText(platform::ToQString(f.day));
}

void TAccessSetForm::ReloadCheckClick() {
  if (ReloadCheck->isChecked()) {
    keptYear_ = NumberText(YearEdit);
    keptMonth_ = NumberText(MonthEdit);
    keptDay_ = NumberText(DayEdit);
    YearEdit->clear();
    MonthEdit->clear();
    DayEdit->clear();
  } else {
    YearEdit->setText(platform::ToQString(keptYear_));
    MonthEdit->setText(platform::ToQString(keptMonth_));
    DayEdit->setText(platform::ToQString(keptDay_));
  }
}

bool TAccessSetForm::ReloadRequested() const { return ReloadCheck->isChecked(); }

void TAccessSetForm::OKButtonClick() {
  bool failed = false;
  catalogue::ScheduleChoice choice = catalogue::ScheduleChoice::Never;
  if (AlwaysAccessRadio->isChecked()) choice = catalogue::ScheduleChoice::Always;
  if (DAccessRadio->isChecked()) choice = catalogue::ScheduleChoice::Days;
  if (WAccessRadio->isChecked()) choice = catalogue::ScheduleChoice::Weekdays;
  std::array<bool, 7> week{};
  for (int i = 0; i < 7; ++i) week[i] = DayCheck(i)->isChecked();
  if (const std::optional<std::string> s = catalogue::ComposeSchedule(choice, NumberText(DEdit), week)) {
    ScheduleResult = *s;
  } else {
    platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::Ok, "日数を入力してください"_sj);
    failed = true;
  }
  const catalogue::DateFields typed{NumberText(YearEdit), NumberText(MonthEdit), NumberText(DayEdit)};
  const bool empty = YearEdit->text().isEmpty() && MonthEdit->text().isEmpty() && DayEdit->text().isEmpty();
  const std::optional<std::string> date =
      empty ? std::optional<std::string>(std::string()) : catalogue::JoinListDate(typed);
  if (date) {
    LibraryDateResult = *date;
  } else {
    platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::Ok, "日付の指定が誤りです"_sj);
    YearEdit->clear();
    MonthEdit->clear();
    DayEdit->clear();
    failed = true;
  }
  if (!failed) accept();
}

void TAccessSetForm::HelpButtonClick() { platform::ShowHelp("SetAccess"); }

std::function<bool(TAccessSetForm&)>& TAccessSetForm::RunModal() {
  static std::function<bool(TAccessSetForm&)> run = [](TAccessSetForm& d) { return d.exec() == QDialog::Accepted; };
  return run;
}

bool TAccessSetForm::ShowModal() { return RunModal()(*this); }

namespace catalogue {

std::optional<std::string> EditAccessSchedule(QWidget* parent, const std::optional<std::string>& schedule) {
  TAccessSetForm dialog(parent);
  dialog.SetPlainLayout();
  if (schedule) dialog.LoadSchedule(*schedule);
  if (!dialog.ShowModal()) return std::nullopt;
  return dialog.ScheduleResult;
}

std::optional<LibraryAccess> EditLibraryAccess(QWidget* parent, const std::optional<LibraryAccess>& current) {
  TAccessSetForm dialog(parent);
  dialog.SetLibraryLayout();
  if (current) {
    dialog.LoadSchedule(current->schedule);
    dialog.LoadScheduleDate(current->listDate);
    dialog.ReloadCheck->setChecked(current->reload);
  }
  if (!dialog.ShowModal()) return std::nullopt;
  LibraryAccess result{dialog.ScheduleResult, dialog.LibraryDateResult, dialog.ReloadRequested()};
  if (!current) {
    // A re-download clears the date, so a box checked for all writes both.
    result.keepReload = !result.reload;
    result.keepListDate = !result.reload && result.listDate.empty();
  }
  return result;
}

}  // namespace catalogue
