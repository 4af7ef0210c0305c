#pragma once
// The property dialogs of the four kinds of service. A dialog only collects
// and checks what the member typed; after OK its caller reads Result and
// stores it.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "catalogue/service_catalogue.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
class TMyForumForm;

// What the forum, General and PATIO dialogs share: the schedule they carry for
// their caller, shown as two lines of text, and edited in the access dialog.
class TScheduleDialog : public QDialog {
 public:
  explicit TScheduleDialog(QWidget* parent);
  std::string Schedule;  // an access schedule, CP932
  QLabel *AccessSetLabel, *AccessSetLabel2;
  // Runs the access dialog in its plain layout on Schedule; OK replaces it.
  void EditSchedule();
  // Shows the dialog modally; true when it closed with OK.
  bool ShowModal();
  // How ShowModal runs a dialog (tests replace it).
  static std::function<bool(QDialog&)>& RunModal();
};

// Writes a schedule's two lines into the labels; a schedule of no known form
// leaves them as they were.
void ShowScheduleText(const std::string& schedule, QLabel* first, QLabel* second);
void ShowScheduleText(const std::string& schedule, TScheduleDialog& dialog);

class TForumParamSetForm : public TScheduleDialog {
 public:
  explicit TForumParamSetForm(QWidget* parent = nullptr);
  void Button1Click();  // OK
  void AccessBottunClick();
  void MyForumButtonClick();
  void Button3Click();  // help
  // How the MyForum picker runs (tests replace it).
  static std::function<bool(TMyForumForm&)>& RunMyForum();

  // The service being edited ("" when adding); the log base is checked for a
  // clash only when adding, since an edit cannot change it.
  std::string EditedName;
  catalogue::ForumEntry Result;  // after OK

  QLineEdit *ForumNameEdit, *GoCommandEdit, *LogBaseNameEdit, *HandleEdit;
  QCheckBox* ForumFolderCheck;
  QPushButton *AccessBottun, *MyForumButton, *Button1, *Button2, *Button3;
};

class TGeneralSetForm : public TScheduleDialog {
 public:
  explicit TGeneralSetForm(QWidget* parent = nullptr);
  void FormCreate();
  void GeneralKindComboChange();
  void UserComboChange();
  void AccessButtonClick();
  void Button1Click();  // file
  void OKButtonClick();
  void HelpButtonClick();
  // The open-file dialog: the chosen path, or nullopt (tests replace it).
  static std::function<std::optional<QString>(QWidget*)>& OpenDialog1();
  // The page shown: the index of the service word.
  int Page() const;
  // The kind text as typed (CP932 when it has a form).
  std::string KindText() const;

  catalogue::GeneralEntry Result;  // after OK

  QLineEdit* GeneralNameEdit;
  QComboBox* GeneralKindCombo;
  QStackedWidget* Notebook1;
  QComboBox* MailLogCombo;
  QComboBox* UserCombo;
  QLineEdit *BillLogEdit, *BillIdEdit, *OtherLogEdit;
  QPushButton* Button1;
  QWidget* AccessPanel;
  QPushButton *AccessButton, *OKButton, *Button2, *HelpButton;
};

// Resets the General dialog and fills its lists from [IDList].
void InitGeneralDialog(TGeneralSetForm& dialog);

class TPATIOSetForm : public TScheduleDialog {
 public:
  explicit TPATIOSetForm(QWidget* parent = nullptr);
  void Button1Click();  // schedule
  void Button2Click();  // OK
  void Button4Click();  // help

  catalogue::PatioEntry Result;  // after OK

  QLineEdit *ServiceNameEdit, *IDEdit, *PasswordEdit, *HandleEdit, *LogFileEdit;
  QPushButton *Button1, *Button2, *Button3, *Button4;
};

class THPSetForm : public QDialog {
 public:
  explicit THPSetForm(QWidget* parent = nullptr);
  void FormActivate();
  void OKButtonClick();
  void Button2Click();  // help
  bool ShowModal();

  catalogue::HPEntry Result;  // after OK

  QLineEdit *HPNameEdit, *HPIdEdit, *HPPasswordEdit, *HPLogFileNameEdit, *HPFolderNameEdit;
  QPushButton *Button1, *CancelButton, *Button2;

 protected:
  bool event(QEvent* e) override;
};

namespace catalogue {
// platform::SetLoadedText without the field's byte limit cutting in (the
// dialogs read it back with platform::FieldBytes).
void SetFieldText(QLineEdit* edit, const std::string& cp932);
}  // namespace catalogue
