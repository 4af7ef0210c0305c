#pragma once
// The clipping-service dialog: one of the member's online clipping folders
// (member, folder number, name, days kept, news sources, keywords), whose OK
// queues the online change for that member's next session and stores the
// catalogue entry.
#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "catalogue/clip_services.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class TDravel;

class TClipForm : public QDialog {
 public:
  explicit TClipForm(QWidget* parent = nullptr);

  // The two ways the main window uses the dialog, up to showing it: a new
  // service with the name typed in the General dialog, or the service `name`.
  void PrepareNew(const std::string& name);
  void PrepareEdit(const std::string& name);

  void FillClipUsers();
  void LoadClipService(const std::string& name);
  void LoadClipFields();
  void BuildClipExpressions();
  void SaveClipService();
  void ShowScheduleText(const std::string& schedule);
  // The release job of a deleted clipping service.
  void ReserveClipRelease(const std::string& folderName, const std::string& user);

  // Handlers.
  void FormCreate();
  void UserNameComboChange();
  void Key1CheckClick();
  void KeyCheckClick(int n);                           // Key2CheckClick .. Key7CheckClick
  void KeyAndRadioClick(int n, QRadioButton* sender);  // Key2AndRadioClick .. Key7AndRadioClick
  void KeyEditChange(QLineEdit* sender);
  void NIFTYFolderEditChange();
  void GetDayEditChange();
  void PaperCheckClick();
  void GetDayListClick();
  void AccessButtonClick();
  void HelpButtonClick();
  void OKButtonClick();

  // State.
  int ClipServiceIndex = -1;
  bool ClipChanged = false;
  std::string Schedule = "A";
  std::string NewClipServiceName;
  std::vector<std::string> ClipExpressionList;
  int ClipKeywordCount = 0;

  // Controls. Arrays are indexed by keyword or source number - 1; the AND / NOT
  // radios exist for keywords 2 to 7 (index 0 is null).
  QLabel *ServiceNameLabel, *UserNameLabel, *LogFileLabel, *NIFTYFolderLabel, *GetDayLabel;
  QLineEdit* ServiceNameEdit;
  QComboBox* UserNameCombo;
  QGroupBox* FolderGroup;
  QRadioButton *Folder1Radio, *Folder2Radio, *Folder3Radio;
  QLineEdit* LogFileEdit;
  QWidget* AccessPanel;
  QLabel *AccessSetLabel, *AccessSetLabel2;
  QPushButton* AccessButton;
  QWidget* Panel1;
  QLineEdit* NIFTYFolderEdit;
  QLineEdit* GetDayEdit;
  QListWidget* GetDayList;
  std::array<QCheckBox*, 7> PaperCheck{};    // Paper1Check .. Paper7Check
  QGroupBox* KeywordGroup;
  std::array<QCheckBox*, 7> KeyCheck{};      // Key1Check .. Key7Check
  std::array<QLineEdit*, 7> KeyEdit{};       // Key1Edit .. Key7Edit
  std::array<QRadioButton*, 7> KeyAndRadio{};  // Key2AndRadio .. Key7AndRadio
  std::array<QRadioButton*, 7> KeyNotRadio{};  // Key2NotRadio .. Key7NotRadio
  QPushButton *OKButton, *CancelButton, *HelpButton;

 private:
  catalogue::ClipInput Input() const;
  void SetField(QLineEdit* edit, const std::string& text);
  std::string Field(const QLineEdit* edit, const QString& caption) const;
  std::string UserText() const;
  int CheckedFolder() const;
  void CheckFolder(int folder);
};

namespace catalogue {

// Sets the main window's hooks that add and edit clipping services.
void InstallClipService();

}  // namespace catalogue
