#pragma once
// The round-list editor: the list's name, its members in visiting order and
// the pool of services to take them from.
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TRoundListForm;

class TLoginPropertySet : public QDialog {
  Q_OBJECT

 public:
  // owner: the round-list window whose names and selection the OK check reads.
  explicit TLoginPropertySet(TRoundListForm* owner, QWidget* parent = nullptr);

  void LoadRoundList(const std::string& name);
  void SaveRoundList();
  void FillServiceList();
  void PruneServiceList();

  void CommandAddButtonClick();
  void CommandDelButtonClick();
  void Button2Click();
  void CommandUpButtonClick();
  void CommandDownButtonClick();
  void OKButtonClick();
  void Button1Click();

  // The name in the edit, CP932 (the loaded bytes while the text is unchanged).
  std::string ListName() const;
  std::vector<std::string> Members() const;
  std::vector<std::string> Pool() const;

  bool EditingList = false;

  QLabel* Label1 = nullptr;
  QLineEdit* AccessPaternNameEdit = nullptr;
  QLabel* Label2 = nullptr;
  QListWidget* CommandList = nullptr;
  QLabel* Label3 = nullptr;
  QListWidget* ServiceList = nullptr;
  QPushButton* CommandAddButton = nullptr;
  QPushButton* CommandDelButton = nullptr;
  QPushButton* CommandUpButton = nullptr;
  QPushButton* CommandDownButton = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* Button1 = nullptr;

 private:
  TRoundListForm* owner_;
  std::string loadedName_;
};
