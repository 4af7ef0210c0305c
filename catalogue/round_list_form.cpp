#include "catalogue/round_list_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/login_property_set_form.h"
#include "catalogue/round_lists.h"
#include "platform/accessibility_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/profile.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

TRoundListForm::TRoundListForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"巡回一覧"_s);
  Label1 = new QLabel(u"巡回リスト"_s, this);
  RoundList = new QListWidget(this);
  platform::Caption(Label1, RoundList);
  PropertyButton = new QPushButton(u"プロパティ(&P)"_s, this);
  PropertyButton->setDefault(true);
  AddButton = new QPushButton(u"新規(&N)"_s, this);
  CopyButton = new QPushButton(u"コピー(&C)"_s, this);
  DelButton = new QPushButton(u"削除(&D)"_s, this);
  UpButton = new QPushButton(u"↑(&U)"_s, this);
  DownButton = new QPushButton(u"↓(&L)"_s, this);
  ExitButton = new QPushButton(u"閉じる(&X)"_s, this);
  Button1 = new QPushButton(u"ヘルプ(&H)"_s, this);
  for (QPushButton* b : {AddButton, CopyButton, DelButton, UpButton, DownButton, ExitButton, Button1})
    b->setAutoDefault(false);

  auto* left = new QVBoxLayout;
  left->addWidget(Label1);
  left->addWidget(RoundList, 1);
  auto* right = new QVBoxLayout;
  for (QPushButton* b : {PropertyButton, AddButton, CopyButton, DelButton, UpButton, DownButton})
    right->addWidget(b);
  right->addStretch(1);
  right->addWidget(ExitButton);
  right->addWidget(Button1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);

  const std::pair<QPushButton*, void (TRoundListForm::*)()> handlers[] = {
      {PropertyButton, &TRoundListForm::PropertyButtonClick}, {AddButton, &TRoundListForm::AddButtonClick},
      {CopyButton, &TRoundListForm::CopyButtonClick},         {DelButton, &TRoundListForm::DelButtonClick},
      {UpButton, &TRoundListForm::UpButtonClick},             {DownButton, &TRoundListForm::DownButtonClick},
      {ExitButton, &TRoundListForm::ExitButtonClick},         {Button1, &TRoundListForm::Button1Click}};
  for (const auto& [button, handler] : handlers)
    platform::ConnectGuarded(button, &QPushButton::clicked, this, handler);

  RunEditor = [](TLoginPropertySet& editor) { return editor.exec() == QDialog::Accepted; };

  setFixedSize(340, 300);
  platform::CentreOnScreen(this);
}

void TRoundListForm::LoadRoundListNames() { platform::FillCp932Rows(RoundList, catalogue::LoadRoundListNames()); }

// The catalogue:: prefix is needed: the bare name would find this member, which takes no argument.
void TRoundListForm::SaveRoundListNames() { catalogue::SaveRoundListNames(Names()); }

std::vector<std::string> TRoundListForm::Names() const { return platform::Cp932Rows(RoundList); }

int TRoundListForm::SelectedRow() const { return platform::SelectedRowOf(RoundList); }

std::optional<std::string> TRoundListForm::SelectedName() const {
  const int row = SelectedRow();
  if (row < 0) return std::nullopt;
  return platform::Cp932Of(RoundList->item(row));
}

void TRoundListForm::SelectRow(int row) { platform::SelectRowOf(RoundList, row); }

void TRoundListForm::AddNewList(TLoginPropertySet& editor) {
  editor.EditingList = false;
  if (!RunEditor(editor)) return;
  platform::InOneSettingsReplace([&] {
    editor.SaveRoundList();
    RoundList->addItem(platform::NewCp932Item(editor.ListName()));
    SaveRoundListNames();
  });
}

void TRoundListForm::AddButtonClick() {
  SelectRow(-1);
  TLoginPropertySet editor(this, this);
  editor.LoadRoundList("");
  AddNewList(editor);
}

void TRoundListForm::CopyButtonClick() {
  // The name is taken while the row is still selected; SelectRow(-1) below would leave nothing to
  // read.
  const std::optional<std::string> source = SelectedName();
  if (!source) return;
  TLoginPropertySet editor(this, this);
  editor.LoadRoundList(*source);
  editor.AccessPaternNameEdit->clear();
  SelectRow(-1);
  AddNewList(editor);  // the pool still offers the copied members
}

void TRoundListForm::PropertyButtonClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const std::string old = platform::Cp932Of(RoundList->item(row));
  TLoginPropertySet editor(this, this);
  editor.LoadRoundList(old);
  editor.PruneServiceList();
  editor.EditingList = true;
  if (!RunEditor(editor)) return;
  const std::string name = editor.ListName();
  platform::InOneSettingsReplace([&] {
    catalogue::EraseRoundList(old);
    editor.SaveRoundList();
    delete RoundList->takeItem(row);
    RoundList->insertItem(row, platform::NewCp932Item(name));
    SelectRow(row);
    SaveRoundListNames();
    // The auto-pilots that walk the list follow its new name.
    catalogue::RenameRoundListInPilots(old, name);
  });
}

void TRoundListForm::DelButtonClick() {
  const std::optional<std::string> name = SelectedName();
  if (!name) return;
  const std::string question = "巡回リスト ["_sj + *name + "] を削除します。よろしいですか"_sj;
  if (platform::MessageBox(platform::MsgKind::Confirmation, platform::MsgButtons::OkCancel, question) !=
      platform::MsgAnswer::Ok)
    return;
  // This also takes the name out of the stored names, so the rows are only reloaded, not saved.
  catalogue::DeleteRoundList(*name);
  LoadRoundListNames();
}

void TRoundListForm::UpButtonClick() {
  const int row = SelectedRow();
  // Covers both no selection (-1) and the top row (0), which has nothing above it.
  if (row <= 0) return;
  // With row 2 selected, keys 2 and 1 change places, the rows are reloaded, and row 1 is selected
  // so that the same list can be moved again.
  catalogue::SwapRoundListNames(row, row - 1);
  LoadRoundListNames();
  SelectRow(row - 1);
}

void TRoundListForm::DownButtonClick() {
  const int row = SelectedRow();
  // In a list of three, row 2 is the last and stops here, as does an empty list, where the row is
  // -1.
  if (row < 0 || row >= RoundList->count() - 1) return;
  catalogue::SwapRoundListNames(row, row + 1);
  LoadRoundListNames();
  SelectRow(row + 1);
}

void TRoundListForm::ExitButtonClick() { reject(); }

void TRoundListForm::Button1Click() { platform::ShowHelp("SetRoundListForm"); }
