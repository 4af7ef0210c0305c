#include "browse/unread_pointer_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "browse/forum_browser_form.h"
#include "engine/captured_log_readers.h"
#include "platform/connect_guarded_qt.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

std::function<void(TUnRdPtrReserveForm&)> TUnRdPtrReserveForm::RunDialog = [](TUnRdPtrReserveForm& d) { d.exec(); };

namespace {

void CountWarning() { platform::Warn("指定した数が不適切です"_sj); }

// The typed count, or nullopt (after the count warning) when it is not a
// whole number or is negative.
std::optional<long long> TypedCount(const QLineEdit* edit, const QString& field) {
  return platform::SignedDecimalNumber(platform::TypedText(edit->text(), field));
}

}  // namespace

TUnRdPtrReserveForm::TUnRdPtrReserveForm(TForumInspectForm* browser) : QDialog(browser), browser_(browser) {
  setWindowTitle(u"未読ポインタの変更予約"_s);
  Label1 = new QLabel(u"予約する未読数"_s, this);
  UnRdPtrEdit = new QLineEdit(this);
  UnRdPtrEdit->setObjectName(u"UnRdPtrEdit"_s);
  Label1->setBuddy(UnRdPtrEdit);
  UnRdPtrList = new QListWidget(this);
  UnRdPtrList->setObjectName(u"UnRdPtrList"_s);
  UnRdPtrList->setAccessibleName(Label1->text());
  SayNumCheck = new QCheckBox(u"番号で指定"_s, this);
  SayNumEdit = new QLineEdit(this);
  SayNumEdit->setObjectName(u"SayNumEdit"_s);
  Label2 = new QLabel(u"番の発言まで"_s, this);
  AllMesCheck = new QCheckBox(u"全会議室の未読数をそろえる"_s, this);
  Button1 = new QPushButton(u"OK(&O)"_s, this);
  Button1->setDefault(true);
  Button2 = new QPushButton(u"Cancel(&C)"_s, this);
  Button3 = new QPushButton(u"ヘルプ(&H)"_s, this);

  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(UnRdPtrEdit, 0, 1);
  grid->addWidget(UnRdPtrList, 1, 1);
  auto* say = new QHBoxLayout;
  say->addWidget(SayNumCheck);
  say->addWidget(SayNumEdit);
  say->addWidget(Label2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  buttons->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addLayout(grid);
  left->addLayout(say);
  left->addWidget(AllMesCheck);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  platform::ConnectGuarded(SayNumCheck, &QCheckBox::toggled, this, &TUnRdPtrReserveForm::SayNumCheckClick);
  platform::ConnectGuarded(AllMesCheck, &QCheckBox::toggled, this, &TUnRdPtrReserveForm::AllMesCheckClick);
  platform::ConnectGuarded(UnRdPtrList, &QListWidget::itemSelectionChanged, this, &TUnRdPtrReserveForm::UnRdPtrListClick);
  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TUnRdPtrReserveForm::Button1Click);
  platform::ConnectGuarded(Button3, &QPushButton::clicked, this, &TUnRdPtrReserveForm::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  setFixedSize(360, 230);
  platform::CentreOnScreen(this);
  FormCreate();
}

void TUnRdPtrReserveForm::FormCreate() {
  for (int n = 0; n <= 100; n += 10) UnRdPtrList->addItem(QString::number(n));
  for (int n = 200; n <= 500; n += 100) UnRdPtrList->addItem(QString::number(n));
  UnRdPtrEdit->clear();
  SayNumEdit->clear();
  SayNumCheck->setChecked(false);
  AllMesCheck->setChecked(false);
  SayNumCheckClick();
}

void TUnRdPtrReserveForm::SayNumCheckClick() {
  const bool byNumber = SayNumCheck->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, UnRdPtrEdit, UnRdPtrList}) w->setEnabled(!byNumber);
  SayNumEdit->setEnabled(byNumber);
  Label2->setEnabled(byNumber);
  if (byNumber) AllMesCheck->setChecked(false);
}

void TUnRdPtrReserveForm::AllMesCheckClick() {
  if (AllMesCheck->isChecked()) SayNumCheck->setChecked(false);
}

void TUnRdPtrReserveForm::UnRdPtrListClick() {
  const QList<QListWidgetItem*> items = UnRdPtrList->selectedItems();
  if (items.isEmpty()) return;
  UnRdPtrEdit->setText(items.front()->text());
  UnRdPtrList->clearSelection();
}

void TUnRdPtrReserveForm::Button1Click() {
  BrowserListBox* rooms = browser_->MesList;
  if (AllMesCheck->isChecked()) {
    const std::optional<long long> n = TypedCount(UnRdPtrEdit, Label1->text());
    if (!n) return CountWarning();
    if (*n < 0) {
      CountWarning();
      return accept();
    }
    for (int r = 0; r < rooms->count(); ++r)
      if (browse::IsNamedRoom(rooms->Row(r))) browser_->ReserveUnreadPointer(r + 1, *n, browse::UnreadMode::LeaveUnread);
    return accept();
  }
  const std::vector<int> selected = rooms->SelectedRows();
  if (SayNumCheck->isChecked()) {
    const std::optional<long long> n = TypedCount(SayNumEdit, Label2->text());
    if (!n || *n < 0) return CountWarning();
    // Opened with no room selected there is no room to act on: the member may
    // still choose another mode.
    if (selected.empty()) return platform::Warn("指定した会議室はありません"_sj);
    const int r = selected.front();
    if (!browse::IsNamedRoom(rooms->Row(r))) {
      platform::Warn("指定した会議室はありません"_sj);
      return accept();
    }
    if (browser_->ReserveUnreadPointer(r + 1, *n, browse::UnreadMode::ReadUpTo)) accept();
    return;
  }
  const std::optional<long long> n = TypedCount(UnRdPtrEdit, Label1->text());
  if (!n || *n < 0) return CountWarning();
  for (int r : selected) {
    if (!browse::IsNamedRoom(rooms->Row(r))) {
      platform::Warn(platform::IntToStr(r + 1) + "番会議室はありません"_sj);
      continue;
    }
    if (!browser_->ReserveUnreadPointer(r + 1, *n, browse::UnreadMode::LeaveUnread)) return;
  }
  accept();
}

void TUnRdPtrReserveForm::Button3Click() { platform::ShowHelp("RCReserveDialog"); }
