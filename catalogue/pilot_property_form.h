#pragma once
// The auto-pilot entry dialog: a name, a round list, a HideTerm host entry, a
// registered member and the two run options.
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAutoPilotListForm;

class TPilotPropertyForm : public QDialog {
 public:
  // owner: the list window whose rows and selection the OK check reads and
  // whose option boxes SavePilotProperty sets.
  explicit TPilotPropertyForm(TAutoPilotListForm* owner, QWidget* parent = nullptr);

  void LoadPilotProperty(const std::string& name);
  void SavePilotProperty();

  // Handlers.
  void ComboExit(QComboBox* sender);
  void OKButtonClick();
  void Button2Click();

  // The texts, CP932 (the loaded or offered bytes while the text is theirs).
  std::string PilotName() const;
  std::string ComboText(const QComboBox* combo) const;

  bool EditingPilot = false;

  QLabel *Label1, *Label2, *Label3, *Label4;
  QLineEdit* NameEdit;
  QComboBox* RoundListCombo;
  QComboBox* HostCombo;
  QComboBox* IDCombo;
  QCheckBox* PADCheck;
  QCheckBox* AutoLOGOFFCheck;
  QPushButton* Button1;  // OK
  QPushButton* CancelButton;
  QPushButton* Button2;  // help

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void SetComboText(QComboBox* combo, const std::string& text);
  TAutoPilotListForm* owner_;
  std::string loadedName_;
};
