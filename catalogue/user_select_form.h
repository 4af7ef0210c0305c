#pragma once
// "ユーザー名指定": the member chooser of the reservation commands.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TUserSelectForm : public QDialog {
  Q_OBJECT

 public:
  explicit TUserSelectForm(QWidget* parent = nullptr);

  void FormCreate();
  void AllUserCheckClick();
  void UserNameComboChange();
  // OK: accepted for every member or for a registered name; otherwise a warning
  // and the chooser stays open.
  void Button1Click();

  // The chosen member (CP932, as stored), nullopt when every member was chosen
  // (a member may well be named "").
  std::optional<std::string> UserName() const;
  bool AllUsers() const;

  QLabel* Label1 = nullptr;
  QComboBox* UserNameCombo = nullptr;
  QCheckBox* AllUserCheck = nullptr;
  QPushButton* Button1 = nullptr;  // OK
  QPushButton* CancelButton = nullptr;
};

namespace catalogue {

// Shows the chooser modally (AllUserCheck shown only when allUsers); true after
// OK with user := the name, nullopt for every member. Tests replace it.
using UserChooser = std::function<bool(bool allUsers, std::optional<std::string>& user)>;
extern UserChooser ChooseUser;
bool ChooseUserModal(bool allUsers, std::optional<std::string>& user);
// The one member chosen where the chooser offers no "every member".
bool ChooseOneUser(std::string& user);

}  // namespace catalogue
