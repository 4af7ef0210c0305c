#pragma once
// The main window: the catalogue's four service lists over their tab set, the
// tool bar, the menus and the status bar with the session's two labels.
#include <QListWidget>
#include <QMainWindow>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/pilot_menu.h"
#include "catalogue/service_lists.h"
#include "engine/session_ui.h"
#include "resources/marked_list.h"
#include "resources/state_marks.h"

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TDravel;

// A service list: one row per service of a kind, its mark read or unread.
class ServiceListBox : public resources::MarkedListBox {
  Q_OBJECT
 public:
  explicit ServiceListBox(QWidget* parent = nullptr);

  // The selected row, -1 when none.
  int ItemIndex() const;
  // Selects a row; an index outside the list leaves it without a selection.
  void SetItemIndex(int i);
  // A row's service name (CP932).
  std::string RowName(int i) const { return RowText(i); }

  // Appends the rows; the list then knows what it shows when it was empty.
  void AppendRows(std::vector<catalogue::ServiceRow> rows);
  // The rows shown, as AppendRows gave them with the marks set since; none
  // once anything else changed the rows.
  const std::vector<catalogue::ServiceRow>* Shown() const { return known_ ? &shown_ : nullptr; }
  // As the base list's, keeping Shown() up to date.
  void SetRowMark(int i, resources::StateMarks::Mark m);

 private:
  std::vector<catalogue::ServiceRow> shown_;
  bool known_ = false;
};

class TDravel : public QMainWindow, public catalogue::PilotMenuHost {
  Q_OBJECT
 public:
  explicit TDravel(QWidget* parent = nullptr);
  ~TDravel() override;

  // Tool bar.
  QWidget* ToolBarPanel;
  QToolButton *ReadSpeedButton, *PropertyButton, *AddSpeedButton, *DelSpeedButton, *UpSpeedButton,
      *DownSpeedButton, *RoundSpeedButton, *PilotSpeedButton, *Pilot1Button, *Pilot2Button, *Pilot3Button;
  QWidget* ToolPanel2;
  QToolButton *PadMakeSpeedButton, *PADSpeedButton, *PadCheckButton, *ExplorerButton;

  // Lists.
  QWidget* ListPanel;
  QStackedWidget* Notebook1;
  QTabBar* TabSet1;
  ServiceListBox *GeneralList, *ForumList, *HPList, *PatioList;

  // Status bar.
  QWidget* StatusPanel;
  QLabel *PhoneStatusLabel, *TermStatusLabel;

  // Menus.
  QMenu *FileMenu, *EditMenu, *RoundMenu, *ViewMenu, *SettingMenu, *HelpMenu;
  QAction* KX1;
  QAction *MakePADMenuItem, *EditPADMenuItem, *PADAnalMenuItem;
  QAction *KA3, *KD2, *KP3, *UpMenuItem, *DownMenuItem;
  std::array<QAction*, 10> AutoPilotMenuItems;  // AutoPilot01, AutoPilot11 ... AutoPilot91
  QAction* N5;
  QAction *KL1, *KR4, *MyForumMenuItem, *GetClipSetMenuItem, *K6;
  QAction *ReadMenuItem, *KA1, *ExplorerMenu;
  QAction *KE1, *Signiture1MenuItem, *Signiture2MenuItem, *Signiture3MenuItem, *K5;
  QAction *KC1, *MakeMailMenuItem, *MakeFWM10MenuItem, *K2;
  QMenu* PopupMenu1;
  QAction *PopupReadMenuItem, *LogEditMenuItem, *KD4, *KP2;
  QMenu* PopupMenu2;
  QAction* PopupAddMenuItem;

  // Events and commands.
  void FormCreate();
  void FormActivate();
  void FormHide();
  void TabSet1Click();
  // Returns whether the key was one of the window's own.
  bool ListKeyDown(QObject* sender, int key);
  void KX1Click();
  void KC1Click();
  // The minimise command of the window menu.
  void WMSysCommand(unsigned command);
  void RestoreMainBounds();
  void SaveMainBounds();

  void LoadServiceLists();
  void ReloadServiceLists();
  void ApplyMainListLook();
  void NIFObjListMouseDown(ServiceListBox* sender, Qt::MouseButton button, const QPoint& pos);
  void ReadButtonClick(QObject* sender);
  void GeneralListDblClick(QObject* sender);
  void HPListDblClick(QObject* sender);
  // These open through the commands of other windows (see MainWindowExtensions).
  void ForumListDblClick(QObject* sender);
  void PatioListDblClick(QObject* sender);
  void DeleteButtonClick(QObject* sender);

  // The auto-pilot menu and buttons (pilot_menu_qt.cpp).
  void HidePilotMenu() override;
  void HidePilotButtons() override;
  void ShowPilotSeparator() override;
  void ShowPilotMenuItem(int slot, const std::string& name) override;
  void ShowPilotButton(int slot, const std::string& name) override;
  void BuildPilotMenu();
  void RebuildPilotMenu();
  void DoAutoPilot(QObject* sender);
  void PilotButtonClick(QObject* sender);
  void KL1Click();

  // Settings, reservations and the small commands (main_menu_commands_qt.cpp).
  void KE1Click();
  void MyForumMenuItemClick();
  void GetClipSetMenuItemClick();
  void K5Click();
  void K6Click();
  void SignitureEdit(QObject* sender);
  void ExplorerButtonClick();
  void KR4Click();
  void K2Click();

  // The list of a page (0 General, 1 Forum, 2 HP, 3 PATIO) and the page shown.
  ServiceListBox* List(int page) const { return lists_[page]; }
  int PageShown() const;

  // Connects a command that another part of the program provides: the entry
  // or button is enabled from then on, except while a session holds the lock.
  void ConnectCommand(QAction* action, std::function<void(QObject* sender)> handler);
  void ConnectCommand(QAbstractButton* button, std::function<void(QObject* sender)> handler);
  // Whether a command has been connected (unconnected ones stay disabled).
  static bool IsConnected(const QObject* command);

  // What a session changes in this window (the main window's share of
  // engine::SessionWindows).
  void SetPhoneStatus(const std::string& text, engine::LabelColour colour);
  void SetTermStatus(const std::string& text);
  std::vector<std::string> ServiceRows(engine::ServiceList list) const;
  // The row gets the unread mark and its list is repainted; a row outside the list changes nothing.
  void MarkServiceRowUnread(engine::ServiceList list, int row);
  bool ForumListHasSelection() const;
  // Closes the window, which ends the program.
  void CloseAfterSession();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildToolBar();
  void BuildMenus();
  void BuildLists();
  void BuildStatusBar();
  void RegisterLock();
  void ConnectPilotCommands();
  void MarkSelectedRead(ServiceListBox* list, const std::string& name);
  void ListDblClick(ServiceListBox* list);
  std::array<ServiceListBox*, 4> lists_{};
  // What the lists were filled from, kept so a read notice's reload reads little.
  catalogue::ServiceListsReader listsRead_;
  bool hidden_ = false;
};

namespace catalogue {

// The commands of other windows that the main window calls by name. Each part
// of the program that provides one sets it before the main window is made.
struct MainWindowExtensions {
  std::function<void(TDravel&)> reserveMyForum;
  std::function<void(TDravel&, QObject* sender)> forumListDblClick;
  std::function<void(TDravel&, QObject* sender)> patioListDblClick;
  std::function<void(TDravel&, QObject* sender)> deleteButtonClick;
  // The clipping-service dialog's side of adding a General service of the
  // clipping kind (the name typed in the General dialog) and of editing one.
  std::function<void(TDravel&, const std::string& name)> addClipService;
  std::function<void(TDravel&, const std::string& name)> editClipService;
  // Connects the entries and buttons of the other windows' commands.
  std::vector<std::function<void(TDravel&)>> connectCommands;
  // The program's session windows, creating the auto-pilot list window
  // (not shown) when there is none; the command-line start runs on them.
  std::function<engine::SessionWindows&()> sessionWindows;
  // The forum browser: closed when the service it shows is deleted, renamed or
  // overwritten; asked by a session's read notifications whether it is open,
  // which service it shows, and to mark a row unread.
  std::function<void(const std::string& service)> closeBrowserOn;
  std::function<bool()> forumBrowserOpen;
  std::function<std::string()> forumBrowserCaption;
  std::function<void(engine::BrowserList list, int row)> markBrowserRowUnread;
};
MainWindowExtensions& Extensions();

// The program's main window while it exists.
TDravel* MainWindow();

}  // namespace catalogue

