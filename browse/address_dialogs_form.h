#pragma once
// The address book's two small dialogs: a page's name, and an entry (add,
// edit, search).
#include <QDialog>
#include <string>

#include "browse/address_book.h"

class QLineEdit;
class QPushButton;

// The page-name input.
class TInputForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInputForm(QWidget* parent = nullptr);
  void Button1Click();
  // The typed name (CP932) once accepted.
  std::string Text() const { return text_; }

  QLineEdit* InputEdit;
  QPushButton* Button1;
  QPushButton* CancelButton;  // hidden: the dialog is cancelled by closing it

 private:
  std::string text_;
};

// The entry dialog: add, edit ("アドレスのプロパティ") and search ("アドレスの検索").
class TNewAdrForm : public QDialog {
  Q_OBJECT
 public:
  explicit TNewAdrForm(QWidget* parent = nullptr);
  void FormCreate();
  void SetSearchMode();
  void Button1Click();
  void SetFields(const browse::AddressEntry& e);
  // The four edits (CP932) once accepted.
  const browse::AddressEntry& Entry() const { return entry_; }

  QLineEdit *HandleEdit, *IDEdit, *Memo1Edit, *Memo2Edit;
  QPushButton *Button1, *Button2;

 private:
  bool searchMode_ = false;
  browse::AddressEntry entry_;
};

namespace browse {

// How the address book refuses a command or a name: a beep, then the warning.
void RefuseWithBeep(const std::string& text);
// The dialog below the address book, kept on the screen.
void PlaceBelowBook(QWidget& dialog, const QWidget& book);

}  // namespace browse
