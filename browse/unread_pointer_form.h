#pragma once
// "未読ポインタの変更予約": queues unread-pointer changes for the rooms of the
// service the forum browser shows: a count of messages left unread for the
// selected rooms or for every room, or one room read up to a message number.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TForumInspectForm;

class TUnRdPtrReserveForm : public QDialog {
  Q_OBJECT
 public:
  explicit TUnRdPtrReserveForm(TForumInspectForm* browser);

  QLabel* Label1;
  QLineEdit* UnRdPtrEdit;
  QListWidget* UnRdPtrList;
  QCheckBox* SayNumCheck;
  QLineEdit* SayNumEdit;
  QLabel* Label2;
  QCheckBox* AllMesCheck;
  QPushButton *Button1, *Button2, *Button3;

  void FormCreate();
  void SayNumCheckClick();
  void AllMesCheckClick();
  void UnRdPtrListClick();
  // OK: queues the jobs; the dialog closes unless a check keeps it open.
  void Button1Click();
  void Button3Click();

  // Shows the dialog modally; tests replace it.
  static std::function<void(TUnRdPtrReserveForm&)> RunDialog;

 private:
  TForumInspectForm* browser_;
};
