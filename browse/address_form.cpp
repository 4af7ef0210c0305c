#include "browse/address_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "browse/pad_make_form.h"
#include "browse/pad_writers.h"
#include "catalogue/main_window_form.h"
#include "engine/pad_file.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "engine/settings_lists.h"
#include "engine/window_bounds.h"
#include "platform/colors_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/fonts_qt.h"
#include "platform/launcher.h"
#include "platform/placement_qt.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "resources/state_marks.h"
#include "resources/tool_icons.h"

using namespace Qt::StringLiterals;
using browse::AddressEntry;
using resources::StateMarks;

namespace {

// The open window or null. As a QPointer it also clears itself when the window is destroyed along
// with its owner.
QPointer<TAddressForm> g_form;

using platform::ScreenSize;

StateMarks::Mark MarkOf(browse::ProfileStatus s) {
  switch (s) {
    case browse::ProfileStatus::Fetched: return StateMarks::Read;
    case browse::ProfileStatus::NoProfile: return StateMarks::Dash;
    case browse::ProfileStatus::Unchecked: break;
  }
  return StateMarks::Unchecked;
}

// The window's own three glyphs, drawn like the main window's tool glyphs.
enum class AddressGlyph { Insert, Find, ProfileFetch };

QIcon AddressIcon(AddressGlyph g) {
  // The same 20 x 20 that SpeedButton sets as its icon size.
  QPixmap pix(20, 20);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  switch (g) {
    case AddressGlyph::Insert:
      // An arrow into a form.
      p.setPen(QColor(60, 60, 60));
      p.setBrush(Qt::white);
      p.drawRect(9, 2, 9, 15);
      p.setPen(QColor(70, 90, 160));
      for (int y = 5; y <= 14; y += 3) p.drawLine(11, y, 16, y);
      p.setPen(QColor(0, 100, 0));
      p.setBrush(QColor(0, 170, 0));
      p.drawPolygon(QPolygon({QPoint(1, 8), QPoint(7, 8), QPoint(7, 5), QPoint(12, 10), QPoint(7, 15), QPoint(7, 12),
                              QPoint(1, 12)}));
      break;
    case AddressGlyph::Find:
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(QColor(40, 40, 40), 2));
      p.setBrush(QColor(200, 230, 255));
      p.drawEllipse(QRect(3, 3, 9, 9));
      p.setPen(QPen(QColor(120, 70, 0), 3));
      p.drawLine(12, 12, 17, 17);
      break;
    case AddressGlyph::ProfileFetch:
      // A person, and an arrow down: fetch the profile.
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QColor(30, 60, 140));
      p.setBrush(QColor(90, 130, 210));
      p.drawEllipse(QRect(3, 2, 7, 7));
      // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half circle: the shoulders
      // below the head.
      p.drawChord(QRect(1, 10, 11, 12), 0, 180 * 16);
      // Smoothing is for the round shapes; the arrow's straight edges are drawn without it.
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QColor(0, 100, 0));
      p.setBrush(QColor(0, 170, 0));
      p.drawPolygon(QPolygon({QPoint(14, 3), QPoint(17, 3), QPoint(17, 10), QPoint(19, 10), QPoint(15, 15),
                              QPoint(12, 10), QPoint(14, 10)}));
      break;
  }
  return QIcon(pix);
}

QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setAccessibleName(hint);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setFixedSize(24, 24);
  b->setIcon(icon);
  b->setIconSize(QSize(20, 20));
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return b;
}

}  // namespace

// ---------------------------------------------------------------- TAddressForm: layout

TAddressForm::TAddressForm(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setObjectName(u"AddressForm"_s);
  setWindowTitle(u"アドレス帳"_s);
  setFont(platform::UiFont(9));
  if (!resources::Marks().Made()) resources::Marks().Make(platform::WindowColor());
  BuildControls();
  ConnectCommands();
  // Locked only by a session whose run takes the PAD file.
  for (QObject* o : std::initializer_list<QObject*>{ProfReserveButton, K6, K10})
    engine::RegisterLockedCommand(this, platform::FromQString(o->objectName()), [o](bool on) {
      on = on || !engine::SessionTakesPadFile();
      if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
      else static_cast<QWidget*>(o)->setEnabled(on);
    });
  engine::ApplySessionLock(this);
  SetInsertMode(false);
  // The program ending with the book open must not lose its changes.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { close(); });
  try {
    FormCreate();
  } catch (...) {
    // No destructor runs for a window that was never made.
    engine::UnregisterLockedCommands(this);
    throw;
  }
}

// The registered callbacks point at controls that are about to be destroyed.
TAddressForm::~TAddressForm() { engine::UnregisterLockedCommands(this); }

void TAddressForm::BuildControls() {
  using resources::ToolGlyph;
  using resources::ToolIcon;
  Panel2 = new QFrame(this);
  Panel2->setObjectName(u"Panel2"_s);
  Panel2->setFrameShape(QFrame::StyledPanel);
  Panel2->setFixedHeight(30);
  UserNameCombo = new QComboBox(Panel2);
  UserNameCombo->setObjectName(u"UserNameCombo"_s);
  UserNameCombo->setEditable(true);
  UserNameCombo->setInsertPolicy(QComboBox::NoInsert);
  UserNameCombo->setCompleter(nullptr);  // a typed part must not complete to a book
  UserNameCombo->setMinimumWidth(90);
  UserNameCombo->setAccessibleName(u"表示するアドレス帳"_s);
  InsertButton = SpeedButton(Panel2, "InsertButton", u"選択したアドレスを挿入"_s, AddressIcon(AddressGlyph::Insert));
  ToolPanel = new QWidget(Panel2);
  ToolPanel->setObjectName(u"ToolPanel"_s);
  auto* tools = new QHBoxLayout(ToolPanel);
  tools->setContentsMargins(0, 0, 0, 0);
  tools->setSpacing(0);
  PropertyButton = SpeedButton(ToolPanel, "PropertyButton", u"プロパティ"_s, ToolIcon(ToolGlyph::Property));
  AddButton = SpeedButton(ToolPanel, "AddButton", u"アドレス追加"_s, ToolIcon(ToolGlyph::Add));
  DeleteButton = SpeedButton(ToolPanel, "DeleteButton", u"アドレス削除"_s, ToolIcon(ToolGlyph::Delete));
  FindButton = SpeedButton(ToolPanel, "FindButton", u"検索"_s, AddressIcon(AddressGlyph::Find));
  ProfReserveButton = SpeedButton(ToolPanel, "ProfReserveButton", u"プロフィール取得予約"_s,
                                  AddressIcon(AddressGlyph::ProfileFetch));
  UpButton = SpeedButton(ToolPanel, "UpButton", u"一つ上へ"_s, ToolIcon(ToolGlyph::Up));
  DownButton = SpeedButton(ToolPanel, "DownButton", u"一つ下へ"_s, ToolIcon(ToolGlyph::Down));
  for (QToolButton* b : {PropertyButton, AddButton, DeleteButton, FindButton, ProfReserveButton, UpButton, DownButton})
    tools->addWidget(b);
  ToolPanel->adjustSize();
  // The tool panel's left edge is 10 pixels, 40 with the insert button before it.
  auto* top = new QHBoxLayout(Panel2);
  top->setContentsMargins(10 - Panel2->frameWidth(), 2, 4, 2);
  top->setSpacing(6);
  top->addWidget(InsertButton);
  top->addWidget(ToolPanel);
  top->addWidget(UserNameCombo, 1);

  HandleList = new resources::MarkedListBox(this);
  HandleList->setObjectName(u"HandleList"_s);
  HandleList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  HandleList->SetMarkWords(StateMarks::Read, u"プロフィールあり"_s);
  HandleList->SetMarkWords(StateMarks::Dash, u"プロフィールなし"_s);
  HandleList->SetMarkWords(StateMarks::Unchecked, u"プロフィール未取得"_s);

  TabSet1 = new QTabBar(this);
  TabSet1->setObjectName(u"TabSet1"_s);
  TabSet1->setShape(QTabBar::TriangularSouth);
  TabSet1->setDrawBase(false);
  TabSet1->setExpanding(false);
  TabSet1->setUsesScrollButtons(true);
  TabSet1->setFocusPolicy(Qt::NoFocus);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(Panel2);
  v->addWidget(HandleList, 1);
  v->addWidget(TabSet1);

  auto item = [this](QMenu* menu, const char* name, const QString& caption) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(u"PopupMenu1"_s);
  InsertMenuItem = item(PopupMenu1, "InsertMenuItem", u"IDをﾌｫｰﾑに送る"_s);
  K4 = item(PopupMenu1, "K4", u"ﾌﾟﾛﾌｨｰﾙを読む"_s);
  K10 = item(PopupMenu1, "K10", u"メール作成"_s);
  K6 = item(PopupMenu1, "K6", u"ﾌﾟﾛﾌｨｰﾙ取得予約"_s);
  PopupMenu1->addSeparator();
  K5 = item(PopupMenu1, "K5", u"削除"_s);
  K9 = item(PopupMenu1, "K9", u"プロパティ"_s);
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(u"PopupMenu2"_s);
  K1 = item(PopupMenu2, "K1", u"ページの追加"_s);
  K2 = item(PopupMenu2, "K2", u"現在のページの名前を変更"_s);
  K3 = item(PopupMenu2, "K3", u"現在のページの削除"_s);
  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName(u"PopupMenu3"_s);
  K7 = item(PopupMenu3, "K7", u"ｱﾄﾞﾚｽの追加"_s);
  K8 = item(PopupMenu3, "K8", u"このﾍﾟｰｼﾞの名前を変更"_s);
}

void TAddressForm::ConnectCommands() {
  platform::ConnectGuarded(PropertyButton, &QToolButton::clicked, this, &TAddressForm::PropertyButtonClick);
  platform::ConnectGuarded(AddButton, &QToolButton::clicked, this, &TAddressForm::AddButtonClick);
  platform::ConnectGuarded(DeleteButton, &QToolButton::clicked, this, &TAddressForm::DeleteButtonClick);
  platform::ConnectGuarded(FindButton, &QToolButton::clicked, this, &TAddressForm::FindButtonClick);
  platform::ConnectGuarded(ProfReserveButton, &QToolButton::clicked, this, &TAddressForm::ProfReserveButtonClick);
  platform::ConnectGuarded(UpButton, &QToolButton::clicked, this, &TAddressForm::UpButtonClick);
  platform::ConnectGuarded(DownButton, &QToolButton::clicked, this, &TAddressForm::DownButtonClick);
  platform::ConnectGuarded(InsertButton, &QToolButton::clicked, this, &TAddressForm::InsertButtonClick);
  platform::ConnectGuarded(InsertMenuItem, &QAction::triggered, this, &TAddressForm::InsertButtonClick);
  platform::ConnectGuarded(K4, &QAction::triggered, this, &TAddressForm::HandleListDblClick);
  platform::ConnectGuarded(K10, &QAction::triggered, this, &TAddressForm::K10Click);
  platform::ConnectGuarded(K6, &QAction::triggered, this, &TAddressForm::ProfReserveButtonClick);
  platform::ConnectGuarded(K5, &QAction::triggered, this, &TAddressForm::DeleteButtonClick);
  platform::ConnectGuarded(K9, &QAction::triggered, this, &TAddressForm::PropertyButtonClick);
  platform::ConnectGuarded(K1, &QAction::triggered, this, &TAddressForm::K1Click);
  platform::ConnectGuarded(K2, &QAction::triggered, this, &TAddressForm::K2Click);
  platform::ConnectGuarded(K3, &QAction::triggered, this, &TAddressForm::K3Click);
  platform::ConnectGuarded(K7, &QAction::triggered, this, &TAddressForm::AddButtonClick);
  platform::ConnectGuarded(K8, &QAction::triggered, this, &TAddressForm::K2Click);
  platform::ConnectGuarded(HandleList, &QListWidget::itemDoubleClicked, this, &TAddressForm::HandleListDblClick);
  platform::ConnectGuarded(UserNameCombo, &QComboBox::editTextChanged, this, &TAddressForm::UserNameComboChange);
  platform::ConnectGuarded(TabSet1, &QTabBar::currentChanged, this, [this](int i) {
    if (i >= 0) TabSet1Click(i);
  });
  HandleList->installEventFilter(this);
  HandleList->viewport()->installEventFilter(this);
  UserNameCombo->installEventFilter(this);
  if (UserNameCombo->lineEdit()) UserNameCombo->lineEdit()->installEventFilter(this);
  TabSet1->installEventFilter(this);
}

void TAddressForm::SetInsertMode(bool on) {
  InsertButton->setVisible(on);
  InsertMenuItem->setVisible(on);
  // Recomputes the layout at once, so the tool panel takes its new left edge without waiting for a
  // later event.
  Panel2->layout()->activate();
}

// Asks the menu item because an action keeps its own visible flag, whereas the button reports
// false while its window is hidden.
bool TAddressForm::InsertMode() const { return InsertMenuItem->isVisible(); }

// ---------------------------------------------------------------- the book and its pages

void TAddressForm::FormCreate() {
  const platform::ProfileFile ini = platform::OpenSettings();
  {
    const QSignalBlocker block(UserNameCombo);
    UserNameCombo->clear();
    platform::AddCp932Item(UserNameCombo, browse::CommonBookName());
    for (const std::string& name : engine::ReadList(ini, "IDList", "Name")) platform::AddCp932Item(UserNameCombo, name);
  }
  Book.clip.clear();
  searchText_.clear();
  searchField_ = browse::SearchField::Name;
  lastHit_ = 0;
  dragTab_ = -1;
  dropTarget_.reset();

  const QSize screen = ScreenSize();
  const engine::WindowBounds b = engine::ReadWindowBounds(
      ini, "AdrForm", {(screen.height() - 340) / 2, (screen.width() - 240) / 2, 340, 300});
  resize(b.width, b.height);
  move(b.left, b.top);

  Book.current = 0;
  std::string book = ini.ReadString("AdrForm", "User", browse::CommonBookName());
  // A remembered member who has since been removed: the common book instead.
  int index = -1;
  for (int i = 0; i < UserNameCombo->count(); ++i)
    if (platform::ItemBytes(UserNameCombo, i) == book) index = i;
  if (index < 0) book = browse::CommonBookName();
  {
    const QSignalBlocker block(UserNameCombo);
    UserNameCombo->setEditText(platform::ToQString(book));
  }
  LoadAddressBook(book);
  ShowAddressPage(0);
}

bool TAddressForm::FormClose() {
  SaveAddressBook(Book.currentBookName);
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update update(ini);
  ini.WriteString("AdrForm", "User", Book.currentBookName);
  engine::WriteWindowBounds(ini, "AdrForm", {pos().y(), pos().x(), height(), width()});
  update.Commit();
  // Only now: a window that stays open after a failed write still holds its book.
  FreeAddressBook();
  return true;
}

void TAddressForm::FormHide() {
  // Cleared now because deleteLater only takes effect back in the event loop, and OpenAddressBook
  // may be asked for a new window before that.
  if (g_form == this) g_form = nullptr;
  deleteLater();
}

void TAddressForm::closeEvent(QCloseEvent* e) {
  // Stays false when FormClose raises an error inside Guarded, and that is how a failed save is
  // recognised.
  bool closed = false;
  platform::Guarded([&] { closed = FormClose(); });
  if (!closed) {
    e->ignore();  // the book could not be saved: nothing is lost by staying open
    return;
  }
  e->accept();
  FormHide();
}

// Reads into a separate book, so an error leaves the open one in place. It fills only the tabs and
// empties the list, so the caller must follow it with ShowAddressPage. The clip is dropped, so
// entries cannot be pasted from one book into another.
void TAddressForm::LoadAddressBook(const std::string& book) {
  browse::AddressBook next;
  next.Load(book);
  Book.pages = std::move(next.pages);
  Book.current = 0;
  Book.clip.clear();
  Book.currentBookName = book;
  HandleList->clear();
  FillTabs();
}

void TAddressForm::SaveAddressBook(const std::string& book) { Book.Save(book); }

void TAddressForm::FreeAddressBook() { Book.Free(); }

void TAddressForm::FillTabs() {
  // Adding the first tab makes it current; the signal would show a page while the bar is still
  // being filled.
  const QSignalBlocker block(TabSet1);
  while (TabSet1->count() > 0) TabSet1->removeTab(0);
  for (const browse::AddressPage& p : Book.pages) TabSet1->addTab(platform::ToQString(p.name));
}

void TAddressForm::ShowAddressPage(int i) {
  // Refilled without repainting row by row; hiding the list would also take its focus away.
  HandleList->setUpdatesEnabled(false);
  HandleList->clear();
  const browse::AddressPage& page = Book.pages.at(static_cast<std::size_t>(i));
  HandleList->setAccessibleName(platform::ToQString(page.name));  // its tab's caption
  for (const AddressEntry& e : page.entries) HandleList->AddRow(browse::AddressRowText(e), MarkOf(e.status));
  HandleList->setUpdatesEnabled(true);
  {
    const QSignalBlocker block(TabSet1);
    TabSet1->setCurrentIndex(i);
  }
  Book.current = static_cast<std::size_t>(i);
  HandleList->clearSelection();
}

void TAddressForm::UserNameComboChange() {
  const int index = UserNameCombo->findText(UserNameCombo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  auto putBack = [this] {
    const QSignalBlocker block(UserNameCombo);
    UserNameCombo->setEditText(platform::ToQString(Book.currentBookName));
  };
  if (index < 0) return putBack();
  const std::string book = platform::ItemBytes(UserNameCombo, index);
  try {
    SaveAddressBook(Book.currentBookName);
    LoadAddressBook(book);  // replaces the old book, its clip included, only once the new one is read
  } catch (...) {
    putBack();
    throw;
  }
  ShowAddressPage(0);
}

void TAddressForm::TabSet1Click(int index) {
  // Ignores an index without a page, which ShowAddressPage would answer with an exception.
  if (index >= 0 && index < static_cast<int>(Book.pages.size())) ShowAddressPage(index);
}

bool TAddressForm::RunInput(const QString& caption, std::string& name) {
  TInputForm dialog(this);
  dialog.setWindowTitle(caption);
  browse::PlaceBelowBook(dialog, *this);
  const bool ok = runInputDialog ? runInputDialog(dialog) : dialog.exec() == QDialog::Accepted;
  if (ok) name = dialog.Text();
  return ok;
}

void TAddressForm::K1Click() {
  if (Book.pages.size() >= browse::kMaxAddressPages) return browse::RefuseWithBeep("ページは10個までです"_sj);
  std::string name;
  if (!RunInput(u"新しいページの名前"_s, name)) return;
  Book.pages.push_back({name, {}});
  FillTabs();
  ShowAddressPage(static_cast<int>(Book.pages.size()) - 1);
}

void TAddressForm::K2Click() {
  std::string name;
  if (!RunInput(u"ページの名前の変更"_s, name)) return;
  Book.Page().name = name;
  // Only the label changes, so the rows and their selection are left alone.
  TabSet1->setTabText(static_cast<int>(Book.current), platform::ToQString(name));
}

void TAddressForm::K3Click() {
  // The last page cannot be deleted, because Page() needs one to return.
  if (Book.pages.size() <= 1) return platform::Beep(platform::BeepKind::Default);
  const std::string question = "ページ 「"_sj + Book.Page().name + "」を削除してもいいですか"_sj;
  if (platform::MessageBox(platform::MsgKind::Confirmation, platform::MsgButtons::OkCancel, question) !=
      platform::MsgAnswer::Ok)
    return;
  Book.pages.erase(Book.pages.begin() + static_cast<std::ptrdiff_t>(Book.current));
  FillTabs();
  // After the erase the old index may lie past the end; the first page exists in any case.
  ShowAddressPage(0);
}

// ---------------------------------------------------------------- entries

std::vector<int> TAddressForm::SelectedRows() const { return HandleList->SelectedRows(); }

void TAddressForm::SelectRows(const std::vector<int>& rows) {
  HandleList->clearSelection();
  for (int r : rows)
    if (QListWidgetItem* it = HandleList->item(r)) it->setSelected(true);
  if (!rows.empty())
    if (QListWidgetItem* it = HandleList->item(rows.front())) {
      // Making an item current normally selects it alone; NoUpdate keeps the rows selected above.
      HandleList->setCurrentItem(it, QItemSelectionModel::NoUpdate);
      HandleList->scrollToItem(it);
    }
}

// Beeps by itself when no row or several are selected, so callers just return; row is written only
// on success.
bool TAddressForm::ExactlyOneRow(int& row) const {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) {
    platform::Beep(platform::BeepKind::Default);
    return false;
  }
  row = rows.front();
  return true;
}

bool TAddressForm::RunEntry(TNewAdrForm& dialog) {
  // runEntryDialog, when set, supplies the answer in place of the modal exec().
  return runEntryDialog ? runEntryDialog(dialog) : dialog.exec() == QDialog::Accepted;
}

void TAddressForm::AddButtonClick() {
  TNewAdrForm dialog(this);
  if (!RunEntry(dialog)) return;
  AddressEntry e = dialog.Entry();
  e.status = browse::ProfileStatus::Unchecked;
  Book.Page().entries.push_back(e);
  HandleList->AddRow(browse::AddressRowText(e), StateMarks::Unchecked);
}

void TAddressForm::PropertyButtonClick() {
  int row = 0;
  if (!ExactlyOneRow(row)) return;
  AddressEntry& e = Book.Page().entries.at(static_cast<std::size_t>(row));
  TNewAdrForm dialog(this);
  dialog.setWindowTitle(u"アドレスのプロパティ"_s);
  dialog.SetFields(e);
  if (!RunEntry(dialog)) return;
  const browse::ProfileStatus status = e.status;  // kept, also for a changed address
  // Replaces the whole entry, status included, which is why the status was put aside first.
  e = dialog.Entry();
  e.status = status;
  ShowAddressPage(static_cast<int>(Book.current));
  // The refill cleared the selection; the edited row gets it back.
  SelectRows({row});
}

void TAddressForm::DeleteButtonClick() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return platform::Beep(platform::BeepKind::Default);
  const std::string question =
      "これら"_sj + platform::IntToStr(static_cast<long long>(rows.size())) + "個のアドレスを削除してもよろしいですか"_sj;
  if (platform::MessageBox(platform::MsgKind::Confirmation, platform::MsgButtons::OkCancel, question) !=
      platform::MsgAnswer::Ok)
    return;
  auto& entries = Book.Page().entries;
  // Goes from the last row to the first so that the remaining numbers stay valid. With rows 1 and
  // 3, erasing 1 first would move entry 3 to index 2.
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) entries.erase(entries.begin() + *r);
  ShowAddressPage(static_cast<int>(Book.current));
}

void TAddressForm::UpButtonClick() {
  int row = 0;
  if (!ExactlyOneRow(row)) return;
  if (row == 0) return platform::Beep(platform::BeepKind::Default);
  auto& entries = Book.Page().entries;
  std::swap(entries[static_cast<std::size_t>(row)], entries[static_cast<std::size_t>(row - 1)]);
  ShowAddressPage(static_cast<int>(Book.current));
  // The selection follows the moved entry, so repeated clicks carry it further up.
  SelectRows({row - 1});
}

void TAddressForm::DownButtonClick() {
  int row = 0;
  if (!ExactlyOneRow(row)) return;
  auto& entries = Book.Page().entries;
  // The last row has nothing below it: with three entries, row 2 gives 3 >= 3 and beeps.
  if (row + 1 >= static_cast<int>(entries.size())) return platform::Beep(platform::BeepKind::Default);
  std::swap(entries[static_cast<std::size_t>(row)], entries[static_cast<std::size_t>(row + 1)]);
  ShowAddressPage(static_cast<int>(Book.current));
  SelectRows({row + 1});
}

void TAddressForm::FindButtonClick() {
  TNewAdrForm dialog(this);
  dialog.setWindowTitle(u"アドレスの検索"_s);
  dialog.SetSearchMode();
  if (!RunEntry(dialog)) return;
  // In search mode the dialog accepts exactly one of name and address, so an empty name means the
  // address was given.
  const AddressEntry& e = dialog.Entry();
  if (!e.name.empty()) FindAddress(e.name, browse::SearchField::Name, 0);
  else FindAddress(e.address, browse::SearchField::Address, 0);
}

// Remembers text and field before searching, so F3 can repeat a search that found nothing. The
// search covers the current page from start on and does not wrap round.
void TAddressForm::FindAddress(const std::string& text, browse::SearchField field, std::size_t start) {
  searchText_ = text;
  searchField_ = field;
  HandleList->clearSelection();
  const std::optional<std::size_t> hit = browse::FindEntry(Book.Page().entries, text, field, start);
  if (!hit) return platform::Beep(platform::BeepKind::Default);
  // Changes only on a hit, so after a miss F3 tries again from the same place.
  lastHit_ = *hit;
  SelectRows({static_cast<int>(*hit)});
}

void TAddressForm::FindAgain() {
  if (searchText_.empty()) return platform::Beep(platform::BeepKind::Default);
  FindAddress(searchText_, searchField_, lastHit_ + 1);
}

// Fills the clip in list order and then erases backwards, as in deleting, but without asking. The
// clip belongs to the book, so the entries can be pasted on another of its pages.
void TAddressForm::CutAddresses() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return platform::Beep(platform::BeepKind::Default);
  auto& entries = Book.Page().entries;
  // Cleared only once something is selected, so cutting nothing keeps the earlier clip.
  Book.clip.clear();
  for (int r : rows) Book.clip.push_back(entries[static_cast<std::size_t>(r)]);
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) entries.erase(entries.begin() + *r);
  ShowAddressPage(static_cast<int>(Book.current));
}

void TAddressForm::CopyAddresses() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return platform::Beep(platform::BeepKind::Default);
  Book.clip.clear();
  for (int r : rows) Book.clip.push_back(Book.Page().entries[static_cast<std::size_t>(r)]);
  // The refill drops the selection, so a paste straight after copying appends at the end of the
  // page.
  ShowAddressPage(static_cast<int>(Book.current));
}

// Inserts before the single selected row, or at the end when none is selected; several selected
// rows leave the place unclear and only beep.
void TAddressForm::PasteAddresses() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() > 1 || Book.clip.empty()) return platform::Beep(platform::BeepKind::Default);
  auto& entries = Book.Page().entries;
  const std::size_t at = rows.empty() ? entries.size() : static_cast<std::size_t>(rows.front());
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), Book.clip.begin(), Book.clip.end());
  std::vector<int> pasted;
  // Row numbers of the new entries: with two in the clip and row 2 selected they become 2 and 3,
  // and the old row 2 moves to 4. This needs the clip's size, so the clip is emptied afterwards.
  for (std::size_t i = 0; i < Book.clip.size(); ++i) pasted.push_back(static_cast<int>(at + i));
  // The clip serves for one paste only.
  Book.clip.clear();
  ShowAddressPage(static_cast<int>(Book.current));
  SelectRows(pasted);
}

void TAddressForm::InsertButtonClick() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !insertTarget_) return platform::Beep(platform::BeepKind::Default);
  std::vector<std::string> addresses;
  for (int r : rows) addresses.push_back(Book.Page().entries[static_cast<std::size_t>(r)].address);
  const browse::RecipientInsert result =
      browse::InsertRecipients(platform::TypedText(insertTarget_->text(), u"宛先"_s), addresses);
  // One change at a time, so the PAD maker's recipient rule runs on each.
  for (const std::string& text : result.texts) insertTarget_->setText(platform::ToQString(text));
  if (!result.warning.empty()) browse::RefuseWithBeep(result.warning);
}

void TAddressForm::HandleListDblClick() {
  int row = 0;
  if (!ExactlyOneRow(row)) return;
  const platform::ProfileFile ini = platform::OpenSettings();
  const std::optional<std::string> path = browse::ProfilePath(
      ini.ReadString(platform::kMarvoliSection, "LogFileFolder", ""), Book.Page().entries[static_cast<std::size_t>(row)].address);
  if (!path || !platform::FileExists(*path)) return platform::Beep(platform::BeepKind::Default);
  platform::RunProgram(ini.ReadString(platform::kMarvoliSection, "Editor", ""), {platform::ResolvePath(*path)}, "",
                       platform::ShowCommand::Normal);
}

void TAddressForm::ProfReserveButtonClick() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return platform::Beep(platform::BeepKind::Default);
  // A running session is about to consume or retire the PAD file.
  if (browse::RefusedDuringSession()) return;
  std::vector<std::string> addresses;
  for (int r : rows) addresses.push_back(Book.Page().entries[static_cast<std::size_t>(r)].address);
  const browse::PadBlock block = browse::ProfileFetchLines(addresses);
  if (block.Refused()) return platform::Warn(block.refusal);
  if (engine::AppendPadBlock(block.lines) == engine::PadAppend::CannotOpen) {
    platform::Warn("PADファイルが作成できません"_sj);
    return platform::Beep(platform::BeepKind::Default);
  }
  if (block.lines.empty()) return platform::Beep(platform::BeepKind::Default);
  platform::Beep(platform::BeepKind::Exclamation);
  platform::Inform("プロフ取得のPADを作成しました"_sj);
}

void TAddressForm::K10Click() {
  int row = 0;
  if (!ExactlyOneRow(row)) return;
  // One request goes to one address, hence the single-row check above.
  browse::WritePadRequest(browse::MailRequestLines(Book.Page().entries[static_cast<std::size_t>(row)].address));
}

// ---------------------------------------------------------------- keys and mouse

bool TAddressForm::HandleListKeyDown(int key, Qt::KeyboardModifiers mods) {
  // True for Ctrl alone: Ctrl+Shift+X is not a cut.
  const bool ctrl = (mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                    Qt::ControlModifier;
  // The key may have come from the book box, and a command may have opened a dialog, so the focus
  // is put back on the list. The true it returns tells eventFilter that the key is used up.
  auto thenFocus = [this](auto&& action) {
    action();
    HandleList->setFocus();
    return true;
  };
  // These keys are matched without regard to modifiers; the Ctrl combinations follow below.
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return thenFocus([this] { HandleListDblClick(); });
    case Qt::Key_Escape:
      // Does not go through thenFocus, since the window is on its way out.
      close();
      return true;
    case Qt::Key_Left:
      // Paging stops at the first and last page. The key still counts as handled, so the list or
      // edit field does not act on it.
      if (Book.current == 0) return true;
      return thenFocus([this] { ShowAddressPage(static_cast<int>(Book.current) - 1); });
    case Qt::Key_Right:
      if (Book.current + 1 >= Book.pages.size()) return true;
      return thenFocus([this] { ShowAddressPage(static_cast<int>(Book.current) + 1); });
    case Qt::Key_Delete: return thenFocus([this] { DeleteButtonClick(); });
    case Qt::Key_F3:
      if (searchText_.empty()) {
        platform::Beep(platform::BeepKind::Default);
        return true;
      }
      return thenFocus([this] { FindAgain(); });
    default: break;
  }
  // Returning false lets ordinary typing and the up and down keys reach the widget they were meant
  // for.
  if (!ctrl) return false;
  switch (key) {
    case Qt::Key_X: return thenFocus([this] { CutAddresses(); });
    case Qt::Key_C: return thenFocus([this] { CopyAddresses(); });
    case Qt::Key_V: return thenFocus([this] { PasteAddresses(); });
    case Qt::Key_F: return thenFocus([this] { FindButtonClick(); });
    // Home and End with Ctrl scroll the list but leave the selection as it is.
    case Qt::Key_Home:
      return thenFocus([this] {
        if (HandleList->count() > 0) HandleList->scrollToItem(HandleList->item(0));
      });
    case Qt::Key_End:
      return thenFocus([this] {
        if (HandleList->count() > 0) HandleList->scrollToItem(HandleList->item(HandleList->count() - 1));
      });
    default: return false;
  }
}

// Settles the selection before choosing a menu. A click beside the rows clears it; a click on a
// selected row without Ctrl keeps the whole selection, so the menu applies to all of it.
void TAddressForm::HandleListMouseDown(Qt::MouseButton button, const QPoint& pos, Qt::KeyboardModifiers mods) {
  if (button != Qt::RightButton) return;
  QListWidgetItem* it = HandleList->itemAt(pos);
  if (!it) {
    HandleList->clearSelection();
  } else {
    const int r = HandleList->row(it);
    const bool ctrl = mods & Qt::ControlModifier;
    std::optional<int> last;
    if (!it->isSelected() && !ctrl) {
      const std::vector<int> rows = SelectedRows();
      if (!rows.empty()) last = rows.back();
      HandleList->clearSelection();
    }
    // The Shift range starts at the last row that was deselected; without one
    // (nothing was selected, or the row was, or Ctrl is held) only r changes.
    if ((mods & Qt::ShiftModifier) && last) {
      // With rows 2 and 3 selected, a Shift click on row 6 starts at 3 and selects 3 to 5 here;
      // row 6 follows below. A click on row 0 runs 3, 2, 1 instead.
      const int step = r > *last ? 1 : -1;
      for (int i = *last; i != r; i += step) HandleList->item(i)->setSelected(true);
    }
    // Ctrl toggles the row, otherwise it ends up selected.
    it->setSelected(ctrl ? !it->isSelected() : true);
  }
  const QRect f = frameGeometry();
  const QPoint at(f.left() + pos.x() + 10, f.top() + Panel2->height() + HandleList->y() + pos.y() + 20);
  // Judged after the click took effect, so deselecting the last selected row with Ctrl brings up
  // the menu for no selection.
  Popup(SelectedRows().empty() ? PopupMenu3 : PopupMenu1, at);
}

// popupMenu, when set, receives the menu and position in place of showing it.
void TAddressForm::Popup(QMenu* menu, const QPoint& at) {
  if (popupMenu) popupMenu(menu, at);
  else menu->popup(at);
}

bool TAddressForm::eventFilter(QObject* watched, QEvent* e) {
  const bool onList = watched == HandleList || watched == UserNameCombo ||
                      (UserNameCombo->lineEdit() && watched == UserNameCombo->lineEdit());
  if (onList && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    bool handled = false;
    platform::Guarded([&] { handled = HandleListKeyDown(k->key(), k->modifiers()); });
    return handled;
  }
  if (watched == HandleList->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::RightButton) {
      platform::Guarded([&] { HandleListMouseDown(m->button(), m->position().toPoint(), m->modifiers()); });
      return true;
    }
  }
  if (watched == TabSet1 && TabSet1Event(e)) return true;
  return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- opening

namespace browse {

// Null while no book window is open.
TAddressForm* AddressForm() { return g_form; }

TAddressForm* OpenAddressBook(QWidget* owner, QLineEdit* insertTarget) {
  const bool fromPadMaker = insertTarget != nullptr;
  // The owner is fixed when the window is made, and a modal dialog blocks windows that are not its
  // children, so an existing window cannot be reused here. If its book cannot be saved, it stays
  // open and nullptr is returned.
  if (fromPadMaker && g_form) {
    // A fresh window for the PAD maker; the old one saves its book first.
    if (!g_form->close()) return nullptr;
  }
  if (!g_form) {
    TAddressForm* form = nullptr;
    // An error in the constructor leaves form null, so g_form receives only a fully built window.
    platform::Guarded([&] { form = new TAddressForm(owner); });
    if (!form) return nullptr;
    g_form = form;
  }
  // Set on each opening. A window reused from the main menu gets a null target and hides its
  // insert commands.
  g_form->SetInsertMode(fromPadMaker);
  g_form->SetInsertTarget(insertTarget);
  g_form->show();
  g_form->raise();
  g_form->activateWindow();
  return g_form;
}

void CloseAddressBook() {
  if (!g_form || g_form->close()) return;
  // Its book could not be saved. The PAD maker that owns the window is going
  // away: the window stays on its own, as when opened from the main window,
  // so the entries are still there for another try.
  TAddressForm* form = g_form;
  form->SetInsertTarget(nullptr);
  form->SetInsertMode(false);
  form->setParent(nullptr, form->windowFlags());
  form->show();
}

// Registers how the book is opened from elsewhere: the main window's KA1 command opens it without
// a target, the PAD maker with its recipient field. main() calls this before making the main
// window.
void InstallAddressBook() {
  catalogue::Extensions().connectCommands.push_back([](TDravel& main) {
    main.ConnectCommand(main.KA1, [](QObject*) { OpenAddressBook(); });
  });
  // The PAD maker's "アドレス帳(&A)": a window of its own, usable while the
  // modal dialog runs, that fills its recipient field and closes with it.
  TPADMakeForm::AddressBook().open = [](TPADMakeForm& padMaker) { OpenAddressBook(&padMaker, padMaker.MailToEdit); };
  // Closing along with the dialog also ends the use of its MailToEdit as the target.
  TPADMakeForm::AddressBook().close = [] { CloseAddressBook(); };
}

}  // namespace browse
