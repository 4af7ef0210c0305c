#include "platform/messages_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qtext_qt.h"

using namespace Qt::StringLiterals;

namespace platform {

namespace {

void SetKind(QMessageBox& box, MsgKind kind) {
  switch (kind) {
    case MsgKind::Warning:
      box.setIcon(QMessageBox::Warning);
      box.setWindowTitle(u"警告"_s);
      break;
    case MsgKind::Error:
      box.setIcon(QMessageBox::Critical);
      box.setWindowTitle(u"エラー"_s);
      break;
    case MsgKind::Information:
      box.setIcon(QMessageBox::Information);
      box.setWindowTitle(u"情報"_s);
      break;
    case MsgKind::Confirmation:
      box.setIcon(QMessageBox::Question);
      box.setWindowTitle(u"確認"_s);
      break;
  }
}

// A report made while the terminal waits: the box stays up for the member to
// read later, and nothing here waits for it.
void ShowWithoutWaiting(MsgKind kind, const std::string& text) {
  auto* box = new QMessageBox;
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  SetKind(*box, kind);
  box->setText(ToQString(text));
  box->addButton(u"OK"_qs, QMessageBox::AcceptRole);
  box->show();
}

}  // namespace

MsgAnswer QtMessages::Show(MsgKind kind, MsgButtons buttons, const std::string& text) {
  if (buttons == MsgButtons::Ok && Unattended()) {
    ShowWithoutWaiting(kind, text);
    return MsgAnswer::Ok;
  }
  QMessageBox box(QApplication::activeWindow());
  SetKind(box, kind);
  box.setText(ToQString(text));
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  switch (buttons) {
    case MsgButtons::Ok:
      ok = box.addButton(u"OK"_qs, QMessageBox::AcceptRole);
      break;
    case MsgButtons::OkCancel:
      ok = box.addButton(u"OK"_qs, QMessageBox::AcceptRole);
      cancel = box.addButton(u"キャンセル"_qs, QMessageBox::RejectRole);
      break;
    case MsgButtons::YesNo:
      yes = box.addButton(u"はい(&Y)"_qs, QMessageBox::YesRole);
      no = box.addButton(u"いいえ(&N)"_qs, QMessageBox::NoRole);
      break;
    case MsgButtons::YesNoCancel:
      yes = box.addButton(u"はい(&Y)"_qs, QMessageBox::YesRole);
      no = box.addButton(u"いいえ(&N)"_qs, QMessageBox::NoRole);
      cancel = box.addButton(u"キャンセル"_qs, QMessageBox::RejectRole);
      break;
  }
  if (cancel) box.setEscapeButton(cancel);
  else if (no) box.setEscapeButton(no);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked && clicked == yes) return MsgAnswer::Yes;
  if (clicked && clicked == no) return MsgAnswer::No;
  if (clicked && clicked == ok) return MsgAnswer::Ok;
  if (cancel) return MsgAnswer::Cancel;
  return no ? MsgAnswer::No : MsgAnswer::Ok;
}

void QtMessages::Beep(BeepKind) { QApplication::beep(); }

void QtMessages::Help(const std::string&, const std::string& topic) {
  // Calling an empty std::function would throw, so without a viewer the request is dropped.
  if (helpViewer) helpViewer(topic);
}

void QtMessages::ShowError(const std::string& text) { Show(MsgKind::Error, MsgButtons::Ok, text); }

}  // namespace platform
