#pragma once
// "PAD作成支援ダイアログ": prepares one request for the next session (a mail or
// binary mail, a forum or PATIO message, an HP write). The dialog writes
// nothing itself: after OK its opener appends the block of the page on show
// to the PAD file and opens the file in the editor.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browse/pad_writers.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class TDravel;

class TPADMakeForm : public QDialog {
  Q_OBJECT

 public:
  enum Page { kMailPage = 0, kWritePage = 1, kHPPage = 2 };

  // The names the dialog offers: the main window's Forum, PATIO and HP lists.
  struct ServiceNames {
    std::vector<std::string> forums, patios, hps;
  };

  explicit TPADMakeForm(QWidget* parent = nullptr);
  ~TPADMakeForm() override;

  // ---- The two openers. Each shows the dialog modally, writes the block of
  // the page on show when it is accepted with OK, and releases it.

  // The main window's PAD maker: the mail page first.
  static void OpenFromMainWindow(TDravel& main);
  // The forum browser's write command for one room: `service` is the forum's
  // or PATIO's catalogue name (CP932, the name on the browser's title panel),
  // `roomRow` the 0-based index of the one selected row of the browser's room
  // list (the browser passes -1 when not exactly one row is selected: nothing
  // happens then). Opens on the forum page with the service and that room
  // filled in; the room list comes from the service's captured room menu.
  static void OpenForRoom(const std::string& service, int roomRow);

  // What the openers do before showing the dialog (public for tests).
  void PrepareForMainWindow(const ServiceNames& names);
  void PrepareForRoom(const ServiceNames& names, const std::string& service, int roomRow);
  // After the modal run: writes the accepted page's block (nothing after
  // Cancel) and closes an open address book.
  void Finish(int result);

  // ---- For the address book. While the dialog runs it is application-modal:
  // a window that must stay usable meanwhile (the address book opened from
  // Button2) must be created with this dialog as its parent (Qt::Window).
  //
  // The recipient text as CP932; a character with no CP932 form (which only
  // typing can bring) comes out as '?'.
  std::string RecipientText() const;
  // Replaces MailToEdit's text; the recipient rule runs as for typing.
  void SetRecipientText(const std::string& cp932);
  // Set by the address book: opening it from Button2 (enabled only while
  // `open` is set) and closing the one that is open when the dialog closes.
  struct AddressBookHooks {
    std::function<void(TPADMakeForm&)> open;
    std::function<void()> close;
  };
  static AddressBookHooks& AddressBook();

  // ---- Handlers.
  void FormCreate();
  void TabSet1Click();
  void OKButtonClick();
  void Button1Click();
  void RefButtonClick();
  void MailBinCheckClick();
  void SignRadioGroupClick(int index);
  void ForumNameComboChange();
  void MailToEditChange();
  void MailEmailCheckClick();
  void Button2Click();
  void FormClose();
  void FillMesCombo();
  void LockBinaryMail(bool on);

  // The page on show.
  int PageShown() const;
  // Shows a page and its tab (running TabSet1Click).
  void ShowPage(int page);
  // Remembers that MailEmailCheck was last checked by the recipient rule.
  bool AutoEmail() const { return autoEmail_; }

  // Right-hand panel.
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* Button1 = nullptr;
  QGroupBox* SignRadioGroup = nullptr;
  QButtonGroup* SignButtons = nullptr;  // the group's four items, ids 0 to 3
  // Pages.
  QStackedWidget* Notebook1 = nullptr;
  QTabBar* TabSet1 = nullptr;
  // Mail page.
  QLineEdit* MailToEdit = nullptr;
  QCheckBox* MailEmailCheck = nullptr;
  QPushButton* Button2 = nullptr;
  QLineEdit* MailSubEdit = nullptr;
  QCheckBox* MailBinCheck = nullptr;
  QLabel* Label12 = nullptr;
  QLineEdit* MailUploadfileEdit = nullptr;
  QPushButton* RefButton = nullptr;
  // Forum and PATIO page.
  QComboBox* ForumNameCombo = nullptr;
  QComboBox* MesCombo = nullptr;
  QLineEdit* ResNumEdit = nullptr;
  QLineEdit* MesSubEdit = nullptr;
  // HP page.
  QComboBox* HPNameCombo = nullptr;
  QLineEdit* HPSubEdit = nullptr;
  QFileDialog* OpenDialog1 = nullptr;

 private:
  void Build();
  void SetSignChoice(int index);
  int StoredSign(int page) const;
  static ServiceNames MainWindowNames();
  static void Run(TPADMakeForm& f);
  // The block of the page on show, built from the fields at OK.
  std::optional<std::vector<std::string>> accepted_;
  bool autoEmail_ = true;
};

// The one dialog while it runs; nullptr otherwise.
extern TPADMakeForm* PADMakeForm;
