#include "browse/forum_browser_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <optional>

#include "browse/list_view_form.h"
#include "browse/pad_make_form.h"
#include "browse/unread_pointer_form.h"
#include "catalogue/access_set_form.h"
#include "catalogue/env_settings.h"
#include "catalogue/main_window_form.h"
#include "catalogue/service_lists.h"
#include "engine/captured_logs.h"
#include "engine/session_lock.h"
#include "engine/window_bounds.h"
#include "platform/colors_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/files.h"
#include "platform/fonts_qt.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "resources/state_marks.h"
#include "resources/tool_icons.h"

using namespace Qt::StringLiterals;
using browse::RowMark;
using resources::StateMarks;

TForumInspectForm* ForumInspectForm = nullptr;

namespace {

// Beside the marked list's own roles.
constexpr int kHintRole = Qt::UserRole + 3;
constexpr int kToolBarHeight = 32;
const char* const kSection = "ForumInspectForm";

StateMarks::Mark ShownMark(RowMark m) {
  switch (m) {
    case RowMark::Read: return StateMarks::Read;
    case RowMark::Unread: return StateMarks::Unread;
    case RowMark::Blank: return StateMarks::Blank;
    case RowMark::None: break;
  }
  return StateMarks::None;
}

bool IsEditCommand(const QObject* sender) { return sender && sender->objectName().contains(u"Edit"_s); }

bool Started(const std::string& program, const std::vector<std::string>& params) {
  return platform::RunProgram(program, params, "", platform::ShowCommand::Normal) > 32;
}

}  // namespace

// ---------------------------------------------------------------- BrowserListBox

BrowserListBox::BrowserListBox(QWidget* parent) : resources::MarkedListBox(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  SetMarkWords(StateMarks::Read, u"既読"_s);
  SetMarkWords(StateMarks::Unread, u"未読"_s);
  SetMarkWords(StateMarks::Blank, u"スケジュールなし"_s);
}

void BrowserListBox::AddRow(const browse::BrowserRow& row) {
  MarkedListBox::AddRow(row.text, ShownMark(row.mark))->setData(kHintRole, row.hint);
}

browse::BrowserRow BrowserListBox::Row(int i) const {
  const QListWidgetItem* it = item(i);
  if (!it) return {};
  return browse::BrowserRow{RowText(i), Mark(i), it->data(kHintRole).toBool()};
}

browse::RowMark BrowserListBox::Mark(int i) const {
  switch (RowMark(i)) {
    case StateMarks::Read: return browse::RowMark::Read;
    case StateMarks::Unread: return browse::RowMark::Unread;
    case StateMarks::Blank: return browse::RowMark::Blank;
    default: return browse::RowMark::None;
  }
}

void BrowserListBox::SetRowMark(int i, browse::RowMark m) {
  MarkedListBox::SetRowMark(i, ShownMark(m));
  viewport()->update();
}

bool BrowserListBox::RowSelected(int i) const { return item(i) && item(i)->isSelected(); }

void BrowserListBox::SetRowSelected(int i, bool on) {
  if (QListWidgetItem* it = item(i)) it->setSelected(on);
}

// ---------------------------------------------------------------- TForumInspectForm: layout

TForumInspectForm::TForumInspectForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  ForumInspectForm = this;
  setObjectName(u"ForumInspectForm"_s);
  setWindowTitle(u"フォーラム観覧"_s);
  setFont(platform::UiFont(9));
  resize(450, 385);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  BuildToolBar();
  v->addWidget(ToolPanel);
  ForumNamePanel = new QLabel(this);
  ForumNamePanel->setObjectName(u"ForumNamePanel"_s);
  ForumNamePanel->setFrameShape(QFrame::Panel);
  ForumNamePanel->setFrameShadow(QFrame::Sunken);
  ForumNamePanel->setAlignment(Qt::AlignCenter);
  ForumNamePanel->setMinimumHeight(22);
  {
    QFont f = ForumNamePanel->font();
    f.setBold(true);
    ForumNamePanel->setFont(f);
  }
  v->addWidget(ForumNamePanel);
  BuildPages();
  v->addWidget(Notebook1, 1);
  v->addWidget(TabSet1);
  BuildPopup();
  RegisterLock();
  PopupAt = [this](const QPoint& at) { PopupMenu1->popup(at); };
  // The program ends without destroying its windows; the bounds are kept then too.
  platform::ConnectGuarded(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TForumInspectForm::FormDestroy);
  platform::Guarded([this] { FormCreate(); });
}

TForumInspectForm::~TForumInspectForm() {
  platform::Guarded([this] { FormDestroy(); });
  engine::UnregisterLockedCommands(this);
  if (ForumInspectForm == this) ForumInspectForm = nullptr;
}

void TForumInspectForm::BuildToolBar() {
  auto* panel = new QFrame(this);
  ToolPanel = panel;
  panel->setObjectName(u"ToolPanel"_s);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFixedHeight(kToolBarHeight);
  auto* h = new QHBoxLayout(panel);
  h->setContentsMargins(2, 1, 2, 1);
  h->setSpacing(1);
  auto button = [panel](const char* name, const QString& hint, const QIcon& icon) {
    auto* b = new QToolButton(panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(hint);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(kToolBarHeight - 4);
    return b;
  };
  using resources::ToolGlyph;
  ReadButton = button("ReadButton", u"読む"_s, resources::ToolIcon(ToolGlyph::Read));
  PropertyButton = button("PropertyButton", u"プロパティ"_s, resources::ToolIcon(ToolGlyph::Property));
  PadMakeSpeedButton = button("PadMakeSpeedButton", u"PADﾌｫｰﾏｯﾄ作成"_s, resources::ToolIcon(ToolGlyph::PadMake));
  EditButton = button("EditButton", u"ログをエディタで編集"_s, resources::ToolIcon(ToolGlyph::PadEdit));
  RCButton = button("RCButton", u"未読ﾎﾟｲﾝﾀ変更予約"_s, style()->standardIcon(QStyle::SP_BrowserReload));
  ExitButton = button("ExitButton", u"閉じる"_s, style()->standardIcon(QStyle::SP_DialogCloseButton));
  for (QToolButton* b : {ReadButton, PropertyButton, PadMakeSpeedButton, EditButton, RCButton}) h->addWidget(b);
  h->addStretch(1);
  h->addWidget(ExitButton);

  const auto clicked = &QToolButton::clicked;
  platform::ConnectGuarded(ReadButton, clicked, this, [this] { ReadButtonClick(ReadButton); });
  platform::ConnectGuarded(EditButton, clicked, this, [this] { ReadButtonClick(EditButton); });
  platform::ConnectGuarded(PropertyButton, clicked, this, &TForumInspectForm::PropertyMenuItemClick);
  platform::ConnectGuarded(PadMakeSpeedButton, clicked, this, &TForumInspectForm::PadMakeSpeedButtonClick);
  platform::ConnectGuarded(RCButton, clicked, this, &TForumInspectForm::RCSetMenuItemClick);
  platform::ConnectGuarded(ExitButton, clicked, this, &TForumInspectForm::ExitButtonClick);
}

void TForumInspectForm::BuildPages() {
  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName(u"Notebook1"_s);
  auto page = [this](const QString& name, QWidget* content) {
    auto* w = new QWidget(Notebook1);
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    content->setParent(w);
    l->addWidget(content);
    Notebook1->addWidget(w);
  };
  TopNewsMemo = new QPlainTextEdit;
  TopNewsMemo->setObjectName(u"TopNewsMemo"_s);
  TopNewsMemo->setAccessibleName(u"トップニュース"_s);
  TopNewsMemo->setReadOnly(true);
  TopNewsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  TopNewsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TopNewsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MesList = new BrowserListBox(this);
  MesList->setAccessibleName(u"会議室"_s);
  MesList->setObjectName(u"MesList"_s);
  LibList = new BrowserListBox(this);
  LibList->setAccessibleName(u"ライブラリ"_s);
  LibList->setObjectName(u"LibList"_s);
  page(u"トップニュース"_s, TopNewsMemo);
  page(u"会議室"_s, MesList);
  page(u"ライブラリ"_s, LibList);
  for (QWidget* w : std::initializer_list<QWidget*>{TopNewsMemo, MesList, LibList}) w->installEventFilter(this);
  for (BrowserListBox* l : {MesList, LibList}) l->viewport()->installEventFilter(this);

  TabSet1 = new QTabBar(this);
  TabSet1->setObjectName(u"TabSet1"_s);
  TabSet1->setShape(QTabBar::RoundedSouth);
  TabSet1->setFocusPolicy(Qt::NoFocus);
  platform::ConnectGuarded(TabSet1, &QTabBar::currentChanged, this, &TForumInspectForm::TabSet1Click);
}

void TForumInspectForm::BuildPopup() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(u"PopupMenu1"_s);
  auto item = [this](QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  ReadMenuItem = item(PopupMenu1, "ReadMenuItem", u"読む"_s);
  PropertyMenuItem = item(PopupMenu1, "PropertyMenuItem", u"プロパティ"_s);
  MakePadMenuItem = item(PopupMenu1, "MakePadMenuItem", u"書き込みPAD作成"_s);
  EditMenuItem = item(PopupMenu1, "EditMenuItem", u"エディタで編集"_s);
  N1 = PopupMenu1->addSeparator();
  N1->setObjectName(u"N1"_s);
  K3 = PopupMenu1->addMenu(u"未読ポインタの変更予約"_s);
  K3->setObjectName(u"K3"_s);
  K3->menuAction()->setObjectName(u"K3"_s);
  const QString counts[7] = {u"未読数  0"_s,        u"         10"_s, u"         20"_s, u"         30"_s,
                             u"         40"_s, u"         50"_s, u"        100"_s};
  for (int i = 0; i < 7; ++i) {
    RCCountMenuItems[i] = K3->addAction(counts[i]);
    RCCountMenuItems[i]->setObjectName(u"RCCountMenuItem"_s + QString::number(i + 1));
  }
  RCSetMenuItem = item(K3, "RCSetMenuItem", u"値を指定する"_s);

  const auto triggered = &QAction::triggered;
  platform::ConnectGuarded(ReadMenuItem, triggered, this, [this] { ReadMenuItemClick(ReadMenuItem); });
  platform::ConnectGuarded(EditMenuItem, triggered, this, [this] { ReadButtonClick(EditMenuItem); });
  platform::ConnectGuarded(PropertyMenuItem, triggered, this, &TForumInspectForm::PropertyMenuItemClick);
  platform::ConnectGuarded(MakePadMenuItem, triggered, this, &TForumInspectForm::PadMakeSpeedButtonClick);
  for (QAction* a : RCCountMenuItems) platform::ConnectGuarded(a, triggered, this, [this, a] { RCMenuClick(a); });
  platform::ConnectGuarded(RCSetMenuItem, triggered, this, &TForumInspectForm::RCSetMenuItemClick);
}

void TForumInspectForm::RegisterLock() {
  for (QObject* o : std::initializer_list<QObject*>{RCButton, EditButton, PadMakeSpeedButton, PropertyButton,
                                                    MakePadMenuItem, EditMenuItem, K3->menuAction(),
                                                    PropertyMenuItem}) {
    engine::RegisterLockedCommand(this, platform::FromQString(o->objectName()),
                                  [this, o](bool enabled) { SetCommandEnabled(o, enabled); });
  }
}

// A command is enabled when the lock allows it and the page shown offers it
// (so the end of a session does not enable the room commands on another page).
void TForumInspectForm::SetCommandEnabled(QObject* o, bool on) {
  bool enabled = on && PageAllows(o);
  if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(enabled);
  else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(enabled);
}

bool TForumInspectForm::PageAllows(const QObject* o) const {
  const int page = PageShown();
  if (o == ReadButton || o == PropertyButton || o == EditButton) return page != TopNewsPage;
  if (o == RCButton || o == PadMakeSpeedButton) return page == MesPage;
  return true;
}

// ---------------------------------------------------------------- TForumInspectForm: life

void TForumInspectForm::FormCreate() {
  const platform::ProfileFile ini = platform::OpenSettings();
  const engine::WindowBounds b = engine::ReadWindowBounds(ini, kSection, {10, 10, 385, 450});
  move(b.left, b.top);
  resize(b.width, b.height);
  ToolPanel->setVisible(ini.ReadBool(kSection, "ToolBar", true));
  Notebook1->setCurrentIndex(MesPage);
  SetBrowseKind(browse::kBrowseForum);
  ApplyPageCommands();
}

void TForumInspectForm::FormDestroy() {
  platform::ProfileFile ini = platform::OpenSettings();
  const QRect g = isMaximized() || isMinimized() ? normalGeometry() : QRect(pos(), size());
  engine::WriteWindowBounds(ini, kSection, {g.top(), g.left(), g.height(), g.width()});
}

void TForumInspectForm::SetBrowseKind(const std::string& kind) {
  const QSignalBlocker block(TabSet1);
  if (kind == browse::kBrowsePatio) {
    setWindowTitle(u"パティオ観覧"_s);
    if (TabSet1->count() == 3) TabSet1->removeTab(2);
  } else {
    setWindowTitle(u"フォーラム観覧"_s);
    while (TabSet1->count() > 0) TabSet1->removeTab(0);
    for (int i = 0; i < Notebook1->count(); ++i) TabSet1->addTab(Notebook1->widget(i)->objectName());
  }
  BrowseKind = kind;
}

int TForumInspectForm::PageShown() const { return Notebook1->currentIndex(); }

void TForumInspectForm::ShowPage(int page) {
  Notebook1->setCurrentIndex(page);
  {
    const QSignalBlocker block(TabSet1);
    TabSet1->setCurrentIndex(page);
  }
  TabSet1Click();
}

void TForumInspectForm::TabSet1Click() {
  Notebook1->setCurrentIndex(TabSet1->currentIndex());
  ApplyPageCommands();
  if (engine::SessionActive()) engine::ApplySessionLock(this);
}

void TForumInspectForm::ApplyPageCommands() {
  const int page = PageShown();
  const bool rooms = page == MesPage;
  K3->menuAction()->setVisible(rooms);
  MakePadMenuItem->setVisible(rooms);
  if (page != TopNewsPage) N1->setVisible(rooms);
  ReadButton->setEnabled(PageAllows(ReadButton));
  // The locked commands follow the page and the lock together.
  engine::ApplySessionLock(this);
}

void TForumInspectForm::Fill(const std::string& service, const std::string& kind) {
  const bool patio = kind == browse::kBrowsePatio;
  SetBrowseKind(kind);
  ShowPage(MesPage);
  MesList->clear();
  if (!patio) LibList->clear();
  serviceName_ = service;
  ForumNamePanel->setText(platform::ToQString(service));
  TopNewsMemo->clear();
  const platform::ProfileFile ini = platform::OpenSettings();
  std::optional<browse::BrowserContent> content = browse::ReadBrowserContent(ini, service, kind);
  if (!content) return;
  QStringList news;
  for (const std::string& l : content->topNews) news << platform::ToQString(l);
  TopNewsMemo->setPlainText(news.join(u'\n'));
  for (const browse::BrowserRow& r : content->rooms) MesList->AddRow(r);
  for (const browse::BrowserRow& r : content->libraries) LibList->AddRow(r);
  ApplyLook();
  if (engine::SessionActive()) engine::LockSessionControls();
  show();
  raise();
  activateWindow();
}

void TForumInspectForm::ApplyLook() {
  const platform::ProfileFile ini = platform::OpenSettings();
  using catalogue::DisplayValue;
  const QColor background = platform::PlatformColor(catalogue::ReadDisplayValue(ini, 1, DisplayValue::Background));
  const QColor fontColor = platform::PlatformColor(catalogue::ReadDisplayValue(ini, 1, DisplayValue::FontColor));
  const int size = static_cast<int>(catalogue::ReadDisplayValue(ini, 1, DisplayValue::FontSize));
  std::vector<BrowserListBox*> lists{MesList};
  if (BrowseKind != browse::kBrowsePatio) lists.push_back(LibList);
  for (BrowserListBox* l : lists) {
    l->SetBackground(background);
    l->SetFontColor(fontColor);
    l->setFont(platform::UiFont(size));
    l->SetRowHeight(size + 7);
  }
  QPalette pal = TopNewsMemo->palette();
  pal.setColor(QPalette::Base, background);
  pal.setColor(QPalette::Text, fontColor);
  TopNewsMemo->setPalette(pal);
  TopNewsMemo->setFont(platform::UiFont(size));
}

void TForumInspectForm::ExitButtonClick() {
  if (closing_) return;
  closing_ = true;
  if (TDravel* main = catalogue::MainWindow()) main->ReloadServiceLists();
  hide();
  engine::UnregisterLockedCommands(this);
  if (ForumInspectForm == this) ForumInspectForm = nullptr;
  deleteLater();
}

void TForumInspectForm::FormClose() {
  browse::ReleaseListViewForm();
  ExitButtonClick();
}

void TForumInspectForm::closeEvent(QCloseEvent* e) {
  platform::Guarded([this] { FormClose(); });
  e->accept();
}

// ---------------------------------------------------------------- TForumInspectForm: rows, keys, mouse

bool TForumInspectForm::ListKeyDown(QObject* sender, int key) {
  const int page = PageShown();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (page == MesPage || page == LibPage) {
        ReadButtonClick(sender);
        return true;
      }
      return false;
    case Qt::Key_Escape:
      ExitButtonClick();
      return true;
    case Qt::Key_Left:
      if (page > 0) ShowPage(page - 1);
      return true;
    case Qt::Key_Right:
      if (page < TabSet1->count() - 1) ShowPage(page + 1);
      return true;
    case Qt::Key_P:
      // The key is no way around the session's lock of the property command.
      if (!engine::SessionActive()) PropertyMenuItemClick();
      return true;
    default:
      return false;
  }
}

void TForumInspectForm::ListMouseDown(BrowserListBox* sender, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                                      const QPoint& pos) {
  if (button != Qt::RightButton) return;
  const QListWidgetItem* it = sender->itemAt(pos);
  if (!it) return;
  const int r = sender->row(it);
  const bool ctrl = mods & Qt::ControlModifier;
  int after = -1;  // the row after the last one deselected
  if (!sender->RowSelected(r) && !ctrl) {
    for (int i : sender->SelectedRows()) {
      sender->SetRowSelected(i, false);
      after = i + 1;
    }
  }
  // With nothing deselected there is no row to extend from: only r changes.
  if ((mods & Qt::ShiftModifier) && after >= 1) {
    const int from = after - 1;
    for (int i = from; i != r; i += from < r ? 1 : -1) sender->SetRowSelected(i, true);
  }
  sender->SetRowSelected(r, ctrl ? !sender->RowSelected(r) : true);
  const int listTop = sender->mapTo(this, QPoint(0, 0)).y() - (ToolPanel->isVisible() ? ToolPanel->height() : 0);
  const QPoint at(frameGeometry().left() + pos.x() + 10,
                  frameGeometry().top() + ToolPanel->height() + listTop + pos.y() + (ToolPanel->isVisible() ? 50 : 20));
  if (PopupAt) PopupAt(at);
}

bool TForumInspectForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && (watched == MesList || watched == LibList || watched == TopNewsMemo)) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    bool own = false;
    platform::Guarded([&] { own = ListKeyDown(watched, k->key()); });
    return own;
  }
  for (BrowserListBox* list : {MesList, LibList}) {
    if (watched != list->viewport()) continue;
    if (e->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::RightButton) {
        platform::Guarded([&] { ListMouseDown(list, m->button(), m->modifiers(), m->position().toPoint()); });
        return true;
      }
    } else if (e->type() == QEvent::MouseButtonDblClick) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton) {
        platform::Guarded([&] {
          if (list == MesList) MesListDblClick(list);
          else LibListDblClick(list);
        });
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}

void TForumInspectForm::MarkRowUnread(engine::BrowserList list, int row) {
  BrowserListBox* l = list == engine::BrowserList::Mes ? MesList : LibList;
  if (row < 0 || row >= l->count() || l->Row(row).hint) return;
  l->SetRowMark(row, RowMark::Unread);
}

// ---------------------------------------------------------------- TForumInspectForm: room and library commands

void TForumInspectForm::MesListDblClick(QObject* sender) {
  const std::vector<int> sel = MesList->SelectedRows();
  if (sel.size() != 1 || MesList->Row(sel[0]).hint) return;
  const int i = sel[0], n = i + 1;
  platform::ProfileFile ini = platform::OpenSettings();
  const std::string log = platform::ResolvePath(engine::MesLogFile(browse::BrowserLogBase(ini, serviceName_, BrowseKind), n));
  if (!platform::FileExists(log)) return;
  const std::string program = browse::RoomProgram(ini, IsEditCommand(sender));
  if (program.empty()) {
    platform::Warn(catalogue::NoEditorWarning());
    return;
  }
  // A room is read only when its log was really opened.
  if (!Started(program, {log})) return;
  MesList->SetRowMark(i, browse::MarkAfterRead(MesList->Mark(i)));
  browse::MarkRoomRead(ini, serviceName_, n);
}

void TForumInspectForm::LibListDblClick(QObject* sender) {
  const std::vector<int> sel = LibList->SelectedRows();
  if (sel.size() != 1 || LibList->Row(sel[0]).hint) return;
  const int i = sel[0], n = i + 1;
  platform::ProfileFile ini = platform::OpenSettings();
  const std::string listing = platform::ResolvePath(engine::LibLogFile(engine::ForumFormLogBase(ini, serviceName_), n));
  if (!platform::FileExists(listing)) return;
  if (IsEditCommand(sender)) {
    const std::string editor = ini.ReadString(platform::kMarvoliSection, "Editor", "");
    if (editor.empty()) {
      platform::Warn(catalogue::NoEditorWarning());
      return;
    }
    if (Started(editor, {listing})) browse::MarkLibraryRead(ini, serviceName_, n);
    return;
  }
  bool opened = false;
  const std::string viewer = ini.ReadString(platform::kMarvoliSection, "LIBViewer", "");
  switch (browse::LibraryOpenerOf(ini)) {
    case browse::LibraryOpener::Viewer:
      // A listing the viewer cannot read raises its error: nothing is marked.
      browse::ShowLibraryListing(listing, serviceName_, n);
      opened = true;
      break;
    case browse::LibraryOpener::Explorer: {
      const std::string opt = browse::LibExplorerOptFile(ini);
      const std::vector<std::string> lines =
          browse::LibExplorerOptLines(listing, ini.ReadString(serviceName_, "Id", ""), LibList->Row(i).text);
      if (opt.empty() || !platform::WriteLines(platform::ResolvePath(opt), lines)) {
        platform::Warn("ライブラリエクスプローラへの受け渡しファイル "_sj + opt + " に書き込めません"_sj);
        return;
      }
      opened = Started(viewer, {});
      break;
    }
    case browse::LibraryOpener::OutsideViewer:
      opened = Started(viewer, {listing});
      break;
    case browse::LibraryOpener::None:
      break;
  }
  if (!opened) return;
  LibList->SetRowMark(i, browse::MarkAfterRead(LibList->Mark(i)));
  browse::MarkLibraryRead(ini, serviceName_, n);
}

void TForumInspectForm::ReadButtonClick(QObject* sender) {
  switch (PageShown()) {
    case MesPage: MesListDblClick(sender); break;
    case LibPage: LibListDblClick(sender); break;
    default: break;
  }
}

void TForumInspectForm::ReadMenuItemClick(QObject* sender) { ReadButtonClick(sender); }

void TForumInspectForm::PropertyMenuItemClick() {
  switch (PageShown()) {
    case MesPage: SetMesAccess(); break;
    case LibPage: SetLibAccess(); break;
    default: break;
  }
}

std::vector<int> TForumInspectForm::SelectedEntries(const BrowserListBox* list) {
  std::vector<int> rows;
  for (int i : list->SelectedRows())
    if (!list->Row(i).hint) rows.push_back(i);
  return rows;
}

void TForumInspectForm::SetMesAccess() {
  const std::vector<int> sel = SelectedEntries(MesList);
  if (sel.empty()) return;
  std::optional<std::string> current;
  if (sel.size() == 1)
    current = platform::OpenSettings().ReadString(serviceName_, "MES" + platform::IntToStr(sel[0] + 1) + "Access", "");
  const std::optional<std::string> schedule = catalogue::EditAccessSchedule(this, current);
  if (!schedule) return;
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update update(ini);
  for (int i : sel) {
    ini.WriteString(serviceName_, "MES" + platform::IntToStr(i + 1) + "Access", *schedule);
    MesList->SetRowMark(i, browse::MarkOf(ini, serviceName_, false, i + 1));
  }
  update.Commit();
}

void TForumInspectForm::SetLibAccess() {
  const std::vector<int> sel = SelectedEntries(LibList);
  if (sel.empty()) return;
  auto key = [](int i, const char* what) { return "LIB" + platform::IntToStr(i + 1) + what; };
  std::optional<catalogue::LibraryAccess> current;
  if (sel.size() == 1) {
    const platform::ProfileFile ini = platform::OpenSettings();
    current = catalogue::LibraryAccess{ini.ReadString(serviceName_, key(sel[0], "Access"), ""),
                                       ini.ReadString(serviceName_, key(sel[0], "AccessDate"), ""),
                                       ini.ReadBool(serviceName_, "Lib" + platform::IntToStr(sel[0] + 1) + "Reload", false)};
  }
  const std::optional<catalogue::LibraryAccess> result = catalogue::EditLibraryAccess(this, current);
  if (!result) return;
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update update(ini);
  for (int i : sel) {
    ini.WriteString(serviceName_, key(i, "Access"), result->schedule);
    if (!result->keepListDate) ini.WriteString(serviceName_, key(i, "AccessDate"), result->listDate);
    LibList->SetRowMark(i, browse::MarkOf(ini, serviceName_, true, i + 1));
    if (!result->keepReload) ini.WriteBool(serviceName_, "Lib" + platform::IntToStr(i + 1) + "Reload", result->reload);
  }
  update.Commit();
}

void TForumInspectForm::PadMakeSpeedButtonClick() {
  const std::vector<int> sel = SelectedEntries(MesList);
  const bool one = sel.size() == 1 && MesList->SelectedRows().size() == 1;
  TPADMakeForm::OpenForRoom(serviceName_, one ? sel[0] : -1);
}

// ---------------------------------------------------------------- unread pointers

bool TForumInspectForm::ReserveUnreadPointer(int k, long long n, browse::UnreadMode mode) {
  const platform::ProfileFile ini = platform::OpenSettings();
  if (!browse::QueueUnreadPointer(ini, serviceName_, BrowseKind, MesList->Row(k - 1).text, k, n, mode)) {
    platform::Warn("発言番号の指定が不適切です"_sj);
    return false;
  }
  return true;
}

void TForumInspectForm::RCMenuClick(QObject* sender) {
  const std::vector<int> sel = MesList->SelectedRows();
  auto* item = qobject_cast<QAction*>(sender);
  if (sel.empty() || !item) return;
  const std::optional<long long> n = browse::UnreadCountOfCaption(platform::FromQString(item->text()));
  if (!n) return;
  for (int r : sel) {
    if (!browse::IsNamedRoom(MesList->Row(r))) {
      platform::Warn("指定した会議室はありません"_sj);
      return;
    }
    ReserveUnreadPointer(r + 1, *n, browse::UnreadMode::LeaveUnread);
  }
}

void TForumInspectForm::RCSetMenuItemClick() {
  TUnRdPtrReserveForm dialog(this);
  if (MesList->SelectedRows().size() > 1) dialog.SayNumCheck->setEnabled(false);
  TUnRdPtrReserveForm::RunDialog(dialog);
}

// ---------------------------------------------------------------- the main window's side

namespace browse {

namespace {

void OpenFromList(TDravel& main, ServiceListBox* list, const std::string& kind) {
  if (!ForumInspectForm) new TForumInspectForm;
  const int i = list->ItemIndex();
  if (i < 0) return;
  ForumInspectForm->Fill(list->RowName(i), kind);
}

}  // namespace

void ForumListDblClick(TDravel& main, QObject*) { OpenFromList(main, main.ForumList, kBrowseForum); }
void PatioListDblClick(TDravel& main, QObject*) { OpenFromList(main, main.PatioList, kBrowsePatio); }

void InstallForumBrowser() {
  catalogue::Extensions().forumListDblClick = ForumListDblClick;
  catalogue::Extensions().patioListDblClick = PatioListDblClick;
  catalogue::Extensions().closeBrowserOn = CloseBrowserOn;
  catalogue::Extensions().forumBrowserOpen = ForumBrowserOpen;
  catalogue::Extensions().forumBrowserCaption = ForumBrowserCaption;
  catalogue::Extensions().markBrowserRowUnread = MarkBrowserRowUnread;
}

void CloseBrowserOn(const std::string& service) {
  if (ForumInspectForm && ForumInspectForm->ServiceName() == service) ForumInspectForm->ExitButtonClick();
}

bool ForumBrowserOpen() { return ForumInspectForm != nullptr; }
std::string ForumBrowserCaption() { return ForumInspectForm ? ForumInspectForm->ServiceName() : std::string(); }
void MarkBrowserRowUnread(engine::BrowserList list, int row) {
  if (ForumInspectForm) ForumInspectForm->MarkRowUnread(list, row);
}

}  // namespace browse
