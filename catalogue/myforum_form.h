#pragma once
// "入会フォーラム一覧": picks one of a member's joined forums from the captured
// MyForum list. The forum dialog shows it modally and, after OK, takes the
// selected row as a MyForumEntry.
#include <QDialog>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class TMyForumForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMyForumForm(QWidget* parent = nullptr);

  void FormCreate();
  void UserNameComboChange();

  // The selected row's bytes as read from the file; nullopt when no row is selected.
  std::optional<std::string> SelectedEntry() const;

  QLabel* Label1 = nullptr;
  QComboBox* UserNameCombo = nullptr;
  QListWidget* MyForumList = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  std::string LastUserName;  // CP932, as stored in [IDList]

 private:
  void SetComboText(const std::string& cp932);
};
