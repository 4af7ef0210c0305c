#include "browse/address_dialogs_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/connect_guarded_qt.h"
#include "platform/fonts_qt.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;
using browse::AddressEntry;
using platform::ScreenSize;

namespace browse {

void RefuseWithBeep(const std::string& text) {
  platform::Beep(platform::BeepKind::Default);
  platform::Warn(text);
}

void PlaceBelowBook(QWidget& dialog, const QWidget& book) {
  dialog.adjustSize();
  const QSize screen = ScreenSize();
  const QRect b = book.frameGeometry();
  int top = b.top() + b.height() + 20;
  if (top + dialog.height() > screen.height()) top = screen.height() - dialog.height() - 50;
  int left = b.left() + 30;
  if (left + dialog.width() > screen.width()) left = screen.width() - dialog.width() - 50;
  dialog.move(left, top);
}

}  // namespace browse

// ---------------------------------------------------------------- TInputForm

TInputForm::TInputForm(QWidget* parent) : QDialog(parent) {
  setFont(platform::UiFont(9));
  InputEdit = new QLineEdit(this);
  InputEdit->setObjectName(u"InputEdit"_s);
  InputEdit->setAccessibleName(u"ページの名前"_s);  // the box has no label of its own
  Button1 = new QPushButton(u"OK(&O)"_s, this);
  Button1->setObjectName(u"Button1"_s);
  Button1->setDefault(true);
  CancelButton = new QPushButton(u"Cancel"_s, this);
  CancelButton->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(CancelButton);
  auto* v = new QVBoxLayout(this);
  v->addWidget(InputEdit);
  v->addLayout(buttons);
  setFixedSize(280, 90);
  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TInputForm::Button1Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TInputForm::Button1Click() {
  const std::string name = platform::TypedText(InputEdit->text(), u"ページの名前"_s);
  if (name.empty()) return browse::RefuseWithBeep("名前を入力してください"_sj);
  if (auto refusal = browse::PageNameRefusal(name)) return browse::RefuseWithBeep(*refusal);
  text_ = name;
  accept();
}

// ---------------------------------------------------------------- TNewAdrForm

TNewAdrForm::TNewAdrForm(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFont(platform::UiFont(9));
  auto* grid = new QGridLayout;
  auto edit = [this, grid](const char* name, const QString& label, int row) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    auto* l = new QLabel(label, this);
    l->setBuddy(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    return e;
  };
  HandleEdit = edit("HandleEdit", u"名前"_s, 0);
  IDEdit = edit("IDEdit", u"アドレス"_s, 1);
  Memo1Edit = edit("Memo1Edit", u"メモ１"_s, 2);
  Memo2Edit = edit("Memo2Edit", u"メモ２"_s, 3);
  Button1 = new QPushButton(u"OK(&O)"_s, this);
  Button1->setObjectName(u"Button1"_s);
  Button1->setDefault(true);
  Button2 = new QPushButton(u"Cancel(&C)"_s, this);
  Button2->setObjectName(u"Button2"_s);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* v = new QVBoxLayout(this);
  v->addLayout(grid);
  v->addLayout(buttons);
  setFixedSize(340, 170);
  const QSize screen = ScreenSize();
  move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TNewAdrForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

void TNewAdrForm::FormCreate() {
  searchMode_ = false;
  setWindowTitle(u"アドレスの登録"_s);
}

void TNewAdrForm::SetSearchMode() { searchMode_ = true; }

void TNewAdrForm::SetFields(const AddressEntry& e) {
  HandleEdit->setText(platform::ToQString(e.name));
  IDEdit->setText(platform::ToQString(e.address));
  Memo1Edit->setText(platform::ToQString(e.memo1));
  Memo2Edit->setText(platform::ToQString(e.memo2));
}

void TNewAdrForm::Button1Click() {
  AddressEntry e;
  e.name = platform::TypedText(HandleEdit->text(), u"名前"_s);
  e.address = platform::TypedText(IDEdit->text(), u"アドレス"_s);
  e.memo1 = platform::TypedText(Memo1Edit->text(), u"メモ１"_s);
  e.memo2 = platform::TypedText(Memo2Edit->text(), u"メモ２"_s);
  if (!searchMode_ && (e.name.empty() || e.address.empty())) return platform::Warn("すべての項目を入力して下さい"_sj);
  if (searchMode_ && e.name.empty() && e.address.empty()) return platform::Warn("どちらかの項目を入力して下さい"_sj);
  if (searchMode_ && !e.name.empty() && !e.address.empty())
    return platform::Warn("どちらかの項目だけを入力して下さい"_sj);
  if (e.name.find(',') != std::string::npos) {
    platform::Warn("名前には「,」は使用できません"_sj);
    HandleEdit->setFocus();
    HandleEdit->selectAll();
    return;
  }
  // What the book file could not give back as entered.
  if (!searchMode_)
    if (auto refusal = browse::EntryRefusal(e)) return platform::Warn(*refusal);
  entry_ = e;
  accept();
}
