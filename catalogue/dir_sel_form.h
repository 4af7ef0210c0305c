#pragma once
// "フォルダ選択": the folder chooser of the settings dialog's browse button.
#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TDirSelForm : public QDialog {
  Q_OBJECT

 public:
  // Starts on the process's working folder.
  explicit TDirSelForm(QWidget* parent = nullptr);

  void DriveComboBox1Change();
  void DirectoryListBox1Change();
  void OKButtonClick();

  // The folder the list shows (CP932, without a final '/' except the root).
  const std::string& Folder() const { return folder_; }
  void SetFolder(const std::string& folder);
  // Opens the row of the list: an ancestor or a sub-folder.
  void OpenRow(int row);

  // The result after OK, ending in '/'.
  std::string ChosenFolder;

  QLineEdit* DirectoryEdit;
  QListWidget* DirectoryListBox1;
  QComboBox* DriveComboBox1;
  QPushButton *OKButton, *CancelButton;

 private:
  void FillList();
  // The selected row's folder, else the folder the list shows.
  std::string ShownFolder() const;
  std::string folder_;
};
