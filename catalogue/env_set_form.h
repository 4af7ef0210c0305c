#pragma once
// "環境設定": folders, registered members, outside programs, the lists' look
// and the session options, on five pages. The settings command fills it before
// showing it and stores what it holds after OK.
#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "catalogue/env_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

class TEnvSetForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEnvSetForm(QWidget* parent = nullptr);

  // What the settings command puts in and takes out.
  void Fill(const catalogue::EnvSettings& s);
  // What OK accepted (valid after OK).
  const catalogue::EnvSettings& Accepted() const { return accepted_; }
  const std::string& OldLogFolder() const { return oldLogFolder_; }
  const catalogue::MemberTable& Members() const { return members_; }
  const catalogue::DisplaySchemes& Schemes() const { return schemes_; }
  void SelectPage(int page);
  int Page() const;

  // Handlers.
  void FormCreate();
  void TabSet1Click();
  void FolderEnter(QLineEdit* sender);
  void FolderEndShori(QLineEdit* sender);
  void ToolEditEnter(QLineEdit* sender);
  void PadFileEditEnter();
  void RefButtonClick();
  void FolderRefButtonClick();
  void IDListClick();
  void AddButtonClick();
  void DeleteButtonClick();
  void NIFIDEditExit();
  void PasswordEditExit();
  void PassNotSaveCheckClick();
  void ColorFontComboChange();
  void FontSizeComboChange();
  void ColorSetButtonClick();
  void Button4Click();
  void LibViewSelCheckClick();
  void OKButtonClick();
  void Button3Click();

  // The sample's look.
  QColor SampleBackground() const { return sampleBackground_; }
  int SampleFontSize() const { return sampleFontSize_; }

  // The modal choosers; tests replace them. A colour is a settings colour number.
  std::function<std::optional<long long>(long long current)> RunColorDialog;
  std::function<std::optional<std::string>()> RunFileDialog;
  std::function<std::optional<std::string>()> RunFolderDialog;

  QStackedWidget* Notebook1;
  QTabBar* TabSet1;
  QPushButton *OKButton, *CancelButton, *HelpButton, *RefButton, *FolderRefButton;
  QLineEdit *BrowseTarget = nullptr;
  // Page 0.
  QLineEdit *LOGFileFolderEdit, *UploadFileFolderEdit, *DownloadFileFolderEdit, *PadFileEdit;
  // Page 1.
  QListWidget* IDList;
  QLineEdit *IDNameEdit, *NIFIDEdit, *PasswordEdit, *MailLogFileEdit;
  QCheckBox* PassNotSaveCheck;
  QPushButton *AddButton, *DeleteButton;
  // Page 2.
  QLineEdit *HideTermFolderEdit, *BrowserEdit, *LIBViewerEdit, *EditorEdit;
  QRadioButton *HideActiveRadio, *HideMinimamRadio;
  QRadioButton *InportLIBViewerCheck, *LIBEXPCheck, *ExportLIBViewerCheck;
  // Page 3.
  QCheckBox *ToolBarCheck, *StatusPanelCheck, *FInspToolBarCheck;
  QLineEdit* ColEdit;
  QComboBox *ColorFontCombo, *FontSizeCombo;
  QLabel* ColorFontPanel;
  QPushButton *ColorSetButton, *Button4;
  // Page 4.
  QCheckBox *OpeningCheck, *MailDeleteCheck, *PADAnalDispCheck, *BMailCheck, *NewsReadCheck;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* BuildLogPage();
  QWidget* BuildIdPage();
  QWidget* BuildProgramPage();
  QWidget* BuildDisplayPage();
  QWidget* BuildOptionPage();
  // The scheme that the scheme box names, -1 for none.
  int NamedScheme() const;
  void ShowSample();
  void ClearMemberEdits();
  catalogue::EnvSettings Collect() const;

  catalogue::MemberTable members_;
  catalogue::DisplaySchemes schemes_;
  std::string oldLogFolder_;
  catalogue::EnvSettings accepted_;
  QColor sampleBackground_;
  int sampleFontSize_ = 9;
  long long sampleBackgroundNumber_ = -6;
  long long sampleFontColorNumber_ = 0;
};

namespace catalogue {

// Shows the settings dialog modally; true after OK. Tests replace it.
extern std::function<bool(TEnvSetForm&)> RunEnvSetForm;

// A settings colour number for a colour of its own (0x00BBGGRR).
long long ColorNumber(const QColor& c);

}  // namespace catalogue
