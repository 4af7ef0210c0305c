#include "catalogue/pilot_property_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "catalogue/auto_pilot_list_form.h"
#include "catalogue/auto_pilots.h"
#include "engine/section_names.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

namespace {


void FillCombo(QComboBox* combo, const std::vector<std::string>& items) {
  const QSignalBlocker block(combo);
  combo->clear();
  for (const std::string& i : items) platform::AddCp932Item(combo, i);
}

}  // namespace

TPilotPropertyForm::TPilotPropertyForm(TAutoPilotListForm* owner, QWidget* parent)
    : QDialog(parent), owner_(owner) {
  setWindowTitle(u"オートパイロットのプロパティ"_s);
  NameEdit = new QLineEdit(this);
  RoundListCombo = new QComboBox(this);
  HostCombo = new QComboBox(this);
  IDCombo = new QComboBox(this);
  Label1 = new QLabel(u"名前"_s, this);
  Label2 = new QLabel(u"巡回リスト"_s, this);
  Label3 = new QLabel(u"ホスト名"_s, this);
  Label4 = new QLabel(u"ユーザー名"_s, this);
  Label1->setBuddy(NameEdit);
  Label2->setBuddy(RoundListCombo);
  Label3->setBuddy(HostCombo);
  Label4->setBuddy(IDCombo);
  for (QComboBox* c : {RoundListCombo, HostCombo, IDCombo}) {
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->installEventFilter(this);
    c->lineEdit()->installEventFilter(this);
  }
  PADCheck = new QCheckBox(u"PAD処理(&R)"_s, this);
  AutoLOGOFFCheck = new QCheckBox(u"自動切断(&E)"_s, this);
  Button1 = new QPushButton(u"OK(&O)"_s, this);
  Button1->setDefault(true);
  CancelButton = new QPushButton(u"Cancel(&C)"_s, this);
  Button2 = new QPushButton(u"ヘルプ(&H)"_s, this);
  CancelButton->setAutoDefault(false);
  Button2->setAutoDefault(false);

  auto* grid = new QGridLayout;
  const std::pair<QLabel*, QWidget*> rows[] = {
      {Label1, NameEdit}, {Label2, RoundListCombo}, {Label3, HostCombo}, {Label4, IDCombo}};
  int r = 0;
  for (const auto& [label, field] : rows) {
    grid->addWidget(label, r, 0);
    grid->addWidget(field, r, 1);
    ++r;
  }
  grid->addWidget(PADCheck, r++, 1);
  grid->addWidget(AutoLOGOFFCheck, r++, 1);
  grid->setColumnMinimumWidth(1, 200);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(CancelButton);
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);

  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TPilotPropertyForm::OKButtonClick);
  platform::ConnectGuarded(Button2, &QPushButton::clicked, this, &TPilotPropertyForm::Button2Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  platform::FitAndCentre(this);
}

void TPilotPropertyForm::SetComboText(QComboBox* combo, const std::string& text) {
  const QSignalBlocker block(combo);
  platform::SetLoadedText(combo, text);
}

// Fills the combos before setting their texts, since clearing and adding items changes the text
// shown. An empty name prepares a new entry with both options on.
void TPilotPropertyForm::LoadPilotProperty(const std::string& name) {
  FillCombo(RoundListCombo, catalogue::RoundListChoices());
  FillCombo(HostCombo, catalogue::HostChoices());
  FillCombo(IDCombo, catalogue::UserChoices());
  if (!name.empty()) {
    const catalogue::PilotProperty p = catalogue::LoadPilotProperty(name);
    setWindowTitle(platform::ToQString("オートパイロット [ "_sj + name + " ] のプロパティ"_sj));
    loadedName_ = name;
    NameEdit->setText(platform::ToQString(name));
    SetComboText(RoundListCombo, p.roundList);
    SetComboText(HostCombo, p.host);
    SetComboText(IDCombo, p.user);
    PADCheck->setChecked(p.pad);
    AutoLOGOFFCheck->setChecked(p.autoLogoff);
  } else {
    setWindowTitle(u"オートパイロットのプロパティ"_s);
    loadedName_.clear();
    NameEdit->clear();
    // Adding the first item to an empty combo selects it, so without this a new entry would start
    // with the first choice of each list.
    for (QComboBox* c : {RoundListCombo, HostCombo, IDCombo}) SetComboText(c, "");
    PADCheck->setChecked(true);
    AutoLOGOFFCheck->setChecked(true);
  }
  NameEdit->setFocus();
}

// The texts are converted before the write, so a name that PilotName refuses throws with nothing
// stored. The owner's boxes follow only after the write has returned.
void TPilotPropertyForm::SavePilotProperty() {
  catalogue::PilotProperty p;
  p.roundList = ComboText(RoundListCombo);
  p.host = ComboText(HostCombo);
  p.user = ComboText(IDCombo);
  p.pad = PADCheck->isChecked();
  p.autoLogoff = AutoLOGOFFCheck->isChecked();
  catalogue::SavePilotProperty(PilotName(), p);
  if (owner_) {
    owner_->PADCheck->setChecked(p.pad);
    owner_->AutoLOGOFFCheck->setChecked(p.autoLogoff);
  }
}

// Keeps a text only if it equals an item exactly, upper and lower case included. Otherwise the
// text and the recorded bytes are both emptied, a loaded text included, so ComboText then returns
// an empty string.
void TPilotPropertyForm::ComboExit(QComboBox* sender) {
  const QString text = sender->currentText();
  for (int i = 0; i < sender->count(); ++i)
    if (sender->itemText(i) == text) return;
  SetComboText(sender, "");
}

void TPilotPropertyForm::OKButtonClick() {
  // Only the three texts are filled in; the two options keep their defaults here, so
  // CheckPilotProperty cannot judge the check boxes.
  catalogue::PilotProperty p;
  p.roundList = ComboText(RoundListCombo);
  p.host = ComboText(HostCombo);
  p.user = ComboText(IDCombo);
  std::vector<std::string> rows;
  std::optional<std::string> selected;
  // Without an owner the check runs with no rows and no selection. A negative SelectedRow means
  // that no row is selected, and selected then stays empty.
  if (owner_) {
    rows = owner_->Names();
    const int row = owner_->SelectedRow();
    if (row >= 0) selected = owner_->RowName(row);
  }
  // A returned value is the message to show. The early return skips accept, so the user can
  // correct the fields.
  if (const auto refusal = catalogue::CheckPilotProperty(PilotName(), p, rows, selected, EditingPilot)) {
    platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::Ok, *refusal);
    return;
  }
  accept();
}

void TPilotPropertyForm::Button2Click() { platform::ShowHelp("SetAutoPilotProperty"); }

std::string TPilotPropertyForm::PilotName() const {
  const QString text = NameEdit->text();
  // CP932 has more than one code for some characters, such as 0x81CA and 0xEEF9 for U+FFE2.
  // Converting an unchanged name back could therefore give other bytes than the stored name has.
  if (!loadedName_.empty() && text == platform::ToQString(loadedName_)) return loadedName_;
  std::string name;
  // A character with no CP932 form would be stored as '?': two names could meet.
  if (!platform::TryFromQString(text, name)) throw platform::InputError(engine::UnusableNameMessage(platform::FromQString(text)));
  return name;
}

std::string TPilotPropertyForm::ComboText(const QComboBox* combo) const {
  // The caption of the combo's label names the field in the refusal.
  const QLabel* label = combo == RoundListCombo ? Label2 : combo == HostCombo ? Label3 : Label4;
  return platform::ComboBytes(combo, label->text());
}

bool TPilotPropertyForm::eventFilter(QObject* watched, QEvent* e) {
  // The combo's own popup and the window losing its activation (also when the
  // dialog closes after OK) are no exit from the combo.
  const auto reason = e->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(e)->reason() : Qt::OtherFocusReason;
  // The reason is read from the event only for FocusOut, as the cast is valid for no other type
  // here; for the rest the type test already fails.
  if (e->type() == QEvent::FocusOut && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
    for (QComboBox* c : {RoundListCombo, HostCombo, IDCombo})
      if (watched == c || watched == c->lineEdit()) {
        // Focus moving inside the combo (to its line edit) is no exit.
        if (c->hasFocus() || c->lineEdit()->hasFocus()) break;
        // This runs inside Qt's event delivery, which exceptions must not pass through, hence
        // Guarded.
        platform::Guarded([this, c] { ComboExit(c); });
        break;
      }
  }
  // The event is passed on in each case, so the widgets still handle their own loss of focus.
  return QDialog::eventFilter(watched, e);
}
