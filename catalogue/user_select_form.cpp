#include "catalogue/user_select_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "engine/settings_lists.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

TUserSelectForm::TUserSelectForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"ユーザー名指定"_s);
  Label1 = new QLabel(u"予約するユーザー名を指定してください"_s, this);
  auto* nameLabel = new QLabel(u"ユーザー名"_s, this);
  UserNameCombo = new QComboBox(this);
  UserNameCombo->setEditable(true);
  UserNameCombo->setInsertPolicy(QComboBox::NoInsert);
  UserNameCombo->setMinimumWidth(200);
  nameLabel->setBuddy(UserNameCombo);
  AllUserCheck = new QCheckBox(u"登録されているユーザーすべてについて予約する"_s, this);
  Button1 = new QPushButton(u"OK(&O)"_s, this);
  Button1->setDefault(true);
  CancelButton = new QPushButton(u"Cancel(&C)"_s, this);
  CancelButton->setAutoDefault(false);

  auto* v = new QVBoxLayout(this);
  v->addWidget(Label1);
  auto* row = new QHBoxLayout;
  row->addWidget(nameLabel);
  row->addWidget(UserNameCombo, 1);
  v->addLayout(row);
  v->addWidget(AllUserCheck);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(CancelButton);
  v->addLayout(buttons);

  platform::ConnectGuarded(AllUserCheck, &QCheckBox::toggled, this, &TUserSelectForm::AllUserCheckClick);
  platform::ConnectGuarded(UserNameCombo, &QComboBox::editTextChanged, this, &TUserSelectForm::UserNameComboChange);
  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TUserSelectForm::Button1Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  platform::Guarded([this] { FormCreate(); });
}

void TUserSelectForm::FormCreate() {
  const QSignalBlocker block(UserNameCombo);
  UserNameCombo->clear();
  for (const std::string& name : engine::ReadList(platform::OpenSettings(), "IDList", "Name"))
    platform::AddCp932Item(UserNameCombo, name);
  UserNameCombo->setEditText(QString());
}

void TUserSelectForm::AllUserCheckClick() {
  // Clearing the text fires UserNameComboChange, which ignores empty text, so the tick survives.
  // When typing removes the tick, this handler runs unchecked and leaves the text alone.
  if (AllUserCheck->isChecked()) UserNameCombo->setEditText(QString());
}

void TUserSelectForm::UserNameComboChange() {
  if (!UserNameCombo->currentText().isEmpty()) AllUserCheck->setChecked(false);
}

std::optional<std::string> TUserSelectForm::UserName() const {
  if (AllUsers()) return std::nullopt;
  return platform::ComboBytes(UserNameCombo, u"ユーザー名"_s);
}

// isHidden rather than isVisible, because UserName is called after the dialog has closed: the box
// is no longer visible then, but it counts as hidden only if it was hidden explicitly.
bool TUserSelectForm::AllUsers() const { return !AllUserCheck->isHidden() && AllUserCheck->isChecked(); }

void TUserSelectForm::Button1Click() {
  if (!AllUsers()) {
    const QString text = UserNameCombo->currentText();
    bool found = false;
    for (int i = 0; i < UserNameCombo->count() && !found; ++i) found = UserNameCombo->itemText(i) == text;
    if (!found) {
      platform::Warn("登録されていないユーザー名が指定されています"_sj);
      return;
    }
  }
  accept();
}

namespace catalogue {

UserChooser ChooseUser = ChooseUserModal;

bool ChooseUserModal(bool allUsers, std::optional<std::string>& user) {
  TUserSelectForm form;
  form.AllUserCheck->setVisible(allUsers);
  if (form.exec() != QDialog::Accepted) return false;
  user = form.UserName();
  return true;
}

bool ChooseOneUser(std::string& user) {
  std::optional<std::string> chosen;
  if (!ChooseUser(false, chosen) || !chosen) return false;
  user = *chosen;
  return true;
}

}  // namespace catalogue
