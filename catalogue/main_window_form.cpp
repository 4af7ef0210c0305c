#include "catalogue/main_window_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "catalogue/env_settings.h"
#include "catalogue/main_window_start.h"
#include "catalogue/opening_form.h"
#include "catalogue/service_lists.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "engine/settings_lists.h"
#include "platform/colors_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/fonts_qt.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "resources/tool_icons.h"

using namespace Qt::StringLiterals;
using resources::StateMarks;

namespace catalogue {
namespace {
// Set at the start of the constructor and cleared by the destructor, so MainWindow() returns null
// before the window exists and after it is gone.
TDravel* g_mainWindow = nullptr;
}
MainWindowExtensions& Extensions() {
  // Created on first use, so hooks can be registered before the window is built, whatever the
  // order of static initialisation.
  static MainWindowExtensions e;
  return e;
}
TDravel* MainWindow() { return g_mainWindow; }
}  // namespace catalogue

namespace {

constexpr int kToolBarHeight = 32;
// These are dynamic properties on the command object itself, which lets menu actions and buttons
// be handled by the same code.
const char* const kConnected = "marvoliConnected";
const char* const kTag = "Tag";
const char* const kLocked = "marvoliLocked";

// A null object or one without the property counts as 0, so a window passed as the sender acts
// like a plain read command.
int TagOf(const QObject* o) { return o ? o->property(kTag).toInt() : 0; }

// A command not yet provided by its window stays disabled; the lock never
// enables it.
void SetCommandEnabled(QObject* o, bool enabled) {
  bool on = enabled && TDravel::IsConnected(o);
  if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
  else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
}

QScreen* Screen() { return QGuiApplication::primaryScreen(); }
QSize ScreenSize() { return Screen() ? Screen()->geometry().size() : QSize(1024, 768); }

}  // namespace

// ---------------------------------------------------------------- ServiceListBox

ServiceListBox::ServiceListBox(QWidget* parent) : resources::MarkedListBox(parent) {
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  SetMarkWords(StateMarks::Read, u"既読"_s);
  SetMarkWords(StateMarks::Unread, u"未読"_s);
  // Rows added, removed, moved or rewritten by anyone but AppendRows.
  WhenRowsChange([this] { known_ = false; });
}

void ServiceListBox::AppendRows(std::vector<catalogue::ServiceRow> rows) {
  const bool wasEmpty = count() == 0;
  std::vector<std::pair<const std::string*, StateMarks::Mark>> added;
  added.reserve(rows.size());
  for (const catalogue::ServiceRow& r : rows) added.push_back({&r.name, r.read ? StateMarks::Read : StateMarks::Unread});
  AddRows(added);
  known_ = wasEmpty;
  if (wasEmpty) shown_ = std::move(rows);
}

void ServiceListBox::SetRowMark(int i, StateMarks::Mark m) {
  MarkedListBox::SetRowMark(i, m);
  if (!known_ || i < 0 || i >= static_cast<int>(shown_.size())) return;
  if (m == StateMarks::Read || m == StateMarks::Unread) shown_[i].read = m == StateMarks::Read;
  else known_ = false;
}

int ServiceListBox::ItemIndex() const {
  QListWidgetItem* it = currentItem();
  // Qt keeps the current item apart from the selection, so a current row that is not selected
  // still counts as none.
  return it && it->isSelected() ? row(it) : -1;
}

void ServiceListBox::SetItemIndex(int i) {
  if (i >= 0 && i < count()) {
    setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
  } else {
    // An index outside the list clears the selection. Saved indexes rely on this when a list has
    // become shorter.
    clearSelection();
    setCurrentRow(-1);
  }
}

// ---------------------------------------------------------------- TDravel: layout

TDravel::TDravel(QWidget* parent) : QMainWindow(parent) {
  catalogue::g_mainWindow = this;
  setObjectName(u"Dravel"_s);
  setFont(platform::UiFont(9));
  resize(503, 371);
  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  BuildToolBar();
  BuildLists();
  BuildStatusBar();
  v->addWidget(ToolBarPanel);
  v->addWidget(ListPanel, 1);
  v->addWidget(StatusPanel);
  setCentralWidget(central);
  BuildMenus();
  RegisterLock();
  ConnectPilotCommands();
  for (auto& connect : catalogue::Extensions().connectCommands) connect(*this);
  platform::Guarded([this] { FormCreate(); });
}

TDravel::~TDravel() {
  // The registered callbacks hold plain pointers to the window's buttons and actions, so they must
  // go before Qt destroys those children.
  engine::UnregisterLockedCommands(this);
  // The pointer is left alone if a later window has already replaced it.
  if (catalogue::g_mainWindow == this) catalogue::g_mainWindow = nullptr;
}

void TDravel::BuildToolBar() {
  ToolBarPanel = new QFrame(this);
  ToolBarPanel->setObjectName(u"ToolBarPanel"_s);
  static_cast<QFrame*>(ToolBarPanel)->setFrameShape(QFrame::StyledPanel);
  ToolBarPanel->setFixedHeight(kToolBarHeight);
  auto* h = new QHBoxLayout(ToolBarPanel);
  h->setContentsMargins(2, 1, 2, 1);
  h->setSpacing(1);
  using resources::ToolGlyph;
  auto button = [this](QWidget* parent, const char* name, const QString& hint, std::optional<ToolGlyph> glyph) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(hint);
    b->setToolTip(hint);
    if (glyph) {
      b->setIcon(resources::ToolIcon(*glyph));
      b->setIconSize(QSize(20, 20));
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    b->setAutoRaise(true);
    // Clicking a button leaves the keyboard focus in the list, where the keys are handled.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(kToolBarHeight - 4);
    // Buttons, like the menu entries below, start disabled; ConnectCommand switches them on once
    // they have a handler.
    b->setEnabled(false);
    return b;
  };
  ReadSpeedButton = button(ToolBarPanel, "ReadSpeedButton", u"読む"_s, ToolGlyph::Read);
  PropertyButton = button(ToolBarPanel, "PropertyButton", u"ﾌﾟﾛﾊﾟﾃｨ"_s, ToolGlyph::Property);
  AddSpeedButton = button(ToolBarPanel, "AddSpeedButton", u"追加"_s, ToolGlyph::Add);
  DelSpeedButton = button(ToolBarPanel, "DelSpeedButton", u"削除"_s, ToolGlyph::Delete);
  UpSpeedButton = button(ToolBarPanel, "UpSpeedButton", u"一つ上へ"_s, ToolGlyph::Up);
  DownSpeedButton = button(ToolBarPanel, "DownSpeedButton", u"一つ下へ"_s, ToolGlyph::Down);
  RoundSpeedButton = button(ToolBarPanel, "RoundSpeedButton", u"巡回一覧"_s, ToolGlyph::RoundList);
  PilotSpeedButton = button(ToolBarPanel, "PilotSpeedButton", u"オートパイロット一覧"_s, ToolGlyph::PilotList);
  Pilot1Button = button(ToolBarPanel, "Pilot1Button", QString(), std::nullopt);
  Pilot2Button = button(ToolBarPanel, "Pilot2Button", QString(), std::nullopt);
  Pilot3Button = button(ToolBarPanel, "Pilot3Button", QString(), std::nullopt);
  for (QToolButton* b : {ReadSpeedButton, PropertyButton, AddSpeedButton, DelSpeedButton, UpSpeedButton,
                         DownSpeedButton, RoundSpeedButton, PilotSpeedButton, Pilot1Button, Pilot2Button,
                         Pilot3Button})
    h->addWidget(b);
  // Hidden until the auto-pilot menu gives them a name.
  Pilot1Button->hide();
  Pilot2Button->hide();
  Pilot3Button->hide();
  ToolPanel2 = new QWidget(ToolBarPanel);
  ToolPanel2->setObjectName(u"ToolPanel2"_s);
  auto* h2 = new QHBoxLayout(ToolPanel2);
  h2->setContentsMargins(4, 0, 0, 0);
  h2->setSpacing(1);
  PadMakeSpeedButton = button(ToolPanel2, "PadMakeSpeedButton", u"PADフォーマット作成"_s, ToolGlyph::PadMake);
  PADSpeedButton = button(ToolPanel2, "PADSpeedButton", u"PAD編集"_s, ToolGlyph::PadEdit);
  PadCheckButton = button(ToolPanel2, "PadCheckButton", u"PAD解析"_s, ToolGlyph::PadCheck);
  ExplorerButton = button(ToolPanel2, "ExplorerButton", u"ﾗｲﾌﾞﾗﾘｴｸｽﾌﾟﾛｰﾗｰ"_s, ToolGlyph::Explorer);
  for (QToolButton* b : {PadMakeSpeedButton, PADSpeedButton, PadCheckButton, ExplorerButton}) h2->addWidget(b);
  ExplorerButton->hide();
  h->addWidget(ToolPanel2);
  h->addStretch(1);
  ReadSpeedButton->setProperty(kTag, 0);
  ConnectCommand(ReadSpeedButton, [this](QObject* s) { ReadButtonClick(s); });
}

void TDravel::BuildLists() {
  ListPanel = new QWidget(this);
  ListPanel->setObjectName(u"ListPanel"_s);
  auto* v = new QVBoxLayout(ListPanel);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  Notebook1 = new QStackedWidget(ListPanel);
  Notebook1->setObjectName(u"Notebook1"_s);
  TabSet1 = new QTabBar(ListPanel);
  TabSet1->setObjectName(u"TabSet1"_s);
  TabSet1->setShape(QTabBar::RoundedSouth);
  TabSet1->setFixedHeight(21);
  TabSet1->setDrawBase(false);
  TabSet1->setExpanding(false);
  TabSet1->setFocusPolicy(Qt::NoFocus);
  // The page shown stands out: a white, bold tab joined to the list above it.
  TabSet1->setStyleSheet(
      u"QTabBar::tab { background: #d4d0c8; border: 1px solid #808080; border-top: none;"
      u" padding: 1px 10px; margin-top: 2px; }"
      u"QTabBar::tab:selected { background: white; font-weight: bold; margin-top: 0px; border-color: #404040; }"_s);
  const char* names[4] = {"GeneralList", "ForumList", "HPList", "PatioList"};
  const QString pages[4] = {u"General"_s, u"Forum"_s, u"HP"_s, u"PATIO"_s};
  for (int i = 0; i < 4; ++i) {
    auto* page = new QWidget(Notebook1);
    page->setObjectName(pages[i]);
    auto* pv = new QVBoxLayout(page);
    pv->setContentsMargins(0, 0, 0, 0);
    auto* list = new ServiceListBox(page);
    list->setObjectName(QString::fromLatin1(names[i]));
    list->setAccessibleName(pages[i]);  // its tab's caption
    // Tag 1: the rows open a browser window instead of a log.
    list->setProperty(kTag, i == catalogue::kForumPage || i == catalogue::kPatioPage ? 1 : 0);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    pv->addWidget(list);
    Notebook1->addWidget(page);
    lists_[i] = list;
  }
  GeneralList = lists_[0];
  ForumList = lists_[1];
  HPList = lists_[2];
  PatioList = lists_[3];
  v->addWidget(Notebook1, 1);
  auto* tabRow = new QHBoxLayout;
  tabRow->setContentsMargins(0, 0, 0, 0);
  tabRow->addWidget(TabSet1);
  tabRow->addStretch(1);
  v->addLayout(tabRow);
  connect(TabSet1, &QTabBar::currentChanged, this, [this](int) { TabSet1Click(); });
}

void TDravel::BuildStatusBar() {
  StatusPanel = new QWidget(this);
  StatusPanel->setObjectName(u"StatusPanel"_s);
  StatusPanel->setFixedHeight(20);
  auto* h = new QHBoxLayout(StatusPanel);
  h->setContentsMargins(1, 1, 1, 1);
  h->setSpacing(2);
  // A width of 0 sets no fixed size; the right panel then takes the remaining space through its
  // stretch factor.
  auto panel = [this](int width) {
    auto* f = new QFrame(StatusPanel);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    if (width > 0) f->setFixedWidth(width);
    auto* l = new QHBoxLayout(f);
    l->setContentsMargins(3, 0, 3, 0);
    auto* label = new QLabel(f);
    l->addWidget(label);
    return std::make_pair(f, label);
  };
  auto [left, phone] = panel(113);
  auto [right, term] = panel(0);
  PhoneStatusLabel = phone;
  PhoneStatusLabel->setObjectName(u"PhoneStatusLabel"_s);
  TermStatusLabel = term;
  TermStatusLabel->setObjectName(u"TermStatusLabel"_s);
  h->addWidget(left);
  h->addWidget(right, 1);
}

void TDravel::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(u"MainMenu1"_s);
  auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    a->setEnabled(false);
    return a;
  };
  FileMenu = bar->addMenu(u"ファイル(&F)"_s);
  KX1 = item(FileMenu, "KX1", u"終了(&X)"_s);

  EditMenu = bar->addMenu(u"編集(&E)"_s);
  MakePADMenuItem = item(EditMenu, "MakePADMenuItem", u"PAD作成(&S)"_s, QKeySequence(u"Ctrl+M"_s));
  EditPADMenuItem = item(EditMenu, "EditPADMenuItem", u"PAD編集(&P)"_s, QKeySequence(u"Ctrl+E"_s));
  PADAnalMenuItem = item(EditMenu, "PADAnalMenuItem", u"PAD解析(&K)"_s, QKeySequence(u"Ctrl+K"_s));
  EditMenu->addSeparator();
  KA3 = item(EditMenu, "KA3", u"サービスの追加(&A)"_s, QKeySequence(u"Ctrl+O"_s));
  KD2 = item(EditMenu, "KD2", u"サービスの削除(&D)"_s);
  KP3 = item(EditMenu, "KP3", u"選択したサービスのプロパティ(&P)"_s, QKeySequence(u"Ctrl+P"_s));
  EditMenu->addSeparator();
  UpMenuItem = item(EditMenu, "UpMenuItem", u"サービスを一つ上へ(&U)"_s, QKeySequence(u"Ctrl+U"_s));
  DownMenuItem = item(EditMenu, "DownMenuItem", u"サービスを一つ下へ(&D)"_s, QKeySequence(u"Ctrl+D"_s));

  RoundMenu = bar->addMenu(u"巡回(&R)"_s);
  // All ten entries are made in advance, hidden and without a caption, so RegisterLock can
  // register them once and the pilot menu only has to fill them. Their object names put the number
  // before a final 1: entry 3 is AutoPilot31.
  for (int i = 0; i < 10; ++i) {
    std::string name = "AutoPilot" + std::to_string(i) + "1";
    AutoPilotMenuItems[i] = item(RoundMenu, name.c_str(), QString());
    AutoPilotMenuItems[i]->setVisible(false);
  }
  N5 = RoundMenu->addSeparator();
  N5->setObjectName(u"N5"_s);
  N5->setVisible(false);
  KL1 = item(RoundMenu, "KL1", u"オートパイロット一覧(&A)"_s, QKeySequence(u"Ctrl+N"_s));
  KR4 = item(RoundMenu, "KR4", u"巡回一覧(&R)"_s, QKeySequence(u"Ctrl+R"_s));
  RoundMenu->addSeparator();
  MyForumMenuItem = item(RoundMenu, "MyForumMenuItem", u"MY FORUM取得予約(&M)"_s);
  GetClipSetMenuItem = item(RoundMenu, "GetClipSetMenuItem", u"ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得予約(&C)"_s);
  K6 = item(RoundMenu, "K6", u"ﾌﾟﾛﾌｨｰﾙｱｯﾌﾟﾛｰﾄﾞ予約"_s);

  ViewMenu = bar->addMenu(u"表示(&D)"_s);
  ReadMenuItem = item(ViewMenu, "ReadMenuItem", u"読む(&R)"_s);
  KA1 = item(ViewMenu, "KA1", u"アドレス帳(&A)"_s, QKeySequence(u"Ctrl+A"_s));
  ExplorerMenu = item(ViewMenu, "ExplorerMenu", u"ﾗｲﾌﾞﾗﾘ ｴｸｽﾌﾟﾛｰﾗｰ(&E)"_s, QKeySequence(u"Ctrl+L"_s));
  // Stays hidden until FormCreate has read LIBEXPL; the matching tool button is treated the same
  // way.
  ExplorerMenu->setVisible(false);

  SettingMenu = bar->addMenu(u"設定(&S)"_s);
  KE1 = item(SettingMenu, "KE1", u"環境設定(&E)"_s);
  SettingMenu->addSeparator();
  Signiture1MenuItem = item(SettingMenu, "Signiture1MenuItem", u"署名1の編集(&1)"_s);
  Signiture2MenuItem = item(SettingMenu, "Signiture2MenuItem", u"署名2の編集(&2)"_s);
  Signiture3MenuItem = item(SettingMenu, "Signiture3MenuItem", u"署名3の編集(&3)"_s);
  K5 = item(SettingMenu, "K5", u"ﾌﾟﾛﾌｨｰﾙの編集"_s);

  HelpMenu = bar->addMenu(u"ヘルプ(&H)"_s);
  KC1 = item(HelpMenu, "KC1", u"目次(&C)"_s);
  HelpMenu->addSeparator();
  MakeMailMenuItem = item(HelpMenu, "MakeMailMenuItem", u"作者にメールを書く(&M)"_s);
  MakeFWM10MenuItem = item(HelpMenu, "MakeFWM10MenuItem", u"FWINCOM MES10に書き込みをする(&F)"_s);
  HelpMenu->addSeparator();
  K2 = item(HelpMenu, "K2", u"バージョン情報(&A)"_s);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(u"PopupMenu1"_s);
  PopupReadMenuItem = item(PopupMenu1, "PopupReadMenuItem", u"読む"_s);
  LogEditMenuItem = item(PopupMenu1, "LogEditMenuItem", u"ログをエディタで編集"_s);
  // ReadButtonClick serves this entry and the read commands alike. The tag reaches the log plan
  // through the sender and tells the two apart: 1 here, 0 for reading.
  LogEditMenuItem->setProperty(kTag, 1);
  PopupMenu1->addSeparator();
  KD4 = item(PopupMenu1, "KD4", u"選択したサービスを削除"_s);
  KP2 = item(PopupMenu1, "KP2", u"プロパティ"_s);
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(u"PopupMenu2"_s);
  PopupAddMenuItem = item(PopupMenu2, "PopupAddMenuItem", u"サービスを追加"_s);

  ConnectCommand(KX1, [this](QObject*) { KX1Click(); });
  ConnectCommand(KC1, [this](QObject*) { KC1Click(); });
  for (QAction* a : {ReadMenuItem, PopupReadMenuItem, LogEditMenuItem})
    ConnectCommand(a, [this](QObject* s) { ReadButtonClick(s); });
}

void TDravel::RegisterLock() {
  std::vector<QObject*> commands = {KE1, KA3, PopupAddMenuItem, KD2, KD4, KP3, KP2, KR4, K6, PADAnalMenuItem};
  for (QAction* a : AutoPilotMenuItems) commands.push_back(a);
  for (QObject* o : std::initializer_list<QObject*>{MyForumMenuItem, GetClipSetMenuItem, MakePADMenuItem,
                                                    EditPADMenuItem, MakeMailMenuItem, MakeFWM10MenuItem,
                                                    AddSpeedButton, DelSpeedButton, PadMakeSpeedButton,
                                                    PADSpeedButton, RoundSpeedButton, PropertyButton, Pilot1Button,
                                                    Pilot2Button, Pilot3Button, PadCheckButton})
    commands.push_back(o);
  for (QObject* o : commands) {
    o->setProperty(kLocked, true);
    engine::RegisterLockedCommand(this, platform::FromQString(o->objectName()),
                                  [o](bool enabled) { SetCommandEnabled(o, enabled); });
  }
}

bool TDravel::IsConnected(const QObject* command) { return command && command->property(kConnected).toBool(); }

void TDravel::ConnectCommand(QAction* action, std::function<void(QObject*)> handler) {
  action->setProperty(kConnected, true);
  platform::ConnectGuarded(action, &QAction::triggered, this, [action, handler] { handler(action); });
  SetCommandEnabled(action, !(action->property(kLocked).toBool() && engine::SessionActive()));
}

void TDravel::ConnectCommand(QAbstractButton* button, std::function<void(QObject*)> handler) {
  button->setProperty(kConnected, true);
  platform::ConnectGuarded(button, &QAbstractButton::clicked, this, [button, handler] { handler(button); });
  SetCommandEnabled(button, !(button->property(kLocked).toBool() && engine::SessionActive()));
}

// ---------------------------------------------------------------- TDravel: start-up and end

void TDravel::FormCreate() {
  {
    platform::ProfileFile ini = platform::OpenSettings();
    catalogue::StartRecord r = catalogue::RecordStart(ini);
    catalogue::FirstRun() = r.firstRun;
    catalogue::VersionChanged() = r.versionChanged;
  }
  const bool opening = platform::OpenSettings().ReadString(platform::kMarvoliSection, "Opening", "yes") == "yes";
  TOpeningForm* splash = nullptr;
  if (opening) {
    splash = new TOpeningForm;
    splash->ShowNow();
  }
  try {
    while (TabSet1->count() > 0) TabSet1->removeTab(0);
    for (int i = 0; i < Notebook1->count(); ++i) TabSet1->addTab(Notebook1->widget(i)->objectName());
    Notebook1->setCurrentIndex(0);
    TabSet1->setCurrentIndex(0);
    setWindowTitle(u"Marvoli!! for Windows"_s);
    resources::Marks().Make(platform::WindowColor());
    platform::ProfileFile ini = platform::OpenSettings();
    int columns = static_cast<int>(ini.ReadInteger(platform::kMarvoliSection, "MainCol", 1));
    for (ServiceListBox* l : lists_) l->SetColumns(columns);
    ToolBarPanel->setVisible(ini.ReadString(platform::kMarvoliSection, "ToolBar", "yes") == "yes");
    StatusPanel->setVisible(ini.ReadString(platform::kMarvoliSection, "StatusPanel", "yes") == "yes");
    LoadServiceLists();
    BuildPilotMenu();
    PhoneStatusLabel->setText(u"アイドル中"_s);
    TermStatusLabel->setText(QString());
    if (opening) TOpeningForm::Wait();
    bool explorer = platform::OpenSettings().ReadBool(platform::kMarvoliSection, "LIBEXPL", false);
    ExplorerButton->setVisible(explorer);
    ExplorerMenu->setVisible(explorer);
    RestoreMainBounds();
    if (catalogue::FirstRun()) {
      QSize s = ScreenSize();
      catalogue::Bounds b = catalogue::FirstRunBounds(s.width(), s.height());
      resize(b.width, b.height);
      move(b.left, b.top);
    }
  } catch (...) {
    delete splash;
    throw;
  }
  delete splash;
}

void TDravel::RestoreMainBounds() {
  QSize s = ScreenSize();
  catalogue::Bounds b = catalogue::ReadMainBounds(platform::OpenSettings(), s.width(), s.height());
  move(b.left, b.top);
  resize(b.width, b.height);
}

void TDravel::SaveMainBounds() {
  platform::ProfileFile ini = platform::OpenSettings();
  // A maximised or minimised window stores its normal bounds, or the next start would open at the
  // wrong size. In the other case pos() includes the frame and size() does not, which is what move
  // and resize take when the bounds are restored.
  QRect g = isMaximized() || isMinimized() ? normalGeometry() : QRect(pos(), size());
  // The fields are in the order top, left, height, width, unlike QRect.
  catalogue::WriteMainBounds(ini, catalogue::Bounds{g.top(), g.left(), g.height(), g.width()});
}

void TDravel::FormActivate() {
  if (catalogue::FirstActivation()) {
    catalogue::FirstActivation() = false;
    ApplyMainListLook();
    catalogue::CommandLineStart start =
        catalogue::ReadCommandLine(platform::OpenSettings(), catalogue::CommandLine());
    if (start.accepted) {
      auto& ext = catalogue::Extensions();
      bool started = ext.sessionWindows &&
                     engine::StartAutoPilot(start.name, start.pad, start.autoLogoff, ext.sessionWindows());
      // Only a session that did start may close the program at its end.
      engine::QuitAfterSession() = start.quit && started;
    }
    if (catalogue::FirstRun()) {
      // With no member registered the chooser could only be cancelled: the
      // first-use help says how to register one.
      const bool members = !engine::ReadList(platform::OpenSettings(), "IDList", "Name").empty();
      if (members && catalogue::Extensions().reserveMyForum) catalogue::Extensions().reserveMyForum(*this);
      platform::ShowHelp("FirstUse");
    } else if (catalogue::VersionChanged()) {
      platform::ShowHelp("UserNews");
    }
  }
  // Rows whose mark changed while another window had the focus.
  GeneralList->hide();
  GeneralList->show();
}

void TDravel::FormHide() {
  // The window can be closed more than once, for example by the user and again at a session's end;
  // the marks are freed and the bounds saved just the first time.
  if (hidden_) return;
  hidden_ = true;
  resources::Marks().Free();
  SaveMainBounds();
}

void TDravel::KX1Click() { close(); }

void TDravel::KC1Click() { platform::ShowHelp("Contents"); }

void TDravel::WMSysCommand(unsigned command) {
  // Only the plain minimise command makes the main window itself an icon.
  if (command == 0xF020u) setWindowState(windowState() | Qt::WindowMinimized);
}

bool TDravel::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    // Runs at each activation; FormActivate itself limits the start-up part to the first one.
    platform::Guarded([this] { FormActivate(); });
  } else if (e->type() == QEvent::Show && catalogue::FirstActivation()) {
    // A window manager may not give a new window the focus (focus-stealing
    // prevention, a start without a desktop): the first activation then runs
    // once the window is shown.
    QTimer::singleShot(0, this, [this] {
      // Tested again because a normal activation may have arrived between the show event and this
      // call and done the work already.
      if (catalogue::FirstActivation()) platform::Guarded([this] { FormActivate(); });
    });
  }
  return QMainWindow::event(e);
}

void TDravel::closeEvent(QCloseEvent* e) {
  platform::Guarded([this] { FormHide(); });
  // The window closes even if saving its bounds has failed.
  e->accept();
}

// ---------------------------------------------------------------- TDravel: pages and keys

int TDravel::PageShown() const { return Notebook1->currentIndex(); }

void TDravel::TabSet1Click() { Notebook1->setCurrentIndex(TabSet1->currentIndex()); }

bool TDravel::ListKeyDown(QObject* sender, int key) {
  int page = PageShown();
  // A key may have reached the window instead of a list, so the list on the shown page takes the
  // focus first.
  lists_[page]->setFocus();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      switch (page) {
        case catalogue::kGeneralPage: GeneralListDblClick(sender); break;
        case catalogue::kForumPage: ForumListDblClick(sender); break;
        case catalogue::kHPPage: HPListDblClick(sender); break;
        case catalogue::kPatioPage: PatioListDblClick(sender); break;
      }
      return true;
    case Qt::Key_Right:
      // At the last page the key is still reported as used, so the list does not act on it. From
      // page 1 it leads to page 2, and the focus moves along with it.
      if (page < 3) {
        // Changing the tab afterwards calls TabSet1Click, which sets the same page again and so
        // changes nothing.
        Notebook1->setCurrentIndex(page + 1);
        TabSet1->setCurrentIndex(page + 1);
        lists_[page + 1]->setFocus();
      }
      return true;
    case Qt::Key_Left:
      if (page > 0) {
        Notebook1->setCurrentIndex(page - 1);
        TabSet1->setCurrentIndex(page - 1);
        lists_[page - 1]->setFocus();
      }
      return true;
    case Qt::Key_Delete:
      // On the PATIO page the key is taken but deletes nothing.
      if (page < 3) DeleteButtonClick(sender);
      return true;
    default:
      return false;
  }
}

void TDravel::keyPressEvent(QKeyEvent* e) {
  bool own = false;
  // Handles keys that no list has consumed; own stays false for other keys, which then go on to
  // Qt.
  platform::Guarded([&] { own = ListKeyDown(this, e->key()); });
  if (!own) QMainWindow::keyPressEvent(e);
}

bool TDravel::eventFilter(QObject* watched, QEvent* e) {
  for (ServiceListBox* list : lists_) {
    if (!list) continue;  // still being built
    if (watched == list && e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Combinations with Ctrl or Alt are left to Qt, so Ctrl+Right does not turn the page.
      if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
      bool own = false;
      platform::Guarded([&] { own = ListKeyDown(list, k->key()); });
      return own;
    }
    if (watched == list->viewport()) {
      if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
          platform::Guarded([&] { NIFObjListMouseDown(list, m->button(), m->position().toPoint()); });
          // The press stops here, so the selection is set by NIFObjListMouseDown alone and the
          // list does not change it again.
          return true;
        }
      } else if (e->type() == QEvent::MouseButtonDblClick) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) {
          // The first click has already chosen the row; a double click on empty space keeps it.
          platform::Guarded([&] { ListDblClick(list); });
          return true;
        }
      }
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

void TDravel::ListDblClick(ServiceListBox* list) {
  if (list == GeneralList) GeneralListDblClick(list);
  else if (list == ForumList) ForumListDblClick(list);
  else if (list == HPList) HPListDblClick(list);
  else PatioListDblClick(list);
}

// ---------------------------------------------------------------- TDravel: the lists

void TDravel::LoadServiceLists() {
  const catalogue::ServiceLists& rows = listsRead_.Read(platform::OpenSettings());
  for (int p = 0; p < catalogue::kPageCount; ++p) lists_[p]->AppendRows(rows[p]);
  for (int p = 0; p < catalogue::kPageCount; ++p) lists_[p]->SetItemIndex(catalogue::SavedListIndexes()[p]);
}

namespace {
bool SameNames(const std::vector<catalogue::ServiceRow>& a, const std::vector<catalogue::ServiceRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const catalogue::ServiceRow& x, const catalogue::ServiceRow& y) { return x.name == y.name; });
}
}  // namespace

void TDravel::ReloadServiceLists() {
  for (int p = 0; p < catalogue::kPageCount; ++p) catalogue::SavedListIndexes()[p] = lists_[p]->ItemIndex();
  const catalogue::ServiceLists& rows = listsRead_.Read(platform::OpenSettings());
  for (int p = 0; p < catalogue::kPageCount; ++p) {
    ServiceListBox* l = lists_[p];
    const int index = catalogue::SavedListIndexes()[p];
    // A session reloads after every read notice, when at most a few marks
    // changed: the same names in the same order keep their rows and only the
    // marks that differ are set and repainted.
    const std::vector<catalogue::ServiceRow>* shown = l->Shown();
    if (shown && SameNames(*shown, rows[p])) {
      for (int i = 0; i < static_cast<int>(rows[p].size()); ++i) {
        const bool read = rows[p][i].read;
        if ((*shown)[i].read == read) continue;
        l->SetRowMark(i, read ? StateMarks::Read : StateMarks::Unread);
        l->update(l->model()->index(i, 0));
      }
      // As a refill ends: scrolled back to the start, then the current row set
      // anew, which the view brings into sight.
      l->verticalScrollBar()->setValue(0);
      l->horizontalScrollBar()->setValue(0);
      l->setCurrentIndex(QModelIndex());
      l->SetItemIndex(index);
      continue;
    }
    l->clear();
    l->AppendRows(rows[p]);
    l->SetItemIndex(index);
  }
}

void TDravel::ApplyMainListLook() {
  platform::ProfileFile ini = platform::OpenSettings();
  // In this order, so a bad value leaves the looks before it applied.
  using catalogue::DisplayValue;
  QColor background = platform::PlatformColor(catalogue::ReadDisplayValue(ini, 0, DisplayValue::Background));
  for (ServiceListBox* l : lists_) l->SetBackground(background);
  int size = static_cast<int>(catalogue::ReadDisplayValue(ini, 0, DisplayValue::FontSize));
  for (ServiceListBox* l : lists_) {
    l->setFont(platform::UiFont(size));
    l->SetRowHeight(size + 7);
  }
  QColor fontColor = platform::PlatformColor(catalogue::ReadDisplayValue(ini, 0, DisplayValue::FontColor));
  for (ServiceListBox* l : lists_) l->SetFontColor(fontColor);
}

void TDravel::NIFObjListMouseDown(ServiceListBox* sender, Qt::MouseButton button, const QPoint& pos) {
  if (button != Qt::RightButton) return;
  QListWidgetItem* it = sender->itemAt(pos);
  // The menu position is built from the window frame, the tool bar height and fixed offsets. With
  // the frame at (100, 100), a click at (20, 30) opens the menu at (130, 212).
  QPoint at(frameGeometry().left() + pos.x() + 10, frameGeometry().top() + kToolBarHeight + pos.y() + 50);
  if (it) {
    // The row is selected before the menu opens, because the menu's commands act on the selected
    // row.
    sender->SetItemIndex(sender->row(it));
    // Lists tagged 1 open a browser window instead of a log, so there is no log to edit.
    LogEditMenuItem->setVisible(TagOf(sender) != 1);
    PopupMenu1->popup(at);
  } else {
    // A click on empty space drops the selection and offers the menu for adding a service.
    sender->SetItemIndex(-1);
    PopupMenu2->popup(at);
  }
}

void TDravel::ReadButtonClick(QObject* sender) {
  // The page shown decides which list is meant, and the sender is passed on because its tag may
  // ask for the editor.
  switch (PageShown()) {
    case catalogue::kGeneralPage: GeneralListDblClick(sender); break;
    case catalogue::kForumPage: ForumListDblClick(sender); break;
    case catalogue::kHPPage: HPListDblClick(sender); break;
    case catalogue::kPatioPage: PatioListDblClick(sender); break;
  }
}

void TDravel::MarkSelectedRead(ServiceListBox* list, const std::string& name) {
  // The row and the settings file are both updated; with the row alone, the next
  // ReloadServiceLists would bring back the stored mark. Callers take the name from the same
  // selected row.
  list->SetRowMark(list->ItemIndex(), StateMarks::Read);
  // Nothing else repaints the HP list when the window comes back to the front.
  list->viewport()->update();
  platform::ProfileFile ini = platform::OpenSettings();
  catalogue::MarkServiceRead(ini, name);
}

void TDravel::GeneralListDblClick(QObject* sender) {
  int i = GeneralList->ItemIndex();
  if (i < 0) return;
  std::string name = GeneralList->RowName(i);
  catalogue::OpenLogPlan plan = catalogue::PlanGeneralLog(platform::OpenSettings(), name, TagOf(sender));
  if (plan.action == catalogue::OpenLogPlan::WarnNoEditor) {
    platform::Warn(catalogue::NoEditorWarning());
    return;
  }
  // A plan that is neither a warning nor a run ends quietly, and the row keeps its mark.
  if (plan.action != catalogue::OpenLogPlan::Run) return;
  platform::RunProgram(plan.program, {plan.log}, "", platform::ShowCommand::Normal);
  MarkSelectedRead(GeneralList, name);
}

void TDravel::HPListDblClick(QObject* sender) {
  int i = HPList->ItemIndex();
  if (i < 0) return;
  std::string name = HPList->RowName(i);
  // The result of the start is compared with 32 as for the Windows ShellExecute call, where values
  // above 32 mean success.
  catalogue::OpenLogPlan plan = catalogue::PlanHPLog(platform::OpenSettings(), name, TagOf(sender));
  // A row is read only when its log was really opened.
  if (platform::RunProgram(plan.program, {plan.log}, "", platform::ShowCommand::Normal) > 32)
    MarkSelectedRead(HPList, name);
}

void TDravel::ForumListDblClick(QObject* sender) {
  // The hook may be unset, and calling an empty std::function throws; the double click then does
  // nothing.
  if (catalogue::Extensions().forumListDblClick) catalogue::Extensions().forumListDblClick(*this, sender);
}

void TDravel::PatioListDblClick(QObject* sender) {
  if (catalogue::Extensions().patioListDblClick) catalogue::Extensions().patioListDblClick(*this, sender);
}

void TDravel::DeleteButtonClick(QObject* sender) {
  if (catalogue::Extensions().deleteButtonClick) catalogue::Extensions().deleteButtonClick(*this, sender);
}

// ---------------------------------------------------------------- TDravel: what a session changes

void TDravel::SetPhoneStatus(const std::string& text, engine::LabelColour colour) {
  PhoneStatusLabel->setText(platform::ToQString(text));
  // Keep changes the text and leaves the label's present colour, whether red or black.
  if (colour == engine::LabelColour::Keep) return;
  QPalette pal = PhoneStatusLabel->palette();
  pal.setColor(QPalette::WindowText, colour == engine::LabelColour::Red ? QColor(255, 0, 0) : QColor(0, 0, 0));
  PhoneStatusLabel->setPalette(pal);
}

void TDravel::SetTermStatus(const std::string& text) { TermStatusLabel->setText(platform::ToQString(text)); }

namespace {
int PageOfList(engine::ServiceList list) {
  switch (list) {
    case engine::ServiceList::General: return catalogue::kGeneralPage;
    case engine::ServiceList::Forum: return catalogue::kForumPage;
    case engine::ServiceList::HP: return catalogue::kHPPage;
  }
  // Reached only for a value outside the three cases, which is then treated as the General list.
  return catalogue::kGeneralPage;
}
}  // namespace

std::vector<std::string> TDravel::ServiceRows(engine::ServiceList list) const {
  ServiceListBox* l = lists_[PageOfList(list)];
  std::vector<std::string> names;
  // Names come back as raw bytes in row order, so a position in this result is the row number
  // MarkServiceRowUnread takes.
  for (int i = 0; i < l->count(); ++i) names.push_back(l->RowName(i));
  return names;
}

void TDravel::MarkServiceRowUnread(engine::ServiceList list, int row) {
  ServiceListBox* l = lists_[PageOfList(list)];
  if (row < 0 || row >= l->count()) return;
  // Changes just the mark on the screen. The settings file is not written here, and a later reload
  // takes the mark from there.
  l->SetRowMark(row, StateMarks::Unread);
  l->viewport()->update();
}

bool TDravel::ForumListHasSelection() const { return ForumList->ItemIndex() >= 0; }

// Goes through closeEvent like a close by the user, so the bounds are saved.
void TDravel::CloseAfterSession() { close(); }
