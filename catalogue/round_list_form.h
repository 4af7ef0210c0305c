#pragma once
// "巡回一覧": the round lists, with new, edit, copy, delete and reordering.
// The round-list command fills it with LoadRoundListNames before showing it.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class TLoginPropertySet;

class TRoundListForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRoundListForm(QWidget* parent = nullptr);

  void LoadRoundListNames();
  void SaveRoundListNames();

  void PropertyButtonClick();
  void AddButtonClick();
  void CopyButtonClick();
  void DelButtonClick();
  void UpButtonClick();
  void DownButtonClick();
  void ExitButtonClick();
  void Button1Click();

  std::vector<std::string> Names() const;
  // The selected row, -1 when none; its name.
  int SelectedRow() const;
  std::optional<std::string> SelectedName() const;
  void SelectRow(int row);

  // Shows the editor modally; true after OK. Tests replace it.
  std::function<bool(TLoginPropertySet&)> RunEditor;

  QLabel* Label1 = nullptr;
  QListWidget* RoundList = nullptr;
  QPushButton* PropertyButton = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* DelButton = nullptr;
  QPushButton* UpButton = nullptr;
  QPushButton* DownButton = nullptr;
  QPushButton* ExitButton = nullptr;
  QPushButton* Button1 = nullptr;

 private:
  void AddNewList(TLoginPropertySet& editor);
};
