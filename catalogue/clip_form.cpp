#include "catalogue/clip_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "catalogue/access_set_form.h"
#include "catalogue/clip_reservations.h"
#include "catalogue/clip_services.h"
#include "catalogue/main_window_form.h"
#include "catalogue/service_dialogs_form.h"
#include "engine/settings_lists.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

namespace {

// A radio button that a click checks but never unchecks, outside any group:
// the dialog itself keeps the AND / NOT pair exclusive and can clear both.
class JoinRadio : public QRadioButton {
 public:
  // Radios with one parent exclude each other by default, which would allow a single join among
  // all twelve in the keyword group.
  JoinRadio(const QString& text, QWidget* parent) : QRadioButton(text, parent) { setAutoExclusive(false); }

 protected:
  // The default step would toggle a radio without exclusion off on a second click; here a join
  // goes away only when the dialog calls setChecked(false).
  void nextCheckState() override {
    if (!isChecked()) setChecked(true);
  }
};

// The days list: the row that the view makes current as it takes the focus
// (tabbing into it) is no choice of the member's.
class DayList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  bool TakingFocus() const { return takingFocus_; }

 protected:
  void focusInEvent(QFocusEvent* e) override {
    takingFocus_ = true;
    QListWidget::focusInEvent(e);
    takingFocus_ = false;
  }

 private:
  bool takingFocus_ = false;
};

// The order is fixed: box p is loaded from and read into papers[p], so moving a label would attach
// it to another source's flag.
const char16_t* const kPapers[7] = {u"1.毎日新聞ニュース速報", u"2.読売新聞ニュース速報", u"3.朝日新聞ニュース速報",
                                    u"4.共同通信ニュース速報", u"5.時事通信ニュース速報",
                                    u"6.共同通信経済ニュース速報", u"7.毎日新聞企業ニュースリリース"};

QString Num(int n) { return QString::number(n); }

}  // namespace

TClipForm::TClipForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"クリッピングサービスのプロパティ"_s);

  ServiceNameEdit = new QLineEdit(this);
  ServiceNameLabel = new QLabel(u"サービス名"_s, this);
  ServiceNameLabel->setBuddy(ServiceNameEdit);
  UserNameCombo = new QComboBox(this);
  UserNameCombo->setEditable(true);
  UserNameCombo->setInsertPolicy(QComboBox::NoInsert);
  UserNameLabel = new QLabel(u"ユーザー名"_s, this);
  UserNameLabel->setBuddy(UserNameCombo);
  FolderGroup = new QGroupBox(u"フォルダ番号"_s, this);
  Folder1Radio = new QRadioButton(u"フォルダ１"_s, FolderGroup);
  Folder2Radio = new QRadioButton(u"フォルダ２"_s, FolderGroup);
  Folder3Radio = new QRadioButton(u"フォルダ３"_s, FolderGroup);
  auto* folders = new QHBoxLayout(FolderGroup);
  for (QRadioButton* r : {Folder1Radio, Folder2Radio, Folder3Radio}) folders->addWidget(r);
  LogFileEdit = new QLineEdit(this);
  LogFileLabel = new QLabel(u"ログファイル名"_s, this);
  LogFileLabel->setBuddy(LogFileEdit);

  AccessPanel = new QWidget(this);
  AccessSetLabel = new QLabel(AccessPanel);
  AccessSetLabel2 = new QLabel(AccessPanel);
  AccessButton = new QPushButton(u"アクセス制限(&A)"_s, AccessPanel);
  AccessButton->setAutoDefault(false);
  auto* access = new QGridLayout(AccessPanel);
  access->setContentsMargins(0, 0, 0, 0);
  access->addWidget(AccessSetLabel, 0, 0);
  access->addWidget(AccessSetLabel2, 1, 0);
  access->addWidget(AccessButton, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
  access->setColumnStretch(0, 1);
  AccessPanel->setMinimumHeight(40);

  Panel1 = new QWidget(this);
  NIFTYFolderEdit = new QLineEdit(Panel1);
  NIFTYFolderLabel = new QLabel(u"フォルダ名"_s, Panel1);
  NIFTYFolderLabel->setBuddy(NIFTYFolderEdit);
  GetDayEdit = new QLineEdit(u"7"_s, Panel1);
  GetDayEdit->setMaximumWidth(50);
  GetDayLabel = new QLabel(u"記事の保存日数"_s, Panel1);
  GetDayLabel->setBuddy(GetDayEdit);
  auto* dayList = new DayList(Panel1);
  GetDayList = dayList;
  GetDayList->setAccessibleName(GetDayLabel->text());
  for (int d = 1; d <= 14; ++d) GetDayList->addItem(Num(d));
  GetDayList->setMaximumWidth(50);
  // Whole rows only: a row cut in half looks like a fault.
  GetDayList->setFixedHeight(GetDayList->sizeHintForRow(0) * 5 + 2 * GetDayList->frameWidth());
  auto* papers = new QVBoxLayout;
  papers->setSpacing(2);
  for (int p = 0; p < 7; ++p) {
    PaperCheck[p] = new QCheckBox(QString::fromUtf16(kPapers[p]), Panel1);
    PaperCheck[p]->setObjectName(u"Paper"_s + Num(p + 1) + u"Check"_s);
    PaperCheck[p]->setChecked(true);
    papers->addWidget(PaperCheck[p]);
  }
  KeywordGroup = new QGroupBox(u"キーワード"_s, Panel1);
  auto* keys = new QGridLayout(KeywordGroup);
  keys->setVerticalSpacing(2);
  for (int k = 0; k < 7; ++k) {
    KeyCheck[k] = new QCheckBox(KeywordGroup);
    KeyCheck[k]->setObjectName(u"Key"_s + Num(k + 1) + u"Check"_s);
    KeyCheck[k]->setChecked(true);
    KeyEdit[k] = new QLineEdit(KeywordGroup);
    KeyEdit[k]->setObjectName(u"Key"_s + Num(k + 1) + u"Edit"_s);
    KeyEdit[k]->setMinimumWidth(170);
    keys->addWidget(KeyCheck[k], k, 0);
    keys->addWidget(KeyEdit[k], k, 1);
    if (k == 0) continue;
    // The joins of keyword k + 1 stand on the row above it.
    KeyAndRadio[k] = new JoinRadio(u"AND"_s, KeywordGroup);
    KeyNotRadio[k] = new JoinRadio(u"NOT"_s, KeywordGroup);
    KeyAndRadio[k]->setObjectName(u"Key"_s + Num(k + 1) + u"AndRadio"_s);
    KeyNotRadio[k]->setObjectName(u"Key"_s + Num(k + 1) + u"NotRadio"_s);
    keys->addWidget(KeyAndRadio[k], k - 1, 2);
    keys->addWidget(KeyNotRadio[k], k - 1, 3);
  }
  keys->setRowMinimumHeight(6, 22);

  auto* days = new QGridLayout;
  days->addWidget(NIFTYFolderLabel, 0, 0);
  days->addWidget(NIFTYFolderEdit, 0, 1, 1, 2);
  days->addWidget(GetDayLabel, 1, 0, Qt::AlignTop);
  days->addWidget(GetDayEdit, 1, 1, Qt::AlignTop);
  days->addWidget(GetDayList, 1, 2, Qt::AlignLeft);
  days->setColumnStretch(2, 1);
  auto* panel = new QGridLayout(Panel1);
  panel->addLayout(days, 0, 0);
  panel->addLayout(papers, 1, 0, Qt::AlignTop);
  panel->addWidget(KeywordGroup, 0, 1, 2, 1);

  OKButton = new QPushButton(u"OK(O)"_s, this);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(u"Cancel(&C)"_s, this);
  HelpButton = new QPushButton(u"ヘルプ(&H)"_s, this);
  CancelButton->setAutoDefault(false);
  HelpButton->setAutoDefault(false);

  auto* head = new QGridLayout;
  head->addWidget(ServiceNameLabel, 0, 0);
  head->addWidget(ServiceNameEdit, 0, 1);
  head->addWidget(UserNameLabel, 1, 0);
  head->addWidget(UserNameCombo, 1, 1);
  head->addWidget(LogFileLabel, 2, 0);
  head->addWidget(LogFileEdit, 2, 1);
  head->addWidget(FolderGroup, 0, 2, 2, 1);
  head->addWidget(AccessPanel, 2, 2, 1, 1);
  head->setColumnMinimumWidth(1, 200);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addWidget(HelpButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(Panel1);
  layout->addLayout(buttons);

  platform::ConnectGuarded(UserNameCombo, &QComboBox::editTextChanged, this, &TClipForm::UserNameComboChange);
  for (QRadioButton* r : {Folder1Radio, Folder2Radio, Folder3Radio})
    platform::ConnectGuarded(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) UserNameComboChange();
    });
  platform::ConnectGuarded(KeyCheck[0], &QCheckBox::toggled, this, &TClipForm::Key1CheckClick);
  for (int k = 0; k < 7; ++k) {
    QLineEdit* e = KeyEdit[k];
    platform::ConnectGuarded(e, &QLineEdit::textChanged, this, [this, e] { KeyEditChange(e); });
    if (k == 0) continue;
    platform::ConnectGuarded(KeyCheck[k], &QCheckBox::toggled, this, [this, k] { KeyCheckClick(k + 1); });
    for (QRadioButton* r : {KeyAndRadio[k], KeyNotRadio[k]})
      platform::ConnectGuarded(r, &QRadioButton::toggled, this, [this, k, r] { KeyAndRadioClick(k + 1, r); });
  }
  platform::ConnectGuarded(NIFTYFolderEdit, &QLineEdit::textChanged, this, &TClipForm::NIFTYFolderEditChange);
  platform::ConnectGuarded(GetDayEdit, &QLineEdit::textChanged, this, &TClipForm::GetDayEditChange);
  for (QCheckBox* p : PaperCheck) platform::ConnectGuarded(p, &QCheckBox::toggled, this, &TClipForm::PaperCheckClick);
  platform::ConnectGuarded(GetDayList, &QListWidget::itemClicked, this, &TClipForm::GetDayListClick);
  // Focus alone moves the current row; only the member's own choice counts.
  platform::ConnectGuarded(GetDayList, &QListWidget::currentRowChanged, this, [this, dayList] {
    if (!dayList->TakingFocus()) GetDayListClick();
  });
  platform::ConnectGuarded(AccessButton, &QPushButton::clicked, this, &TClipForm::AccessButtonClick);
  platform::ConnectGuarded(HelpButton, &QPushButton::clicked, this, &TClipForm::HelpButtonClick);
  platform::ConnectGuarded(OKButton, &QPushButton::clicked, this, &TClipForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  FormCreate();
  platform::FitAndCentre(this);
}

// The state of a dialog without a record. LoadClipService replaces the schedule when an existing
// service is edited.
void TClipForm::FormCreate() {
  ClipChanged = false;
  ClipServiceIndex = -1;
  Schedule = "A";
  ShowScheduleText(Schedule);
}

// No user is chosen yet, so the index stays at -1 from FormCreate. The name is also kept in
// NewClipServiceName, because LoadClipFields falls back to it whenever the chosen user and folder
// have no record.
void TClipForm::PrepareNew(const std::string& name) {
  FillClipUsers();
  NewClipServiceName = name;
  SetField(ServiceNameEdit, name);
  ServiceNameEdit->setReadOnly(true);
  SetField(NIFTYFolderEdit, platform::SafeCut(name, 10));
}

// The index must be found before LoadClipService, which reads the section name under that number.
// A name that is not in the list leaves it at -1.
void TClipForm::PrepareEdit(const std::string& name) {
  const std::vector<std::string> names = engine::ReadList(platform::OpenSettings(), "NIFObject");
  ClipServiceIndex = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      ClipServiceIndex = static_cast<int>(i);
      break;
    }
  FillClipUsers();
  LoadClipService(name);
  // User and folder number identify the record, so changing them here would switch the dialog to
  // another one.
  for (QWidget* w : std::initializer_list<QWidget*>{Folder1Radio, Folder2Radio, Folder3Radio, UserNameCombo})
    w->setEnabled(false);
  // Loading fills the fields through the same signals as typing and so raises ClipChanged; it has
  // to be lowered last, or an untouched service would count as changed.
  ClipChanged = false;
}

void TClipForm::FillClipUsers() {
  const QSignalBlocker block(UserNameCombo);
  UserNameCombo->clear();
  for (const std::string& u : engine::ReadList(platform::OpenSettings(), "IDList", "Name"))
    platform::AddCp932Item(UserNameCombo, u);
  UserNameCombo->setCurrentIndex(-1);
  UserNameCombo->setEditText(QString());
}

void TClipForm::LoadClipService(const std::string& name) {
  const platform::ProfileFile ini = platform::OpenSettings();
  const int index = ClipServiceIndex;
  const std::string sec = ini.ReadString("NIFObject", platform::IntToStr(index), "");
  const catalogue::ClipFields f = catalogue::ReadClipFields(ini, sec);
  SetField(ServiceNameEdit, name);
  platform::SetLoadedText(UserNameCombo, f.user);
  Schedule = f.access;
  ShowScheduleText(Schedule);
  const int folder = f.folder == "1" ? 1 : f.folder == "2" ? 2 : f.folder == "3" ? 3 : 0;
  CheckFolder(folder);
  // A folder number without a radio finds no record by member and folder: the
  // dialog stays on the record it was opened for.
  if (folder == 0) ClipServiceIndex = index;
  LoadClipFields();
}

// Fills everything except user, folder number and schedule from the record at ClipServiceIndex, or
// with defaults when there is none.
void TClipForm::LoadClipFields() {
  const platform::ProfileFile ini = platform::OpenSettings();
  const std::string name =
      ClipServiceIndex < 0 ? std::string() : ini.ReadString("NIFObject", platform::IntToStr(ClipServiceIndex), "");
  // No record: a section that nothing writes, so every key gives its default.
  const catalogue::ClipFields f = catalogue::ReadClipFields(ini, name.empty() ? "$$$+++KKK" : name);
  SetField(ServiceNameEdit, name.empty() ? NewClipServiceName : name);
  // Without a record the online folder name stays the one proposed from the new service's name.
  SetField(NIFTYFolderEdit, name.empty() ? platform::SafeCut(NewClipServiceName, 10) : f.folderName);
  SetField(LogFileEdit, f.logFile);
  SetField(GetDayEdit, f.days);
  for (int k = 0; k < 7; ++k) SetField(KeyEdit[k], f.keywords[k]);
  // Checking a box clears both joins of its keyword through KeyCheckClick, so nothing of the
  // previously shown record survives. A join set afterwards unchecks the box again: with
  // andJoin[2] true, keyword 3 ends with AND on and its box off. If a record holds both joins, NOT
  // wins because it is set last.
  for (int k = 1; k < 7; ++k) KeyCheck[k]->setChecked(true);
  for (int k = 1; k < 7; ++k) {
    KeyAndRadio[k]->setChecked(f.andJoin[k]);
    KeyNotRadio[k]->setChecked(f.notJoin[k]);
  }
  for (int p = 0; p < 7; ++p) PaperCheck[p]->setChecked(f.papers[p]);
}

// Leaves its result in ClipExpressionList and ClipKeywordCount, so it must run before
// OKButtonClick queues a set job.
void TClipForm::BuildClipExpressions() {
  catalogue::ClipKeywordRows rows;
  for (int k = 0; k < 7; ++k) {
    rows.keywords[k] = Field(KeyEdit[k], u"キーワード"_s);
    rows.startsNew[k] = KeyCheck[k]->isChecked();
    if (k == 0) continue;
    rows.andJoin[k] = KeyAndRadio[k]->isChecked();
    rows.notJoin[k] = KeyNotRadio[k]->isChecked();
  }
  const catalogue::ClipExpressions e = catalogue::BuildClipExpressions(rows);
  ClipExpressionList = e.expressions;
  ClipKeywordCount = e.keywordCount;
}

// The :: is required, since this method hides the free function of the same name.
void TClipForm::ShowScheduleText(const std::string& schedule) {
  ::ShowScheduleText(schedule, AccessSetLabel, AccessSetLabel2);
}

// Without the qualifier this would call itself without end.
void TClipForm::ReserveClipRelease(const std::string& folderName, const std::string& user) {
  catalogue::ReserveClipRelease(folderName, user);
}

// Runs on every edit of the user text and on every folder switch. Text that is no listed user
// leaves the index and the fields as they are.
void TClipForm::UserNameComboChange() {
  ClipChanged = false;
  const QString text = UserNameCombo->currentText();
  int u = -1;
  for (int i = 0; i < UserNameCombo->count() && u < 0; ++i)
    if (UserNameCombo->itemText(i) == text) u = i;
  if (u < 0) return;
  const std::string folder = platform::IntToStr(CheckedFolder());
  // With no radio checked the lookup is made for folder "0". A negative result makes
  // LoadClipFields show defaults.
  ClipServiceIndex = catalogue::FindClipService(platform::OpenSettings(), UserText(), folder);
  LoadClipFields();
  // Only an empty name is filled, so a stored log file is kept. The proposal is built from the
  // user's 0-based list position and the folder number, as in ImportClipLog.
  if (LogFileEdit->text().isEmpty()) SetField(LogFileEdit, catalogue::ProposedClipLogFile(u, folder));
}

// The first keyword must start an expression, so the box is put back at once. That fires this
// handler again, which then finds it checked and stops.
void TClipForm::Key1CheckClick() {
  if (!KeyCheck[0]->isChecked()) KeyCheck[0]->setChecked(true);
}

// n is the keyword number, 2 to 7, hence n - 1 as index. A checked box and a join exclude each
// other; this handler keeps one half of that rule and KeyAndRadioClick the other.
void TClipForm::KeyCheckClick(int n) {
  if (KeyCheck[n - 1]->isChecked()) {
    KeyAndRadio[n - 1]->setChecked(false);
    KeyNotRadio[n - 1]->setChecked(false);
  }
  ClipChanged = true;
}

void TClipForm::KeyAndRadioClick(int n, QRadioButton* sender) {
  // Clearing the other radio below calls this handler for it as well; the early return ends that
  // chain.
  if (!sender->isChecked()) return;
  QRadioButton* other = sender == KeyAndRadio[n - 1] ? KeyNotRadio[n - 1] : KeyAndRadio[n - 1];
  other->setChecked(false);
  // This runs KeyCheckClick, which finds the box unchecked and so leaves the new join alone.
  KeyCheck[n - 1]->setChecked(false);
  ClipChanged = true;
}

// Runs on each change of the text, whether typed or loaded. One character that fails the test
// empties the whole field, and clear() brings the handler back with an empty text.
void TClipForm::KeyEditChange(QLineEdit* sender) {
  std::string text;
  // Text with no CP932 form is refused when OK converts it.
  if (platform::TryFromQString(sender->text(), text) && !catalogue::IsFullWidthKeyword(text)) {
    platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::Ok, "キーワードは全角のみです"_sj);
    sender->clear();
  }
  ClipChanged = true;
}

void TClipForm::NIFTYFolderEditChange() { ClipChanged = true; }
void TClipForm::GetDayEditChange() { ClipChanged = true; }
void TClipForm::PaperCheckClick() { ClipChanged = true; }

// Setting the text runs GetDayEditChange, so picking another day counts as an online change. There
// may be no current item, hence the test.
void TClipForm::GetDayListClick() {
  if (const QListWidgetItem* item = GetDayList->currentItem()) GetDayEdit->setText(item->text());
}

void TClipForm::AccessButtonClick() {
  // A schedule is no online setting: ClipChanged stays as it is.
  if (const auto schedule = catalogue::EditAccessSchedule(this, Schedule)) {
    ShowScheduleText(*schedule);
    Schedule = *schedule;
  }
}

void TClipForm::HelpButtonClick() { platform::ShowHelp("ClipProperty"); }

// A refused check or a declined question returns with the dialog still open and nothing queued or
// stored.
void TClipForm::OKButtonClick() {
  const catalogue::ClipInput in = Input();
  platform::ProfileFile ini = platform::OpenSettings();
  if (const auto refusal = catalogue::CheckClipInput(ini, in, ClipServiceIndex)) {
    platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::Ok, refusal->message);
    if (refusal->check == catalogue::ClipCheck::SameName || refusal->check == catalogue::ClipCheck::ServiceName) {
      ServiceNameEdit->setFocus();
      ServiceNameEdit->selectAll();
    }
    return;
  }
  BuildClipExpressions();
  const std::vector<std::string> sent = catalogue::SentExpressions(ClipExpressionList);
  auto ask = [](const std::string& q) {
    return platform::MessageBox(platform::MsgKind::Confirmation, platform::MsgButtons::OkCancel, q) ==
           platform::MsgAnswer::Ok;
  };
  // An existing record whose online settings are untouched skips both branches: a new log file
  // name or schedule is stored without a question or a job.
  if (ClipServiceIndex < 0) {
    if (!ask("クリッピングサービス設定を予約しますか"_sj)) return;
    catalogue::ReserveClipSet(in.user, in.folderName, in.days, in.papers, sent, ClipKeywordCount);
  } else if (ClipChanged) {
    if (!ask("クリッピングサービス設定変更を予約しますか"_sj)) return;
    // The folder is released under the name it has online, which the member may have edited.
    catalogue::ReserveClipRelease(catalogue::StoredClipFolderName(ini, ClipServiceIndex), in.user);
    catalogue::ReserveClipSet(in.user, in.folderName, in.days, in.papers, sent, ClipKeywordCount);
  }
  // Saving comes after the jobs because the release above still reads the old folder name from the
  // settings.
  SaveClipService();
  accept();
}

void TClipForm::SaveClipService() {
  const catalogue::ClipInput in = Input();
  platform::ProfileFile ini = platform::OpenSettings();
  catalogue::SaveClipService(ini, in, ClipServiceIndex, Schedule);
  // The lists are reloaded after the write so that they show the new entry; there may be no main
  // window.
  if (TDravel* w = catalogue::MainWindow()) w->ReloadServiceLists();
}

// Joins at index 0 keep their defaults, as the first keyword has no radios.
catalogue::ClipInput TClipForm::Input() const {
  catalogue::ClipInput in;
  in.name = Field(ServiceNameEdit, u"サービス名"_s);
  in.user = UserText();
  in.folder = CheckedFolder();
  in.logFile = Field(LogFileEdit, u"ログファイル名"_s);
  in.folderName = Field(NIFTYFolderEdit, u"フォルダ名"_s);
  in.days = Field(GetDayEdit, u"記事の保存日数"_s);
  for (int k = 0; k < 7; ++k) {
    in.rows.keywords[k] = Field(KeyEdit[k], u"キーワード"_s);
    in.rows.startsNew[k] = KeyCheck[k]->isChecked();
    in.papers[k] = PaperCheck[k]->isChecked();
    if (k == 0) continue;
    in.rows.andJoin[k] = KeyAndRadio[k]->isChecked();
    in.rows.notJoin[k] = KeyNotRadio[k]->isChecked();
  }
  return in;
}

void TClipForm::SetField(QLineEdit* edit, const std::string& text) {
  platform::SetLoadedText(edit, text);
}

std::string TClipForm::Field(const QLineEdit* edit, const QString& caption) const {
  return platform::FieldBytes(edit, caption);
}

std::string TClipForm::UserText() const {
  return platform::ComboBytes(UserNameCombo, u"ユーザー名"_s);
}

// 0 stands for no folder chosen; CheckFolder takes the same value to clear all three.
int TClipForm::CheckedFolder() const {
  if (Folder1Radio->isChecked()) return 1;
  if (Folder2Radio->isChecked()) return 2;
  if (Folder3Radio->isChecked()) return 3;
  return 0;
}

void TClipForm::CheckFolder(int folder) {
  QRadioButton* radios[3] = {Folder1Radio, Folder2Radio, Folder3Radio};
  if (folder >= 1 && folder <= 3) {
    // Turning a radio on runs UserNameComboChange, so the record lookup follows from here.
    radios[folder - 1]->setChecked(true);
    return;
  }
  // Auto-exclusive radios can only be cleared with the exclusion off.
  for (QRadioButton* r : radios) {
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
}

namespace catalogue {

// Each hook builds a fresh form, so no state carries over between uses; exec returns only once the
// dialog is closed, which lets the form live on the stack.
void InstallClipService() {
  MainWindowExtensions& ext = Extensions();
  ext.addClipService = [](TDravel& w, const std::string& name) {
    TClipForm form(&w);
    form.PrepareNew(name);
    form.exec();
  };
  ext.editClipService = [](TDravel& w, const std::string& name) {
    TClipForm form(&w);
    form.PrepareEdit(name);
    form.exec();
  };
}

}  // namespace catalogue
