#include "catalogue/login_property_set_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/round_list_form.h"
#include "catalogue/round_lists.h"
#include "engine/section_names.h"
#include "platform/accessibility_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

namespace {

void MoveRow(QListWidget* list, int from, int to) {
  QListWidgetItem* item = list->takeItem(from);
  list->insertItem(to, item);
  platform::SelectRowOf(list, to);
}

}  // namespace

TLoginPropertySet::TLoginPropertySet(TRoundListForm* owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      owner_(owner) {
  Label1 = new QLabel(u"巡回リスト名"_s, this);
  AccessPaternNameEdit = new QLineEdit(this);
  platform::Caption(Label1, AccessPaternNameEdit);
  Label2 = new QLabel(u"巡回でまわるサービス"_s, this);
  CommandList = new QListWidget(this);
  platform::Caption(Label2, CommandList);
  Label3 = new QLabel(u"サービス一覧"_s, this);
  ServiceList = new QListWidget(this);
  platform::Caption(Label3, ServiceList);
  CommandAddButton = new QPushButton(u"←(&L)"_s, this);
  CommandDelButton = new QPushButton(u"→(&R)"_s, this);
  CommandUpButton = new QPushButton(u"↑(&U)"_s, this);
  CommandDownButton = new QPushButton(u"↓(&D)"_s, this);
  Button2 = new QPushButton(u"COPY(&C)"_s, this);
  OKButton = new QPushButton(u"OK(&O)"_s, this);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(u"Cancel(&C)"_s, this);
  Button1 = new QPushButton(u"ヘルプ(&H)"_s, this);
  for (QPushButton* b : {CommandAddButton, CommandDelButton, CommandUpButton, CommandDownButton, Button2, Button1})
    b->setAutoDefault(false);

  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  for (QPushButton* b : {CommandAddButton, CommandDelButton, CommandUpButton, CommandDownButton, Button2})
    middle->addWidget(b);
  middle->addStretch(1);
  auto* lists = new QGridLayout;
  lists->addWidget(Label2, 0, 0);
  lists->addWidget(Label3, 0, 2);
  lists->addWidget(CommandList, 1, 0);
  lists->addLayout(middle, 1, 1);
  lists->addWidget(ServiceList, 1, 2);
  auto* name = new QHBoxLayout;
  name->addWidget(Label1);
  name->addWidget(AccessPaternNameEdit, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(name);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);

  platform::ConnectGuarded(CommandAddButton, &QPushButton::clicked, this, &TLoginPropertySet::CommandAddButtonClick);
  platform::ConnectGuarded(CommandDelButton, &QPushButton::clicked, this, &TLoginPropertySet::CommandDelButtonClick);
  platform::ConnectGuarded(CommandUpButton, &QPushButton::clicked, this, &TLoginPropertySet::CommandUpButtonClick);
  platform::ConnectGuarded(CommandDownButton, &QPushButton::clicked, this, &TLoginPropertySet::CommandDownButtonClick);
  platform::ConnectGuarded(Button2, &QPushButton::clicked, this, &TLoginPropertySet::Button2Click);
  platform::ConnectGuarded(OKButton, &QPushButton::clicked, this, &TLoginPropertySet::OKButtonClick);
  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TLoginPropertySet::Button1Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  setFixedSize(480, 330);
  platform::CentreOnScreen(this);
}

void TLoginPropertySet::LoadRoundList(const std::string& name) {
  FillServiceList();
  if (!name.empty()) {
    loadedName_ = name;
    AccessPaternNameEdit->setText(platform::ToQString(name));
    platform::FillCp932Rows(CommandList, catalogue::LoadRoundList(name));
    setWindowTitle(platform::ToQString("巡回リスト [ "_sj + name + " ] のプロパティ"_sj));
  } else {
    loadedName_.clear();
    AccessPaternNameEdit->clear();
    CommandList->clear();
    setWindowTitle(u"巡回リストのプロパティ"_s);
  }
  AccessPaternNameEdit->setFocus();
}

void TLoginPropertySet::SaveRoundList() { catalogue::SaveRoundList(ListName(), Members()); }

void TLoginPropertySet::FillServiceList() { platform::FillCp932Rows(ServiceList, catalogue::FillServiceList()); }

void TLoginPropertySet::PruneServiceList() {
  platform::FillCp932Rows(ServiceList, catalogue::PruneServiceList(Pool(), Members()));
}

void TLoginPropertySet::CommandAddButtonClick() {
  const int row = platform::SelectedRowOf(ServiceList);
  if (row < 0) return;
  QListWidgetItem* item = ServiceList->takeItem(row);
  platform::SelectRowOf(ServiceList, -1);  // a taken row leaves no selection behind
  CommandList->addItem(item);
  item->setSelected(false);
}

void TLoginPropertySet::CommandDelButtonClick() {
  const int row = platform::SelectedRowOf(CommandList);
  if (row < 0) return;
  delete CommandList->takeItem(row);
  platform::SelectRowOf(CommandList, -1);
  FillServiceList();
  PruneServiceList();
}

void TLoginPropertySet::Button2Click() {
  const int row = platform::SelectedRowOf(CommandList);
  if (row < 0) return;
  CommandList->addItem(platform::NewCp932Item(platform::Cp932Of(CommandList->item(row))));
}

void TLoginPropertySet::CommandUpButtonClick() {
  const int row = platform::SelectedRowOf(CommandList);
  if (row <= 0) return;
  MoveRow(CommandList, row, row - 1);
}

void TLoginPropertySet::CommandDownButtonClick() {
  const int row = platform::SelectedRowOf(CommandList);
  if (row < 0 || row >= CommandList->count() - 1) return;
  MoveRow(CommandList, row, row + 1);
}

void TLoginPropertySet::OKButtonClick() {
  std::vector<std::string> names;
  std::optional<std::string> selected;
  if (owner_) {
    names = owner_->Names();
    selected = owner_->SelectedName();
  }
  // accept is reached only when the check returns nothing. A refusal, or an InputError from
  // ListName, leaves the dialog open with its rows unchanged. Without an owner the check gets no
  // names and no selection.
  if (const auto refusal = catalogue::CheckRoundListName(ListName(), names, selected, EditingList)) {
    platform::MessageBox(refusal->error ? platform::MsgKind::Error : platform::MsgKind::Warning,
                         platform::MsgButtons::Ok, refusal->text);
    return;
  }
  accept();
}

void TLoginPropertySet::Button1Click() { platform::ShowHelp("SetRountListProperty"); }

std::string TLoginPropertySet::ListName() const {
  const QString text = AccessPaternNameEdit->text();
  // CP932 has characters with two codes that become one Unicode character, so converting an
  // unchanged name back could give other bytes than the stored ones.
  if (!loadedName_.empty() && text == platform::ToQString(loadedName_)) return loadedName_;
  std::string name;
  // A character with no CP932 form would be stored as '?': two names could meet.
  if (!platform::TryFromQString(text, name)) throw platform::InputError(engine::UnusableNameMessage(platform::FromQString(text)));
  return name;
}

std::vector<std::string> TLoginPropertySet::Members() const { return platform::Cp932Rows(CommandList); }
std::vector<std::string> TLoginPropertySet::Pool() const { return platform::Cp932Rows(ServiceList); }
