#pragma once
// The auto-pilot list window "オートログイン". It carries the session: the DDE
// item the terminal script talks to, the run's two options, the connect button
// and the session's status; and the list of auto-pilots with their commands
// and menu marks.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/session_ui.h"
#include "resources/marked_list.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPainter;
class QPoint;
class QPushButton;
class QRect;
class QStatusBar;
class QVBoxLayout;
class TPilotPropertyForm;

namespace platform {
class DdeServer;
}

class TAutoPilotListForm : public QWidget {
 public:
  // Creates the DDE server and its item ("ErrorCode 3") and starts listening;
  // a socket that cannot be opened is shown in the error box.
  explicit TAutoPilotListForm(QWidget* parent = nullptr);
  ~TAutoPilotListForm() override;

  // Where the session's requests reach the windows (the application's adapter).
  // Not owned; pokes and the connect button do nothing without one.
  void SetSessionWindows(engine::SessionWindows* ui) { ui_ = ui; }

  // The item's name and the DDE conversation's names.
  static const std::string& ItemName();   // "DdeServerItem1"
  static const std::string& TopicName();  // "オートログイン"
  bool Listening() const { return listening_; }

  // Handlers.
  void DdeServerItem1PokeData();
  void LOGINButtonClick();
  void FormCreate();
  void FormDestroy();
  void PilotListClick();
  // pos: in the list's client area, where the rows begin at x = 0.
  void PilotListMouseDown(Qt::MouseButton button, const QPoint& pos);
  void AddButtonClick();
  void PropertyButtonClick();
  void CopyButtonClick();
  void DelButtonClick();
  void UpButtonClick();
  void DownButtonClick();
  void PadEditButtonClick();
  void Button1Click();
  void Button3Click();

  void LoadPilotList();
  void SavePilotList();
  // Runs a session on this window with its session windows; nothing without them.
  void StartAutoPilot(const std::string& name, bool pad, bool autoLogoff);

  // The rows: names (CP932) and marks.
  std::vector<std::string> Names() const;
  std::string RowName(int row) const;
  bool RowMarked(int row) const;
  // The selected row, -1 when none.
  int SelectedRow() const;
  void SelectRow(int row);

  // Shows the entry dialog modally; true after OK. Tests replace it.
  std::function<bool(TPilotPropertyForm&)> RunDialog;

  // This window's part of engine::SessionWindows.
  void SetDdeItem(const std::string& text);
  std::vector<std::string> DdeItemText() const;
  void SetErrorStatus(const std::string& text, engine::LabelColour colour);
  void SetTermDispVisible(bool visible);
  void SetDdeDisp(const std::string& text);
  void SetRtnError(const std::string& text);
  bool PadChecked() const;
  void SetPadChecked(bool checked);
  bool AutoLogoffChecked() const;
  void SetAutoLogoffChecked(bool checked);
  void ShowPilotListWindow();
  // The window's share of the quit after a session: the program's reference is
  // cleared at once, the window goes once the running handler has returned.
  void ReleaseAfterSession();

  platform::DdeServer* DdeServer;
  resources::MarkedListBox* PilotList;
  QLabel* MenuHintLabel;
  QCheckBox* PADCheck;
  QCheckBox* AutoLOGOFFCheck;
  QPushButton* LOGINButton;
  QLabel* TermDispLabel;
  QStatusBar* StatusBar;
  QLabel* ErrorStatusTitle;  // the fixed panel "ERROR STATUS"
  QLabel* ErrorStatusPanel;
  QLabel* DDEDispLabel;      // hidden
  QLabel* RTNErrorLabel;     // hidden
  // Slots for the list's buttons: the entry commands above the run options,
  // help and close at the bottom of the column.
  QVBoxLayout* EntryButtonsLayout;
  QVBoxLayout* WindowButtonsLayout;
  QPushButton* PropertyButton;
  QPushButton* AddButton;
  QPushButton* CopyButton;
  QPushButton* DelButton;
  QPushButton* UpButton;
  QPushButton* DownButton;
  QPushButton* PadEditButton;
  QPushButton* Button3;  // help
  QPushButton* Button1;  // close

 private:
  void AddRow(const std::string& name, bool marked);
  void SetRowMarked(int row, bool marked);
  void SetRowName(int row, const std::string& name);
  void MoveRow(int from, int to);

  engine::SessionWindows* ui_ = nullptr;
  bool listening_ = false;
};

// The one instance while it exists.
extern TAutoPilotListForm* AutoPilotListForm;
