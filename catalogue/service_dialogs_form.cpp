#include "catalogue/service_dialogs_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "catalogue/access_schedule.h"
#include "catalogue/access_set_form.h"
#include "catalogue/myforum_form.h"
#include "engine/captured_logs.h"
#include "engine/section_names.h"
#include "engine/settings_lists.h"
#include "platform/accessibility_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

namespace {

// Every text of the catalogue is at most 255 bytes.
constexpr std::size_t kTextBytes = 255;

// Keeps a field within `limit` CP932 bytes as the member types, never cutting
// a double-byte character in two.
void LimitBytes(QLineEdit* edit, std::size_t limit) {
  // With a limit of 8, seven ASCII characters and one double-byte character make 9 bytes; a cut at
  // 8 would split the last one, so 7 bytes remain. Text that does not convert to CP932 is let
  // through here. setText emits textChanged again, but the shortened text fits and that second run
  // returns at once.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, limit](const QString& text) {
    std::string bytes;
    if (!platform::TryFromQString(text, bytes) || bytes.size() <= limit) return;
    const int pos = edit->cursorPosition();
    edit->setText(platform::ToQString(platform::SafeCut(bytes, limit)));
    // setText moves the cursor to the end, so the earlier position is put back, held within the
    // shorter text.
    edit->setCursorPosition(std::min(pos, static_cast<int>(edit->text().size())));
  });
}

QLineEdit* NewEdit(QWidget* parent, std::size_t limit = kTextBytes) {
  auto* e = new QLineEdit(parent);
  LimitBytes(e, limit);
  return e;
}

QPushButton* NewButton(QWidget* parent, const QString& caption, bool isDefault = false) {
  auto* b = new QPushButton(caption, parent);
  b->setDefault(isDefault);
  // Buttons in a QDialog are auto-default unless told otherwise; a focused Cancel or Help button
  // would then take the Enter key away from OK.
  b->setAutoDefault(isDefault);
  return b;
}

void FinishDialog(QDialog* d) {
  d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  platform::FitAndCentre(d);
}

QVBoxLayout* ButtonColumn(std::initializer_list<QPushButton*> buttons) {
  auto* col = new QVBoxLayout;
  for (QPushButton* b : buttons) col->addWidget(b);
  col->addStretch(1);
  return col;
}

// Changes the text alone and leaves currentIndex where it was, which is why the dialog code looks
// items up by their text.
void SetComboText(QComboBox* combo, const std::string& cp932) { combo->setEditText(platform::ToQString(cp932)); }

// Decision checks on a name that becomes a settings section: a warning and false when refused.
bool UsableServiceName(const QLineEdit* edit, const QString& caption, std::string& name) {
  name = platform::FieldBytes(edit, caption);
  if (catalogue::IsUsableServiceName(name)) return true;
  platform::Warn(engine::UnusableNameMessage(name));
  return false;
}

// A name that becomes part of a file path.
bool SafeFileName(const std::string& name, const QString& caption) {
  if (engine::IsSafeNamePart(name)) return true;
  platform::Warn(catalogue::UnsafeFileNameWarning(platform::FromQString(u"「"_s + caption + u"」"_s)));
  return false;
}

void WarnOk(const std::string& text) { platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::Ok, text); }

QGroupBox* SchedulePanel(TScheduleDialog* d, QPushButton* button) {
  auto* box = new QGroupBox(d);
  auto* l = new QGridLayout(box);
  // The labels come from the TScheduleDialog constructor and move into the box with this layout,
  // so a dialog can have one such panel. The button spans both label rows.
  l->addWidget(d->AccessSetLabel, 0, 0);
  l->addWidget(d->AccessSetLabel2, 1, 0);
  l->addWidget(button, 0, 1, 2, 1, Qt::AlignVCenter);
  l->setColumnStretch(0, 1);
  // The labels are still empty when the constructor fixes the dialog's size, so this reserves room
  // for the schedule text that is shown later.
  d->AccessSetLabel->setMinimumWidth(200);
  return box;
}

}  // namespace

namespace catalogue {

void SetFieldText(QLineEdit* edit, const std::string& cp932) {
  const QSignalBlocker block(edit);
  platform::SetLoadedText(edit, cp932);
}

}  // namespace catalogue

// ---------------------------------------------------------------- schedule text

void ShowScheduleText(const std::string& schedule, QLabel* first, QLabel* second) {
  const std::optional<catalogue::ScheduleLines> lines = catalogue::ScheduleTextLines(schedule);
  // A schedule that yields no lines leaves the labels with their previous text.
  if (!lines) return;
  first->setText(platform::ToQString(lines->first));
  second->setText(platform::ToQString(lines->second));
}

void ShowScheduleText(const std::string& schedule, TScheduleDialog& dialog) {
  ShowScheduleText(schedule, dialog.AccessSetLabel, dialog.AccessSetLabel2);
}

TScheduleDialog::TScheduleDialog(QWidget* parent) : QDialog(parent) {
  AccessSetLabel = new QLabel(this);
  AccessSetLabel2 = new QLabel(this);
}

// Without a result both Schedule and the labels stay as they were. A new schedule is held in the
// dialog alone until OK copies it into Result, so Cancel drops it.
void TScheduleDialog::EditSchedule() {
  const std::optional<std::string> result = catalogue::EditAccessSchedule(this, Schedule);
  if (!result) return;
  ShowScheduleText(*result, *this);
  Schedule = *result;
}

// Returns a reference to one shared function object, so assigning to it changes how the dialogs
// are run from then on. The default runs exec() and reports whether the dialog was accepted.
std::function<bool(QDialog&)>& TScheduleDialog::RunModal() {
  static std::function<bool(QDialog&)> run = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
  return run;
}

bool TScheduleDialog::ShowModal() { return RunModal()(*this); }

// ---------------------------------------------------------------- forum

TForumParamSetForm::TForumParamSetForm(QWidget* parent) : TScheduleDialog(parent) {
  setWindowTitle(u"フォーラムのプロパティ"_s);
  ForumNameEdit = NewEdit(this);
  GoCommandEdit = NewEdit(this);
  LogBaseNameEdit = NewEdit(this);
  HandleEdit = NewEdit(this);
  ForumFolderCheck = new QCheckBox(u"フォーラム用のフォルダにログを残す"_s, this);
  ForumFolderCheck->hide();
  AccessBottun = NewButton(this, u"アクセス制限(&A)"_s);
  MyForumButton = NewButton(this, u"MyForumから選ぶ(&M)"_s);
  Button1 = NewButton(this, u"OK(&O)"_s, true);
  Button2 = NewButton(this, u"Cancel(&C)"_s);
  Button3 = NewButton(this, u"ヘルプ(&H)"_s);

  auto* form = new QFormLayout;
  form->addRow(u"フォーラム名"_s, ForumNameEdit);
  form->addRow(u"GOコマンド"_s, GoCommandEdit);
  form->addRow(u"ログファイルベース"_s, LogBaseNameEdit);
  form->addRow(u"入会時使用するﾊﾝﾄﾞﾙ"_s, HandleEdit);
  ForumNameEdit->setMinimumWidth(220);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(SchedulePanel(this, AccessBottun));
  auto* pick = new QHBoxLayout;
  pick->addStretch(1);
  pick->addWidget(MyForumButton);
  left->addLayout(pick);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(ButtonColumn({Button1, Button2, Button3}));

  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TForumParamSetForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  platform::ConnectGuarded(Button3, &QPushButton::clicked, this, &TForumParamSetForm::Button3Click);
  platform::ConnectGuarded(AccessBottun, &QPushButton::clicked, this, &TForumParamSetForm::AccessBottunClick);
  platform::ConnectGuarded(MyForumButton, &QPushButton::clicked, this, &TForumParamSetForm::MyForumButtonClick);
  FinishDialog(this);
}

void TForumParamSetForm::Button1Click() {
  catalogue::ForumEntry e;
  e.goWord = platform::FieldBytes(GoCommandEdit, u"GOコマンド"_s);
  e.logBase = platform::FieldBytes(LogBaseNameEdit, u"ログファイルベース"_s);
  e.handle = platform::FieldBytes(HandleEdit, u"入会時使用するﾊﾝﾄﾞﾙ"_s);
  if (ForumNameEdit->text().isEmpty()) return WarnOk("フォーラム名を入力してください"_sj);
  if (e.goWord.empty()) return WarnOk("GOコマンドを入力してください"_sj);
  if (e.logBase.empty()) return WarnOk("ログファイルベース名を入力してください"_sj);
  if (e.logBase.size() > 6) return WarnOk("ログファイルベース名は6文字までです"_sj);
  if (!UsableServiceName(ForumNameEdit, u"フォーラム名"_s, e.name)) return;
  if (!SafeFileName(e.logBase, u"ログファイルベース"_s)) return;
  // Two forums on one base would share their captured files. An edit cannot
  // change the base, so a clash it finds is older and no reason to refuse.
  if (EditedName.empty())
    if (const auto other = catalogue::ForumUsingLogBase(e.logBase, {e.name}))
      return WarnOk(catalogue::SharedLogBaseWarning(e.logBase, *other));
  e.ownFolder = ForumFolderCheck->isChecked();
  e.schedule = Schedule;
  Result = e;
  accept();
}

void TForumParamSetForm::AccessBottunClick() { EditSchedule(); }

// Replaceable in the same way as RunModal, but for the picker dialog.
std::function<bool(TMyForumForm&)>& TForumParamSetForm::RunMyForum() {
  static std::function<bool(TMyForumForm&)> run = [](TMyForumForm& d) { return d.exec() == QDialog::Accepted; };
  return run;
}

void TForumParamSetForm::MyForumButtonClick() {
  TMyForumForm picker(this);
  if (!RunMyForum()(picker)) return;
  const std::optional<std::string> line = picker.SelectedEntry();
  // Leaving the picker without a selected line changes no field. A pick replaces the name, the GO
  // word and the log base, while the handle and the schedule keep what was entered.
  if (!line) return;
  const catalogue::MyForumPick p = catalogue::PickFromMyForumLine(*line);
  catalogue::SetFieldText(ForumNameEdit, p.name);
  catalogue::SetFieldText(GoCommandEdit, p.goWord);
  catalogue::SetFieldText(LogBaseNameEdit, p.logBase);
}

void TForumParamSetForm::Button3Click() { platform::ShowHelp("SetForum_SetStanderd"); }

// ---------------------------------------------------------------- General

TGeneralSetForm::TGeneralSetForm(QWidget* parent) : TScheduleDialog(parent) {
  setWindowTitle(u"Generalのプロパティ"_s);
  GeneralNameEdit = NewEdit(this);
  GeneralNameEdit->setMinimumWidth(220);
  GeneralKindCombo = new QComboBox(this);
  GeneralKindCombo->setEditable(true);
  GeneralKindCombo->setInsertPolicy(QComboBox::NoInsert);
  Notebook1 = new QStackedWidget(this);

  auto* mail = new QWidget;
  MailLogCombo = new QComboBox(mail);
  MailLogCombo->setEditable(true);
  MailLogCombo->setInsertPolicy(QComboBox::NoInsert);
  auto* mailForm = new QFormLayout(mail);
  mailForm->setContentsMargins(0, 0, 0, 0);
  mailForm->addRow(u"メールのログファイル"_s, MailLogCombo);
  Notebook1->addWidget(mail);
  Notebook1->addWidget(new QWidget);  // お知らせ
  Notebook1->addWidget(new QWidget);  // クリッピングサービス

  auto* bill = new QWidget;
  UserCombo = new QComboBox(bill);
  UserCombo->setEditable(true);
  UserCombo->setInsertPolicy(QComboBox::NoInsert);
  BillLogEdit = NewEdit(bill);
  BillIdEdit = NewEdit(bill);
  BillIdEdit->hide();
  auto* billForm = new QFormLayout(bill);
  billForm->setContentsMargins(0, 0, 0, 0);
  billForm->addRow(u"ユーザー名"_s, UserCombo);
  billForm->addRow(u"ﾛｸﾞﾌｧｲﾙ"_s, BillLogEdit);
  Notebook1->addWidget(bill);

  auto* other = new QWidget;
  OtherLogEdit = NewEdit(other);
  Button1 = NewButton(other, u"ファイル参照(&R)"_s);
  auto* otherForm = new QFormLayout(other);
  otherForm->setContentsMargins(0, 0, 0, 0);
  otherForm->addRow(u"ﾛｸﾞﾌｧｲﾙ"_s, OtherLogEdit);
  auto* browse = new QHBoxLayout;
  browse->addStretch(1);
  browse->addWidget(Button1);
  otherForm->addRow(browse);
  Notebook1->addWidget(other);

  AccessButton = NewButton(this, u"アクセス制限(&A)"_s);
  AccessPanel = SchedulePanel(this, AccessButton);
  OKButton = NewButton(this, u"OK(&O)"_s, true);
  Button2 = NewButton(this, u"Cancel(&C)"_s);
  HelpButton = NewButton(this, u"ヘルプ(&H)"_s);

  auto* form = new QFormLayout;
  form->addRow(u"サービスの名前"_s, GeneralNameEdit);
  form->addRow(u"サービスの種類"_s, GeneralKindCombo);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(Notebook1);
  left->addWidget(AccessPanel);
  left->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(ButtonColumn({OKButton, Button2, HelpButton}));

  platform::ConnectGuarded(GeneralKindCombo, &QComboBox::currentTextChanged, this, &TGeneralSetForm::GeneralKindComboChange);
  platform::ConnectGuarded(UserCombo, &QComboBox::currentTextChanged, this, &TGeneralSetForm::UserComboChange);
  platform::ConnectGuarded(AccessButton, &QPushButton::clicked, this, &TGeneralSetForm::AccessButtonClick);
  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TGeneralSetForm::Button1Click);
  platform::ConnectGuarded(OKButton, &QPushButton::clicked, this, &TGeneralSetForm::OKButtonClick);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  platform::ConnectGuarded(HelpButton, &QPushButton::clicked, this, &TGeneralSetForm::HelpButtonClick);
  FormCreate();
  AccessPanel->hide();
  FinishDialog(this);
}

void TGeneralSetForm::FormCreate() { Schedule = "A"; }

int TGeneralSetForm::Page() const { return Notebook1->currentIndex(); }

std::string TGeneralSetForm::KindText() const {
  std::string out;
  platform::TryFromQString(GeneralKindCombo->currentText(), out);
  return out;
}

void TGeneralSetForm::GeneralKindComboChange() {
  const QString text = GeneralKindCombo->currentText();
  for (int i = 0; i < GeneralKindCombo->count(); ++i)
    if (GeneralKindCombo->itemText(i) == text) Notebook1->setCurrentIndex(i);
  const bool bill = Page() == catalogue::kBillPage;
  AccessPanel->setVisible(bill);
  AccessButton->setVisible(bill);
  if (bill) ShowScheduleText(Schedule, *this);
  platform::FitFixedSize(this);  // the schedule panel comes and goes with the billing page
}

void TGeneralSetForm::UserComboChange() {
  const QString text = UserCombo->currentText();
  int index = -1;
  // The first item with this text wins, so of two users with the same name the lower number is
  // taken.
  for (int i = 0; i < UserCombo->count() && index < 0; ++i)
    if (UserCombo->itemText(i) == text) index = i;
  if (index < 0) {
    // Text that is no listed user is removed from the field; signals are blocked so that this does
    // not run the slot again.
    const QSignalBlocker block(UserCombo);
    UserCombo->setEditText(QString());
    return;
  }
  // The item index is the user's number in the IDList section, as InitGeneralDialog adds the users
  // in that order. The third user has index 2, which gives the log name U2BILL.LOG and the ID
  // stored under the key ID2.
  catalogue::SetFieldText(BillLogEdit, "U" + platform::IntToStr(index) + "BILL.LOG");
  const platform::ProfileFile ini = platform::OpenSettings();
  catalogue::SetFieldText(BillIdEdit, ini.ReadString("IDList", "ID" + platform::IntToStr(index), ""));
}

void TGeneralSetForm::AccessButtonClick() { EditSchedule(); }

// Another replaceable function, this one for choosing a file. An empty path means that the choice
// was cancelled and becomes nullopt, so the log field keeps its text.
std::function<std::optional<QString>(QWidget*)>& TGeneralSetForm::OpenDialog1() {
  static std::function<std::optional<QString>(QWidget*)> open = [](QWidget* parent) -> std::optional<QString> {
    const QString path = QFileDialog::getOpenFileName(parent, u"ログファイル"_s);
    if (path.isEmpty()) return std::nullopt;
    return path;
  };
  return open;
}

void TGeneralSetForm::Button1Click() {
  // The path arrives as Unicode with no stored bytes to keep, so the text is set directly and
  // FieldText converts it on OK.
  if (const std::optional<QString> path = OpenDialog1()(this)) OtherLogEdit->setText(*path);
}

void TGeneralSetForm::OKButtonClick() {
  auto ask = [](const std::string& text) {
    platform::MessageBox(platform::MsgKind::Confirmation, platform::MsgButtons::Ok, text);
  };
  bool failed = false;
  if (GeneralNameEdit->text().isEmpty()) {
    ask("サービスの名前を入力してください"_sj);
    failed = true;
  }
  const QString kind = GeneralKindCombo->currentText();
  int page = -1;
  for (int i = 0; i < GeneralKindCombo->count() && page < 0; ++i)
    if (GeneralKindCombo->itemText(i) == kind) page = i;
  if (page < 0) {
    ask("そのサービスには対応していません"_sj);
    failed = true;
  }
  if (page == catalogue::kMailPage) {
    bool listed = false;
    for (int i = 0; i < MailLogCombo->count(); ++i) listed = listed || MailLogCombo->itemText(i) == MailLogCombo->currentText();
    if (!listed) {
      ask("そのメールのログファイルは登録されていません"_sj);
      failed = true;
    }
  }
  if (failed) return;
  catalogue::GeneralEntry e;
  if (!UsableServiceName(GeneralNameEdit, u"サービスの名前"_s, e.name)) return;
  e.service = catalogue::GeneralServiceWords()[static_cast<std::size_t>(page)];
  e.page = Page();
  e.schedule = Schedule;
  e.mailLog = platform::ComboBytes(MailLogCombo, u"メールのログファイル"_s);
  e.billUser = platform::ComboBytes(UserCombo, u"ユーザー名"_s);
  e.billLog = platform::FieldBytes(BillLogEdit, u"ﾛｸﾞﾌｧｲﾙ"_s);
  e.billId = platform::FieldBytes(BillIdEdit, u"ユーザー名"_s);
  e.otherLog = platform::FieldBytes(OtherLogEdit, u"ﾛｸﾞﾌｧｲﾙ"_s);
  Result = e;
  accept();
}

void TGeneralSetForm::HelpButtonClick() { platform::ShowHelp("SetGeneral"); }

void InitGeneralDialog(TGeneralSetForm& d) {
  catalogue::SetFieldText(d.GeneralNameEdit, "");
  {
    const QSignalBlocker block(d.GeneralKindCombo);
    d.GeneralKindCombo->clear();
    for (const std::string& w : catalogue::GeneralServiceWords()) platform::AddCp932Item(d.GeneralKindCombo, w);
    SetComboText(d.GeneralKindCombo, catalogue::GeneralServiceWords()[0]);
  }
  catalogue::SetFieldText(d.BillLogEdit, "");
  catalogue::SetFieldText(d.OtherLogEdit, "");
  const QSignalBlocker blockUser(d.UserCombo);
  const QSignalBlocker blockMail(d.MailLogCombo);
  d.UserCombo->clear();
  d.UserCombo->setEditText(QString());
  d.Notebook1->setCurrentIndex(0);
  d.MailLogCombo->clear();
  d.AccessPanel->hide();
  d.AccessButton->hide();
  const platform::ProfileFile ini = platform::OpenSettings();
  const long long count = ini.ReadInteger("IDList", "Count", 0);
  std::vector<std::string> mails;
  for (long long i = 0; i < count; ++i) {
    platform::AddCp932Item(d.UserCombo, ini.ReadString("IDList", "Name" + platform::IntToStr(i), ""));
    const std::string mail = ini.ReadString("IDList", "Mail" + platform::IntToStr(i), "");
    bool seen = false;
    for (const std::string& m : mails) seen = seen || m == mail;
    if (seen) continue;
    mails.push_back(mail);
    platform::AddCp932Item(d.MailLogCombo, mail);
  }
  d.UserCombo->setEditText(QString());
  d.MailLogCombo->setEditText(QString());
}

// ---------------------------------------------------------------- PATIO

TPATIOSetForm::TPATIOSetForm(QWidget* parent) : TScheduleDialog(parent) {
  setWindowTitle(u"パティオのプロパティ"_s);
  ServiceNameEdit = NewEdit(this);
  ServiceNameEdit->setMinimumWidth(220);
  IDEdit = NewEdit(this);
  PasswordEdit = NewEdit(this);
  PasswordEdit->setEchoMode(QLineEdit::Password);
  HandleEdit = NewEdit(this);
  LogFileEdit = NewEdit(this);
  Button1 = NewButton(this, u"アクセス制限(&A)"_s);
  Button2 = NewButton(this, u"OK(&O)"_s, true);
  Button3 = NewButton(this, u"Cancel(&C)"_s);
  Button4 = NewButton(this, u"ヘルプ(&H)"_s);

  auto* form = new QFormLayout;
  form->addRow(u"サービスの名前"_s, ServiceNameEdit);
  form->addRow(u"主催者のID"_s, IDEdit);
  form->addRow(u"Password"_s, PasswordEdit);
  form->addRow(u"入会時に使用する\nハンドル"_s, HandleEdit);
  platform::Caption(qobject_cast<QLabel*>(form->labelForField(HandleEdit)), HandleEdit);
  form->addRow(u"ﾛｸﾞﾌｧｲﾙﾍﾞｰｽ"_s, LogFileEdit);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(SchedulePanel(this, Button1));
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(ButtonColumn({Button2, Button3, Button4}));

  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TPATIOSetForm::Button1Click);
  platform::ConnectGuarded(Button2, &QPushButton::clicked, this, &TPATIOSetForm::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
  platform::ConnectGuarded(Button4, &QPushButton::clicked, this, &TPATIOSetForm::Button4Click);
  FinishDialog(this);
}

void TPATIOSetForm::Button1Click() { EditSchedule(); }

void TPATIOSetForm::Button2Click() {
  catalogue::PatioEntry e;
  e.ownerId = platform::FieldBytes(IDEdit, u"主催者のID"_s);
  e.password = platform::FieldBytes(PasswordEdit, u"Password"_s);
  e.handle = platform::FieldBytes(HandleEdit, u"ハンドル"_s);
  e.logFile = platform::FieldBytes(LogFileEdit, u"ﾛｸﾞﾌｧｲﾙﾍﾞｰｽ"_s);
  auto refuse = [](const std::string& text, QLineEdit* focus) {
    WarnOk(text);
    focus->setFocus();
  };
  if (ServiceNameEdit->text().isEmpty()) return refuse("サービスの名前を入力して下さい"_sj, ServiceNameEdit);
  if (e.ownerId.empty() && !platform::Confirm("自分のパティオですか"_sj)) return IDEdit->setFocus();
  if (e.password.empty() && !e.ownerId.empty()) return refuse("パスワードを入力して下さい"_sj, PasswordEdit);
  if (e.logFile.empty()) return refuse("ログファイルベースを入力してください"_sj, LogFileEdit);
  if (e.logFile.size() > 6) return refuse("ログファイルベースは6文字以下で入力して下さい"_sj, LogFileEdit);
  if (!UsableServiceName(ServiceNameEdit, u"サービスの名前"_s, e.name)) return ServiceNameEdit->setFocus();
  if (!SafeFileName(e.logFile, u"ﾛｸﾞﾌｧｲﾙﾍﾞｰｽ"_s)) return LogFileEdit->setFocus();
  e.schedule = Schedule;
  Result = e;
  accept();
}

void TPATIOSetForm::Button4Click() { platform::ShowHelp("SetPatio_SetStanderd"); }

// ---------------------------------------------------------------- HP

THPSetForm::THPSetForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"HPの設定"_s);
  HPNameEdit = NewEdit(this);
  HPNameEdit->setMinimumWidth(220);
  HPIdEdit = NewEdit(this, 8);
  HPPasswordEdit = NewEdit(this);
  HPPasswordEdit->setEchoMode(QLineEdit::Password);
  HPLogFileNameEdit = NewEdit(this, 12);
  HPFolderNameEdit = NewEdit(this);
  HPFolderNameEdit->hide();
  Button1 = NewButton(this, u"OK(&O)"_s, true);
  CancelButton = NewButton(this, u"Cancel(&C)"_s);
  Button2 = NewButton(this, u"ヘルプ(&H)"_s);

  auto* form = new QFormLayout;
  form->setHorizontalSpacing(10);  // the longest caption would touch its field
  form->addRow(u"HPの名前"_s, HPNameEdit);
  form->addRow(u"HP主催者ID"_s, HPIdEdit);
  form->addRow(u"Password"_s, HPPasswordEdit);
  form->addRow(u"LOG File"_s, HPLogFileNameEdit);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(form, 1);
  layout->addLayout(ButtonColumn({Button1, CancelButton, Button2}));

  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &THPSetForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  platform::ConnectGuarded(Button2, &QPushButton::clicked, this, &THPSetForm::Button2Click);
  FinishDialog(this);
}

bool THPSetForm::event(QEvent* e) {
  // WindowActivate arrives whenever the window becomes active, so the focus returns to the name
  // field also after a message box or a switch from another window. The event still goes on to
  // QDialog.
  if (e->type() == QEvent::WindowActivate) platform::Guarded([this] { FormActivate(); });
  return QDialog::event(e);
}

void THPSetForm::FormActivate() { HPNameEdit->setFocus(); }

void THPSetForm::OKButtonClick() {
  catalogue::HPEntry e;
  e.id = platform::FieldBytes(HPIdEdit, u"HP主催者ID"_s);
  e.password = platform::FieldBytes(HPPasswordEdit, u"Password"_s);
  e.logFileName = platform::FieldBytes(HPLogFileNameEdit, u"LOG File"_s);
  e.folderName = platform::FieldBytes(HPFolderNameEdit, u"Folder"_s);
  if (HPNameEdit->text().isEmpty() || e.id.empty() || e.logFileName.empty() || e.folderName.empty())
    return WarnOk("すべての項目を入力してください"_sj);
  if (!UsableServiceName(HPNameEdit, u"HPの名前"_s, e.name)) return;
  if (!SafeFileName(e.logFileName, u"LOG File"_s)) return;
  if (e.folderName.back() != '/') {
    e.folderName += '/';
    catalogue::SetFieldText(HPFolderNameEdit, e.folderName);
  }
  Result = e;
  accept();
}

void THPSetForm::Button2Click() { platform::ShowHelp("SetHPForm"); }

// This class does not derive from TScheduleDialog but uses its RunModal, so a replaced runner
// applies to this dialog too.
bool THPSetForm::ShowModal() { return TScheduleDialog::RunModal()(*this); }
