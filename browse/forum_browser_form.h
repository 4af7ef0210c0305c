#pragma once
// "フォーラム観覧" / "パティオ観覧": what the sessions captured for one forum
// or PATIO: its top news, its conference rooms and (for a forum) its
// libraries, each room and library with its read mark. There is at most one
// browser; the main window's forum and PATIO lists fill and show it.
#include <QListWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "browse/forum_browser.h"
#include "engine/session_ui.h"
#include "resources/marked_list.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TDravel;
class TForumInspectForm;

// A room or library list: each row a CP932 text with its mark, several rows
// selectable.
class BrowserListBox : public resources::MarkedListBox {
  Q_OBJECT
 public:
  explicit BrowserListBox(QWidget* parent = nullptr);

  void AddRow(const browse::BrowserRow& row);
  browse::BrowserRow Row(int i) const;
  browse::RowMark Mark(int i) const;
  // Changes the row's mark and repaints the list.
  void SetRowMark(int i, browse::RowMark m);
  bool RowSelected(int i) const;
  void SetRowSelected(int i, bool on);
};

class TForumInspectForm : public QWidget {
  Q_OBJECT
 public:
  explicit TForumInspectForm(QWidget* parent = nullptr);
  ~TForumInspectForm() override;

  // The pages of Notebook1.
  enum Page { TopNewsPage = 0, MesPage = 1, LibPage = 2 };

  QLabel* ForumNamePanel;
  QWidget* ToolPanel;
  QToolButton *ReadButton, *PropertyButton, *PadMakeSpeedButton, *EditButton, *RCButton, *ExitButton;
  QStackedWidget* Notebook1;
  QPlainTextEdit* TopNewsMemo;
  BrowserListBox *MesList, *LibList;
  QTabBar* TabSet1;
  QMenu* PopupMenu1;
  QAction *ReadMenuItem, *PropertyMenuItem, *MakePadMenuItem, *EditMenuItem, *N1;
  QMenu* K3;
  std::array<QAction*, 7> RCCountMenuItems{};  // "未読数  0" ... "        100"
  QAction* RCSetMenuItem;

  // "Forum" or "Patio".
  std::string BrowseKind;

  // The service shown (ForumNamePanel's caption as CP932, its section).
  const std::string& ServiceName() const { return serviceName_; }

  void SetBrowseKind(const std::string& kind);
  // Steps of the main window's fill for one service of the kind.
  void Fill(const std::string& service, const std::string& kind);

  void FormCreate();
  void FormDestroy();
  void FormClose();
  void ExitButtonClick();
  void TabSet1Click();
  // Returns whether the key was one of the window's own.
  bool ListKeyDown(QObject* sender, int key);
  void ListMouseDown(BrowserListBox* sender, Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint& pos);

  void MesListDblClick(QObject* sender);
  void LibListDblClick(QObject* sender);
  void ReadButtonClick(QObject* sender);
  void ReadMenuItemClick(QObject* sender);
  void PropertyMenuItemClick();
  void SetMesAccess();
  void SetLibAccess();
  void RCMenuClick(QObject* sender);
  void RCSetMenuItemClick();
  void PadMakeSpeedButtonClick();

  // Queues one unread-pointer job for room k (row k - 1 of MesList); warns
  // and returns false when the message number does not fit the room.
  bool ReserveUnreadPointer(int k, long long n, browse::UnreadMode mode);

  // A session's read notification: the row turns unread (hint rows and rows
  // outside the list change nothing).
  void MarkRowUnread(engine::BrowserList list, int row);

  int PageShown() const;
  // Where the pop-up menu goes; tests replace it.
  std::function<void(const QPoint& screenPos)> PopupAt;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildToolBar();
  void BuildPages();
  void BuildPopup();
  void RegisterLock();
  void ApplyLook();
  void ShowPage(int page);
  void ApplyPageCommands();
  bool PageAllows(const QObject* command) const;
  void SetCommandEnabled(QObject* command, bool on);
  // The selected rows that are rooms or libraries (hint rows left out).
  static std::vector<int> SelectedEntries(const BrowserListBox* list);
  std::string serviceName_;
  bool closing_ = false;
};

// The one browser while it exists.
extern TForumInspectForm* ForumInspectForm;

namespace browse {

// The main window's forum and PATIO list commands.
void ForumListDblClick(TDravel& main, QObject* sender);
void PatioListDblClick(TDravel& main, QObject* sender);
// Hooks the browser into the main window's extensions: its list commands and
// its part in service deletes, renames and sessions.
void InstallForumBrowser();

// Closes the browser when it shows `service`, which is being deleted or
// renamed: its commands write into the service's own section.
void CloseBrowserOn(const std::string& service);

// What a session asks of the browser (engine::SessionWindows).
bool ForumBrowserOpen();
std::string ForumBrowserCaption();
void MarkBrowserRowUnread(engine::BrowserList list, int row);

}  // namespace browse

