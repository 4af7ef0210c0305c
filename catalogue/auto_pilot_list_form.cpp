#include "catalogue/auto_pilot_list_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include "catalogue/auto_pilots.h"
#include "catalogue/pilot_menu_qt.h"
#include "catalogue/pilot_property_form.h"
#include "engine/pad_file.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/profile.h"
#include "resources/state_marks.h"
#include "platform/dde_server_qt.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

TAutoPilotListForm* AutoPilotListForm = nullptr;

namespace {

// A press this close to the list's left edge is on the row's menu mark.
constexpr int kMarkHitWidth = 14;

// The owner-drawn list: rows of fixed height, drawn and pressed through the window.
class PilotListBox : public resources::MarkedListBox {
 public:
  explicit PilotListBox(TAutoPilotListForm* form) : MarkedListBox(form), form_(form) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    SetMarkWords(resources::StateMarks::Checked, u"メニューにあり"_s);
    SetMarkWords(resources::StateMarks::Unchecked, u"メニューになし"_s);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    MarkedListBox::mousePressEvent(e);  // the press selects the row first
    const QPoint at = e->position().toPoint();
    platform::Guarded([&] { form_->PilotListMouseDown(e->button(), at); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    MarkedListBox::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) platform::Guarded([this] { form_->PilotListClick(); });
  }

 private:
  TAutoPilotListForm* form_;
};

// Keep leaves the style sheet alone, so new text appears in the colour set last.
void SetColour(QLabel* label, engine::LabelColour colour) {
  switch (colour) {
    case engine::LabelColour::Keep: return;
    case engine::LabelColour::Black: label->setStyleSheet(u"color: black;"_s); return;
    case engine::LabelColour::Red: label->setStyleSheet(u"color: red;"_s); return;
  }
}

}  // namespace

const std::string& TAutoPilotListForm::ItemName() {
  static const std::string name = "DdeServerItem1";
  return name;
}

// This text is also the window title, so changing it changes the DDE topic that clients must name
// to connect.
const std::string& TAutoPilotListForm::TopicName() { return "オートログイン"_sj; }

TAutoPilotListForm::TAutoPilotListForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(platform::ToQString(TopicName()));
  resize(360, 300);

  PilotList = new PilotListBox(this);
  PilotList->setAccessibleName(u"オートパイロット一覧"_s);
  // The option boxes show the selected entry's options however it was
  // selected: a click, the keyboard, a right click, the code.
  platform::ConnectGuarded(PilotList, &QListWidget::itemSelectionChanged, this, &TAutoPilotListForm::PilotListClick);
  MenuHintLabel = new QLabel(u"↑ オートパイロットメニューに追加"_s, this);
  PADCheck = new QCheckBox(u"PAD処理(&R)"_s, this);
  AutoLOGOFFCheck = new QCheckBox(u"自動切断(&E)"_s, this);
  LOGINButton = new QPushButton(u"接続(&S)"_s, this);
  TermDispLabel = new QLabel(u"通信中!!"_s, this);
  QFont bold = TermDispLabel->font();
  bold.setBold(true);
  TermDispLabel->setFont(bold);
  TermDispLabel->setStyleSheet(u"color: red;"_s);
  TermDispLabel->hide();
  // Its place is kept while hidden, so a session never resizes the window.
  QSizePolicy keep = TermDispLabel->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  TermDispLabel->setSizePolicy(keep);
  // Only the session writes these; the member never sees them.
  DDEDispLabel = new QLabel(this);
  DDEDispLabel->hide();
  RTNErrorLabel = new QLabel(this);
  RTNErrorLabel->hide();

  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);
  ErrorStatusTitle = new QLabel(u"ERROR STATUS"_s, StatusBar);
  ErrorStatusTitle->setFrameShape(QFrame::Panel);
  ErrorStatusTitle->setFrameShadow(QFrame::Sunken);
  ErrorStatusPanel = new QLabel(StatusBar);
  ErrorStatusPanel->setFrameShape(QFrame::Panel);
  ErrorStatusPanel->setFrameShadow(QFrame::Sunken);
  StatusBar->addWidget(ErrorStatusTitle);
  StatusBar->addWidget(ErrorStatusPanel, 1);

  PropertyButton = new QPushButton(u"プロパティ(&P)"_s, this);
  AddButton = new QPushButton(u"新規(&N)"_s, this);
  CopyButton = new QPushButton(u"コピー(&C)"_s, this);
  DelButton = new QPushButton(u"削除(&D)"_s, this);
  UpButton = new QPushButton(u"↑(&U)"_s, this);
  DownButton = new QPushButton(u"↓(&L)"_s, this);
  PadEditButton = new QPushButton(u"PAD編集(&T)"_s, this);
  Button3 = new QPushButton(u"ヘルプ(&H)"_s, this);
  Button1 = new QPushButton(u"閉じる(&X)"_s, this);
  PilotList->setObjectName(u"PilotList"_s);
  PADCheck->setObjectName(u"PADCheck"_s);
  AutoLOGOFFCheck->setObjectName(u"AutoLOGOFFCheck"_s);
  LOGINButton->setObjectName(u"LOGINButton"_s);
  const std::pair<QPushButton*, const char16_t*> names[] = {
      {PropertyButton, u"PropertyButton"}, {AddButton, u"AddButton"},   {CopyButton, u"CopyButton"},
      {DelButton, u"DelButton"},           {UpButton, u"UpButton"},     {DownButton, u"DownButton"},
      {PadEditButton, u"PadEditButton"},   {Button3, u"Button3"},       {Button1, u"Button1"}};
  for (const auto& [b, n] : names) {
    b->setObjectName(QString::fromUtf16(n));
    b->setAutoDefault(false);
  }

  auto* left = new QVBoxLayout;
  left->addWidget(PilotList, 1);
  left->addWidget(MenuHintLabel);
  auto* right = new QVBoxLayout;
  EntryButtonsLayout = new QVBoxLayout;
  right->addLayout(EntryButtonsLayout);
  right->addWidget(PADCheck);
  right->addWidget(AutoLOGOFFCheck);
  right->addWidget(LOGINButton);
  right->addWidget(TermDispLabel, 0, Qt::AlignHCenter);
  right->addStretch(1);
  WindowButtonsLayout = new QVBoxLayout;
  right->addLayout(WindowButtonsLayout);
  for (QPushButton* b : {PropertyButton, AddButton, CopyButton, DelButton}) EntryButtonsLayout->addWidget(b);
  auto* moves = new QHBoxLayout;
  moves->addWidget(UpButton);
  moves->addWidget(DownButton);
  EntryButtonsLayout->addLayout(moves);
  EntryButtonsLayout->addWidget(PadEditButton);
  EntryButtonsLayout->addSpacing(6);
  WindowButtonsLayout->addWidget(Button3);
  WindowButtonsLayout->addWidget(Button1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addLayout(right);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 8, 0, 0);
  auto* bodyBox = new QWidget(this);
  bodyBox->setLayout(body);
  root->addWidget(bodyBox, 1);
  root->addWidget(StatusBar);

  DdeServer = new platform::DdeServer(platform::ProgramBaseName(), TopicName(), this);
  DdeServer->AddItem(ItemName(), {"ErrorCode 3"});
  DdeServer->onPoke = [this](const std::string&) { DdeServerItem1PokeData(); };
  std::string error;
  listening_ = DdeServer->Listen(&error);
  if (!listening_) platform::Messages().ShowError(platform::Utf8ToCp932(error));

  connect(LOGINButton, &QPushButton::clicked, this, [this] { LOGINButtonClick(); });
  const std::pair<QPushButton*, void (TAutoPilotListForm::*)()> handlers[] = {
      {PropertyButton, &TAutoPilotListForm::PropertyButtonClick}, {AddButton, &TAutoPilotListForm::AddButtonClick},
      {CopyButton, &TAutoPilotListForm::CopyButtonClick},         {DelButton, &TAutoPilotListForm::DelButtonClick},
      {UpButton, &TAutoPilotListForm::UpButtonClick},             {DownButton, &TAutoPilotListForm::DownButtonClick},
      {PadEditButton, &TAutoPilotListForm::PadEditButtonClick},   {Button3, &TAutoPilotListForm::Button3Click},
      {Button1, &TAutoPilotListForm::Button1Click}};
  for (const auto& [button, handler] : handlers)
    platform::ConnectGuarded(button, &QPushButton::clicked, this, handler);
  // The close button is the window's cancel button.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  platform::ConnectGuarded(escape, &QShortcut::activated, this, &TAutoPilotListForm::Button1Click);
  RunDialog = [](TPilotPropertyForm& dialog) { return dialog.exec() == QDialog::Accepted; };

  for (QPushButton* b : {PadEditButton, PropertyButton, AddButton, CopyButton, DelButton})
    engine::RegisterLockedCommand(this, platform::FromQString(b->objectName()), [b](bool on) { b->setEnabled(on); });
  engine::ApplySessionLock(this);
  // The program ends without destroying its windows; the position is kept then too.
  platform::ConnectGuarded(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TAutoPilotListForm::FormDestroy);

  if (!AutoPilotListForm) AutoPilotListForm = this;
  platform::Guarded([this] { FormCreate(); });
}

// The body runs before QWidget deletes the children, so the lock callbacks are removed while their
// buttons still exist and pos() still gives the window's place. The global is cleared only when it
// points here, because another window may have taken it since.
TAutoPilotListForm::~TAutoPilotListForm() {
  engine::UnregisterLockedCommands(this);
  platform::Guarded([this] { FormDestroy(); });
  if (AutoPilotListForm == this) AutoPilotListForm = nullptr;
}

// Without stored values the window opens at 10, 10. The keys are the ones FormDestroy writes.
void TAutoPilotListForm::FormCreate() {
  platform::ProfileFile ini = platform::OpenSettings();
  const int top = static_cast<int>(ini.ReadInteger("AutoPilotForm", "Top", 10));
  const int left = static_cast<int>(ini.ReadInteger("AutoPilotForm", "Left", 10));
  move(left, top);
  LoadPilotList();
}

void TAutoPilotListForm::FormDestroy() {
  platform::ProfileFile ini = platform::OpenSettings();
  platform::ProfileFile::Update update(ini);
  ini.WriteInteger("AutoPilotForm", "Top", pos().y());
  ini.WriteInteger("AutoPilotForm", "Left", pos().x());
  update.Commit();
}

// ---------------------------------------------------------------- rows

namespace {
resources::StateMarks::Mark MenuMark(bool marked) {
  return marked ? resources::StateMarks::Checked : resources::StateMarks::Unchecked;
}
}  // namespace

void TAutoPilotListForm::AddRow(const std::string& name, bool marked) { PilotList->AddRow(name, MenuMark(marked)); }

std::vector<std::string> TAutoPilotListForm::Names() const { return PilotList->RowTexts(); }

std::string TAutoPilotListForm::RowName(int row) const { return PilotList->RowText(row); }

bool TAutoPilotListForm::RowMarked(int row) const { return PilotList->RowMark(row) == resources::StateMarks::Checked; }

void TAutoPilotListForm::SetRowMarked(int row, bool marked) { PilotList->SetRowMark(row, MenuMark(marked)); }

void TAutoPilotListForm::SetRowName(int row, const std::string& name) { PilotList->SetRowText(row, name); }

int TAutoPilotListForm::SelectedRow() const { return platform::SelectedRowOf(PilotList); }

void TAutoPilotListForm::SelectRow(int row) { platform::SelectRowOf(PilotList, row); }

// `to` counts in the list after the removal. With rows A B C, moving 1 to 2 takes B out, leaving A
// C, and inserts it at 2, giving A C B. The same item goes back in, so its name and mark travel
// with it.
void TAutoPilotListForm::MoveRow(int from, int to) {
  QListWidgetItem* item = PilotList->takeItem(from);
  PilotList->insertItem(to, item);
  SelectRow(to);
}

// Rebuilds the rows from the settings, marks included; the old items, and with them the selection,
// are gone.
void TAutoPilotListForm::LoadPilotList() {
  PilotList->clear();
  for (const catalogue::PilotRow& r : catalogue::LoadPilotList()) AddRow(r.name, r.marked);
}

// Stores the names in row order. The marks are not part of it: each is kept in its entry's own
// section and written when it changes.
void TAutoPilotListForm::SavePilotList() { catalogue::SavePilotList(Names()); }

// ---------------------------------------------------------------- list events

void TAutoPilotListForm::PilotListClick() {
  const int row = SelectedRow();
  // With nothing selected the boxes keep their last state instead of being cleared.
  if (row < 0) return;
  const catalogue::PilotOptions o = catalogue::ListOptions(RowName(row));
  PADCheck->setChecked(o.pad);
  AutoLOGOFFCheck->setChecked(o.autoLogoff);
}

// The button is not looked at, so a right press on the mark toggles it as well. A press at x = 13
// counts as on the mark, one at x = 14 does not.
void TAutoPilotListForm::PilotListMouseDown(Qt::MouseButton, const QPoint& pos) {
  const int row = SelectedRow();
  if (row < 0 || pos.x() >= kMarkHitWidth) return;
  // PressPilotMark has already changed the settings when it returns, so the row follows its
  // answer, and the menu is rebuilt after that. A refused press changes neither the row nor the
  // menu.
  switch (catalogue::PressPilotMark(RowName(row), RowMarked(row))) {
    case catalogue::MarkPress::Unmarked:
      SetRowMarked(row, false);
      catalogue::RebuildMainPilotMenu();
      break;
    case catalogue::MarkPress::Marked:
      SetRowMarked(row, true);
      catalogue::RebuildMainPilotMenu();
      break;
    case catalogue::MarkPress::Refused:
      platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::Ok, catalogue::TooManyMarksMessage());
      break;
  }
  PilotList->viewport()->update();
}

// ---------------------------------------------------------------- commands

void TAutoPilotListForm::AddButtonClick() {
  SelectRow(-1);
  TPilotPropertyForm dialog(this, this);
  dialog.LoadPilotProperty("");
  dialog.EditingPilot = false;
  if (!RunDialog(dialog)) return;
  const std::string name = dialog.PilotName();
  platform::InOneSettingsReplace([&] {
    // A section left behind by a removed entry must not lend the new one its mark.
    catalogue::ErasePilot(name);
    dialog.SavePilotProperty();
    AddRow(name, false);
    SavePilotList();
  });
  // Selected, so that connecting right after starts the new entry.
  SelectRow(PilotList->count() - 1);
}

void TAutoPilotListForm::PropertyButtonClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const std::string old = RowName(row);
  TPilotPropertyForm dialog(this, this);
  dialog.LoadPilotProperty(old);
  dialog.EditingPilot = true;
  if (!RunDialog(dialog)) {
    SelectRow(row);
    return;
  }
  const std::string name = dialog.PilotName();
  const bool renamed = name != old;
  const bool marked = RowMarked(row);
  platform::InOneSettingsReplace([&] {
    if (renamed) {
      catalogue::ErasePilot(old);
      // A section left behind under the new name (an auto-pilot removed with its
      // round list) must not lend the entry its old menu mark.
      catalogue::ErasePilot(name);
    }
    dialog.SavePilotProperty();
    // A renamed entry keeps its place in the menu.
    if (renamed && marked) catalogue::SetPilotMark(name, true);
    SetRowName(row, name);
    SavePilotList();
    SelectRow(row);
    if (renamed && marked) catalogue::SetPilotMenuCount(catalogue::CountMarkedPilots());
  });
  if (renamed && marked) catalogue::RebuildMainPilotMenu();
}

void TAutoPilotListForm::CopyButtonClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  TPilotPropertyForm dialog(this, this);
  dialog.LoadPilotProperty(RowName(row));
  dialog.NameEdit->clear();
  SelectRow(-1);
  dialog.EditingPilot = false;
  if (!RunDialog(dialog)) return;
  const std::string name = dialog.PilotName();
  AddRow(name, false);
  platform::InOneSettingsReplace([&] {
    catalogue::ErasePilot(name);
    dialog.SavePilotProperty();
    SavePilotList();
  });
}

void TAutoPilotListForm::DelButtonClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const std::string name = RowName(row);
  const std::string question = "オートパイロット "_sj + name + " を削除します。よろしいですか"_sj;
  if (platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::OkCancel, question) !=
      platform::MsgAnswer::Ok)
    return;
  platform::InOneSettingsReplace([&] {
    catalogue::DeletePilot(name);
    delete PilotList->takeItem(row);
    SelectRow(row < PilotList->count() ? row : -1);
    SavePilotList();
  });
  catalogue::RebuildMainPilotMenu();
}

void TAutoPilotListForm::UpButtonClick() {
  const int row = SelectedRow();
  // Covers both no selection (-1) and the top row (0), which has nowhere to go.
  if (row <= 0) return;
  MoveRow(row, row - 1);
  // Saved before the rebuild, so the settings hold the new order when the menu is made again.
  SavePilotList();
  catalogue::RebuildMainPilotMenu();
}

void TAutoPilotListForm::DownButtonClick() {
  const int row = SelectedRow();
  // The last row, count - 1, cannot move down.
  if (row < 0 || row >= PilotList->count() - 1) return;
  MoveRow(row, row + 1);
  SavePilotList();
  catalogue::RebuildMainPilotMenu();
}

void TAutoPilotListForm::PadEditButtonClick() { engine::OpenPadFileInEditor(); }

// Hides the window without destroying it: the DDE server goes on listening and the list keeps its
// rows.
void TAutoPilotListForm::Button1Click() { hide(); }

void TAutoPilotListForm::Button3Click() { platform::ShowHelp("AboutAutoLoginForm"); }

void TAutoPilotListForm::StartAutoPilot(const std::string& name, bool pad, bool autoLogoff) {
  if (!ui_) return;
  engine::StartAutoPilot(name, pad, autoLogoff, *ui_);
}

void TAutoPilotListForm::DdeServerItem1PokeData() {
  // The terminal waits for the acknowledgment: no box of this request may wait.
  platform::GuardedUnattended([this] {
    if (!ui_) return;
    std::vector<std::string> lines = DdeServer->ItemText(ItemName());
    // A word without an answer leaves the item as poked, advise loops
    // untouched; every answer is sent to them, also one equal to the word.
    if (engine::DispatchPoke(lines, *ui_)) DdeServer->SetItemText(ItemName(), lines);
  });
}

void TAutoPilotListForm::LOGINButtonClick() {
  platform::Guarded([this] {
    const int row = SelectedRow();
    if (row < 0) return;
    // The run takes the options as the boxes show them now, which may differ from those stored for
    // the entry.
    StartAutoPilot(RowName(row), PADCheck->isChecked(), AutoLOGOFFCheck->isChecked());
  });
}

// Replaces the item's whole text with this single line.
void TAutoPilotListForm::SetDdeItem(const std::string& text) { DdeServer->SetItemText(ItemName(), {text}); }

std::vector<std::string> TAutoPilotListForm::DdeItemText() const { return DdeServer->ItemText(ItemName()); }

void TAutoPilotListForm::SetErrorStatus(const std::string& text, engine::LabelColour colour) {
  SetColour(ErrorStatusPanel, colour);
  ErrorStatusPanel->setText(platform::ToQString(text));
}

void TAutoPilotListForm::SetTermDispVisible(bool visible) { TermDispLabel->setVisible(visible); }

void TAutoPilotListForm::SetDdeDisp(const std::string& text) { DDEDispLabel->setText(platform::ToQString(text)); }

void TAutoPilotListForm::SetRtnError(const std::string& text) { RTNErrorLabel->setText(platform::ToQString(text)); }

bool TAutoPilotListForm::PadChecked() const { return PADCheck->isChecked(); }

// Changes the box alone and stores nothing; selecting another row puts that entry's stored option
// over it. SetAutoLogoffChecked behaves the same way.
void TAutoPilotListForm::SetPadChecked(bool checked) { PADCheck->setChecked(checked); }

bool TAutoPilotListForm::AutoLogoffChecked() const { return AutoLOGOFFCheck->isChecked(); }

void TAutoPilotListForm::SetAutoLogoffChecked(bool checked) { AutoLOGOFFCheck->setChecked(checked); }

// show alone would leave a window that is already visible behind the others.
void TAutoPilotListForm::ShowPilotListWindow() {
  show();
  raise();
  activateWindow();
}

// With the pointer cleared here, a new window can become the instance before this one is
// destroyed, and the destructor then leaves that pointer alone. The position is still saved, by
// the destructor.
void TAutoPilotListForm::ReleaseAfterSession() {
  if (AutoPilotListForm == this) AutoPilotListForm = nullptr;
  deleteLater();
}
