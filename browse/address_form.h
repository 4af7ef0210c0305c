#pragma once
// "アドレス帳": one address book at a time, one page at a time, with the
// entries' profile marks; the page commands, the entry commands, the request
// writers and, when the PAD maker opened it, insertion of recipients.
#include <QPointer>
#include <functional>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "browse/address_book.h"
#include "browse/address_dialogs_form.h"
#include "resources/marked_list.h"

class QAction;
class QComboBox;
class QFrame;
#include <QLineEdit>
class QListWidget;
class QMenu;
class QTabBar;
class QToolButton;
class TDravel;

class TAddressForm : public QWidget {
  Q_OBJECT
 public:
  explicit TAddressForm(QWidget* parent = nullptr);
  ~TAddressForm() override;

  // Top panel.
  QFrame* Panel2;
  QComboBox* UserNameCombo;
  QToolButton* InsertButton;
  QWidget* ToolPanel;
  QToolButton *PropertyButton, *AddButton, *DeleteButton, *FindButton, *ProfReserveButton, *UpButton, *DownButton;
  resources::MarkedListBox* HandleList;
  QTabBar* TabSet1;
  QMenu* PopupMenu1;
  QAction *InsertMenuItem, *K4, *K10, *K6, *K5, *K9;
  QMenu* PopupMenu2;
  QAction *K1, *K2, *K3;
  QMenu* PopupMenu3;
  QAction *K7, *K8;

  // The open book.
  browse::AddressBook Book;

  // How the opener shows the window: the PAD maker shows the insert command
  // and puts the tool panel at 40 pixels, the main window hides it and uses 10.
  void SetInsertMode(bool on);
  bool InsertMode() const;
  // The recipient field that InsertButtonClick fills (the PAD maker's
  // MailToEdit); while there is none the command beeps.
  void SetInsertTarget(QLineEdit* edit) { insertTarget_ = edit; }

  // Page display and page commands.
  void FormCreate();
  bool FormClose();  // false when saving failed: the window stays open
  void FormHide();
  void LoadAddressBook(const std::string& book);
  void SaveAddressBook(const std::string& book);
  void FreeAddressBook();
  void ShowAddressPage(int i);
  void UserNameComboChange();
  void TabSet1Click(int index);
  // Pages are reordered by dragging their tabs (address_tab_drag_qt.cpp).
  void TabSet1MouseDown(Qt::MouseButton button, const QPoint& pos);
  // pos in the tab set's coordinates; true when the drop would be accepted.
  bool TabSet1DragOver(const QPoint& pos);
  void TabSet1DragDrop();
  bool TabDragging() const { return dragTab_ >= 0; }
  void K1Click();
  void K2Click();
  void K3Click();

  // Entry commands.
  void AddButtonClick();
  void PropertyButtonClick();
  void DeleteButtonClick();
  void UpButtonClick();
  void DownButtonClick();
  void FindButtonClick();
  void FindAddress(const std::string& text, browse::SearchField field, std::size_t start);
  void FindAgain();
  void CutAddresses();
  void CopyAddresses();
  void PasteAddresses();
  void InsertButtonClick();
  void HandleListDblClick();
  void ProfReserveButtonClick();
  void K10Click();
  // Returns whether the key was one of the window's own.
  bool HandleListKeyDown(int key, Qt::KeyboardModifiers mods);
  void HandleListMouseDown(Qt::MouseButton button, const QPoint& pos, Qt::KeyboardModifiers mods);

  // The selected rows in row order.
  std::vector<int> SelectedRows() const;
  void SelectRows(const std::vector<int>& rows);
  // The search state (it lives as long as the window).
  const std::string& LastSearchText() const { return searchText_; }
  std::size_t LastHitIndex() const { return lastHit_; }

  // The dialogs the commands open; tests replace them to answer without a screen.
  // Each gets the dialog ready to show and returns whether it was accepted.
  std::function<bool(TNewAdrForm&)> runEntryDialog;
  std::function<bool(TInputForm&)> runInputDialog;
  // The menu a right click pops up, with its screen point.
  std::function<void(QMenu*, const QPoint&)> popupMenu;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildControls();
  void ConnectCommands();
  bool RunInput(const QString& caption, std::string& name);
  bool RunEntry(TNewAdrForm& dialog);
  void Popup(QMenu* menu, const QPoint& at);
  bool ExactlyOneRow(int& row) const;
  // The book's pages as tabs.
  void FillTabs();
  // The tab set's mouse events: a right click's menu and a tab's drag.
  bool TabSet1Event(QEvent* e);
  std::string searchText_;
  browse::SearchField searchField_ = browse::SearchField::Name;
  std::size_t lastHit_ = 0;
  int dragTab_ = -1;
  int pressX_ = 0;
  std::optional<int> dropTarget_;
  QPointer<QLineEdit> insertTarget_;
};

namespace browse {

// The one address book window while it is open; nullptr otherwise.
TAddressForm* AddressForm();
// Opens the address book: the main window's command (insertTarget nullptr:
// reuses an open window, insert command hidden) or the PAD maker's button
// (owner: the PAD maker, so the book stays usable while it is modal and goes
// with it; an open window is closed first and a new one made showing the
// insert command that fills insertTarget).
TAddressForm* OpenAddressBook(QWidget* owner = nullptr, QLineEdit* insertTarget = nullptr);
// Closes the open window (it saves its book); the PAD maker calls it when it
// closes. A window whose book could not be saved stays open, on its own.
void CloseAddressBook();

// Connects the main window's address-book command and the PAD maker's button.
void InstallAddressBook();

}  // namespace browse
