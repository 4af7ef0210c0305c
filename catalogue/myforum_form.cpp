#include "catalogue/myforum_form.h"

#include <algorithm>

#include <QByteArray>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "catalogue/myforum_list.h"
#include "engine/settings_lists.h"
#include "engine/users.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"

using namespace Qt::StringLiterals;

TMyForumForm::TMyForumForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"入会フォーラム一覧"_s);
  Label1 = new QLabel(u"ユーザー名"_s, this);
  UserNameCombo = new QComboBox(this);
  UserNameCombo->setEditable(true);
  UserNameCombo->setInsertPolicy(QComboBox::NoInsert);
  UserNameCombo->setCompleter(nullptr);  // typed text must not complete to a name
  Label1->setBuddy(UserNameCombo);
  MyForumList = new QListWidget(this);
  MyForumList->setAccessibleName(windowTitle());
  Button1 = new QPushButton(u"OK(&O)"_s, this);
  Button1->setDefault(true);
  Button2 = new QPushButton(u"Cancel(&C)"_s, this);

  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(UserNameCombo, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(MyForumList, 1);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  platform::ConnectGuarded(UserNameCombo, &QComboBox::editTextChanged, this, &TMyForumForm::UserNameComboChange);

  setFixedSize(420, 300);
  platform::CentreOnScreen(this);
  FormCreate();
}

void TMyForumForm::FormCreate() {
  LastUserName.clear();
  const platform::ProfileFile ini = platform::OpenSettings();
  const QSignalBlocker block(UserNameCombo);
  for (const std::string& name : engine::ReadList(ini, "IDList", "Name")) platform::AddCp932Item(UserNameCombo, name);
  // Filling picks nothing: the text stays empty until the member picks a name.
  UserNameCombo->setCurrentIndex(-1);
  UserNameCombo->setEditText(QString());
}

void TMyForumForm::UserNameComboChange() {
  const int index = UserNameCombo->findText(UserNameCombo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) {
    SetComboText(LastUserName);  // the combo works as a pick list
    return;
  }
  const std::string name = platform::ItemBytes(UserNameCombo, index);
  const engine::UserInfo user = engine::LookupUser(name);
  // In the byte order of the stored names, as the list was always sorted.
  std::vector<std::string> entries = catalogue::LoadMyForumList(user.memberId);
  std::sort(entries.begin(), entries.end());
  platform::FillCp932Rows(MyForumList, entries);
  LastUserName = name;
}

void TMyForumForm::SetComboText(const std::string& cp932) {
  const QSignalBlocker block(UserNameCombo);
  UserNameCombo->setEditText(platform::ToQString(cp932));
}

std::optional<std::string> TMyForumForm::SelectedEntry() const {
  const QListWidgetItem* item = MyForumList->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return platform::Cp932Of(item);
}
