#include "browse/pad_make_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "catalogue/main_window_form.h"
#include "catalogue/service_lists.h"
#include "engine/captured_log_readers.h"
#include "platform/accessibility_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

// The constructor sets this before it runs FormCreate. The destructor clears it only while it
// still points at the dialog being destroyed, so a dialog created later keeps its entry.
TPADMakeForm* PADMakeForm = nullptr;

namespace {

// Replaces a combo box's items; its text stays as it was (adding the first
// item to an editable combo box would otherwise make it the text).
void SetComboItems(QComboBox* combo, const std::vector<std::string>& items) {
  const QSignalBlocker block(combo);
  const QString text = combo->currentText();
  combo->clear();
  for (const std::string& s : items) platform::AddCp932Item(combo, s);
  combo->setCurrentIndex(-1);
  combo->setEditText(text);
}

void SetComboText(QComboBox* combo, const QString& text) {
  const QSignalBlocker block(combo);
  combo->setEditText(text);
}

// The item whose text is the combo's whole text (letter case counts); -1 for none.
int MatchingItem(const QComboBox* combo) {
  // The first match wins. The service list puts forums ahead of PATIOs, so a name found in both
  // selects the forum.
  return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

// ---------------------------------------------------------------- layout

TPADMakeForm::TPADMakeForm(QWidget* parent) : QDialog(parent) {
  // FormCreate reads the pages and fills the tab bar, so the widgets must exist before it runs.
  Build();
  PADMakeForm = this;
  platform::Guarded([this] { FormCreate(); });
}

TPADMakeForm::~TPADMakeForm() {
  if (PADMakeForm == this) PADMakeForm = nullptr;
}

TPADMakeForm::AddressBookHooks& TPADMakeForm::AddressBook() {
  static AddressBookHooks hooks;
  return hooks;
}

void TPADMakeForm::Build() {
  setWindowTitle(u"PAD作成支援ダイアログ"_s);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  QFont font(u"ＭＳ ゴシック"_s);
  font.setPixelSize(12);
  setFont(font);

  // Pages.
  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName(u"Notebook1"_s);
  Notebook1->setFrameShape(QFrame::StyledPanel);

  auto* mail = new QWidget(Notebook1);
  mail->setWindowTitle(u" メール "_s);
  {
    auto* g = new QGridLayout(mail);
    g->addWidget(Heading(u"メール PAD フォーマット作成"_s, mail), 0, 0, 1, 4);
    MailToEdit = new QLineEdit(mail);
    MailEmailCheck = new QCheckBox(u"E-Mail"_s, mail);
    Button2 = new QPushButton(u"アドレス帳(&A)"_s, mail);
    Button2->setAutoDefault(false);
    auto* toLabel = new QLabel(u"宛先："_s, mail);
    toLabel->setBuddy(MailToEdit);
    g->addWidget(toLabel, 1, 0);
    g->addWidget(MailToEdit, 1, 1, 1, 2);
    auto* toSide = new QHBoxLayout;
    toSide->addWidget(MailEmailCheck);
    toSide->addWidget(Button2);
    g->addLayout(toSide, 2, 1, 1, 3, Qt::AlignRight);
    MailSubEdit = new QLineEdit(mail);
    auto* subLabel = new QLabel(u"題名："_s, mail);
    subLabel->setBuddy(MailSubEdit);
    g->addWidget(subLabel, 3, 0);
    g->addWidget(MailSubEdit, 3, 1, 1, 3);
    auto* rule = new QFrame(mail);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    g->addWidget(rule, 4, 0, 1, 4);
    MailBinCheck = new QCheckBox(u"バイナリメール"_s, mail);
    g->addWidget(MailBinCheck, 5, 0, 1, 4);
    Label12 = new QLabel(u"アップロードファイル"_s, mail);
    MailUploadfileEdit = new QLineEdit(mail);
    RefButton = new QPushButton(u"参照(&R)"_s, mail);
    RefButton->setAutoDefault(false);
    Label12->setBuddy(MailUploadfileEdit);
    g->addWidget(Label12, 6, 0, 1, 4);
    g->addWidget(MailUploadfileEdit, 7, 0, 1, 3);
    g->addWidget(RefButton, 7, 3);
    g->setColumnStretch(1, 1);
    g->setRowStretch(8, 1);
    for (QWidget* w : {static_cast<QWidget*>(Label12), static_cast<QWidget*>(MailUploadfileEdit),
                       static_cast<QWidget*>(RefButton)})
      w->setEnabled(false);
  }

  auto* write = new QWidget(Notebook1);
  write->setWindowTitle(u"ﾌｫｰﾗﾑ･ﾊﾟﾃｨｵ"_s);
  {
    auto* g = new QGridLayout(write);
    g->addWidget(Heading(u"ﾌｧｰﾗﾑ･ﾊﾟﾃｨｵ書き込み PAD フォーマット作成"_s, write), 0, 0, 1, 3);
    ForumNameCombo = new QComboBox(write);
    MesCombo = new QComboBox(write);
    for (QComboBox* c : {ForumNameCombo, MesCombo}) {
      c->setEditable(true);
      c->setInsertPolicy(QComboBox::NoInsert);
      c->setCompleter(nullptr);  // the text is what was typed, never completed
      c->setMaxVisibleItems(20);
    }
    auto* nameLabel = new QLabel(u"ﾌｫｰﾗﾑ･ﾊﾟﾃｨｵ名："_s, write);
    nameLabel->setBuddy(ForumNameCombo);
    g->addWidget(nameLabel, 1, 0);
    g->addWidget(ForumNameCombo, 1, 1, 1, 2);
    auto* roomLabel = new QLabel(u"会議室名称："_s, write);
    roomLabel->setBuddy(MesCombo);
    g->addWidget(roomLabel, 2, 0);
    g->addWidget(MesCombo, 2, 1, 1, 2);
    ResNumEdit = new QLineEdit(write);
    ResNumEdit->setFixedWidth(60);
    g->addWidget(ResNumEdit, 3, 1);
    auto* resLabel = new QLabel(u"番の書き込みへのコメント"_s, write);
    platform::Caption(resLabel, ResNumEdit);
    g->addWidget(resLabel, 3, 2);
    MesSubEdit = new QLineEdit(write);
    auto* subLabel = new QLabel(u"題名："_s, write);
    subLabel->setBuddy(MesSubEdit);
    g->addWidget(subLabel, 4, 0);
    g->addWidget(MesSubEdit, 4, 1, 1, 2);
    g->setColumnStretch(2, 1);
    g->setRowStretch(5, 1);
  }

  auto* hp = new QWidget(Notebook1);
  hp->setWindowTitle(u" HP　"_s);
  {
    auto* g = new QGridLayout(hp);
    g->addWidget(Heading(u"HP 書き込み PAD フォーマット作成"_s, hp), 0, 0, 1, 2);
    HPNameCombo = new QComboBox(hp);
    HPNameCombo->setEditable(true);
    HPNameCombo->setInsertPolicy(QComboBox::NoInsert);
    HPNameCombo->setCompleter(nullptr);
    auto* nameLabel = new QLabel(u"HP名："_s, hp);
    nameLabel->setBuddy(HPNameCombo);
    g->addWidget(nameLabel, 1, 0);
    g->addWidget(HPNameCombo, 1, 1);
    HPSubEdit = new QLineEdit(hp);
    auto* subLabel = new QLabel(u"題名："_s, hp);
    subLabel->setBuddy(HPSubEdit);
    g->addWidget(subLabel, 2, 0);
    g->addWidget(HPSubEdit, 2, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(3, 1);
  }
  Notebook1->addWidget(mail);
  Notebook1->addWidget(write);
  Notebook1->addWidget(hp);

  TabSet1 = new QTabBar(this);
  TabSet1->setObjectName(u"TabSet1"_s);
  TabSet1->setShape(QTabBar::TriangularSouth);
  TabSet1->setDrawBase(false);
  TabSet1->setExpanding(false);
  TabSet1->setFocusPolicy(Qt::NoFocus);
  TabSet1->setFixedHeight(22);

  // Right-hand panel.
  OKButton = new QPushButton(u"OK(&O)"_s, this);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(u"Cancel(&C)"_s, this);
  Button1 = new QPushButton(u"ヘルプ(&H)"_s, this);
  for (QPushButton* b : {CancelButton, Button1}) b->setAutoDefault(false);
  SignRadioGroup = new QGroupBox(u"署名"_s, this);
  SignButtons = new QButtonGroup(SignRadioGroup);
  {
    auto* v = new QVBoxLayout(SignRadioGroup);
    const QString items[4] = {u"つけない"_s, u"署名１"_s, u"署名２"_s, u"署名３"_s};
    for (int i = 0; i < 4; ++i) {
      auto* r = new QRadioButton(items[i], SignRadioGroup);
      SignButtons->addButton(r, i);
      v->addWidget(r);
    }
  }
  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setNameFilter(u"All Files(*.*) (*)"_s);
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);

  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  left->addWidget(Notebook1, 1);
  left->addWidget(TabSet1);
  auto* right = new QVBoxLayout;
  right->addWidget(OKButton);
  right->addWidget(CancelButton);
  right->addWidget(Button1);
  right->addSpacing(8);
  right->addWidget(SignRadioGroup);
  right->addStretch(1);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(right);
  Notebook1->setFixedSize(400, 230);
  for (QPushButton* b : {OKButton, CancelButton, Button1}) b->setFixedWidth(96);
  SignRadioGroup->setFixedWidth(96);
  top->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
  adjustSize();
  platform::CentreOnScreen(this);

  platform::ConnectGuarded(OKButton, &QPushButton::clicked, this, &TPADMakeForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  platform::ConnectGuarded(Button1, &QPushButton::clicked, this, &TPADMakeForm::Button1Click);
  platform::ConnectGuarded(RefButton, &QPushButton::clicked, this, &TPADMakeForm::RefButtonClick);
  platform::ConnectGuarded(Button2, &QPushButton::clicked, this, &TPADMakeForm::Button2Click);
  platform::ConnectGuarded(TabSet1, &QTabBar::currentChanged, this, &TPADMakeForm::TabSet1Click);
  platform::ConnectGuarded(MailToEdit, &QLineEdit::textChanged, this, &TPADMakeForm::MailToEditChange);
  platform::ConnectGuarded(MailEmailCheck, &QCheckBox::toggled, this, &TPADMakeForm::MailEmailCheckClick);
  platform::ConnectGuarded(MailBinCheck, &QCheckBox::toggled, this, &TPADMakeForm::MailBinCheckClick);
  platform::ConnectGuarded(ForumNameCombo, &QComboBox::editTextChanged, this, &TPADMakeForm::ForumNameComboChange);
  platform::ConnectGuarded(SignButtons, &QButtonGroup::idClicked, this, &TPADMakeForm::SignRadioGroupClick);
}

// ---------------------------------------------------------------- openers

TPADMakeForm::ServiceNames TPADMakeForm::MainWindowNames() {
  ServiceNames names;
  if (TDravel* main = catalogue::MainWindow()) {
    auto rows = [](const ServiceListBox* list) {
      std::vector<std::string> r;
      for (int i = 0; i < list->count(); ++i) r.push_back(list->RowName(i));
      return r;
    };
    names.forums = rows(main->ForumList);
    names.patios = rows(main->PatioList);
    names.hps = rows(main->HPList);
    return names;
  }
  // Without a main window the catalogue gives the same lists in the same order.
  const catalogue::ServiceLists lists = catalogue::ReadServiceLists(platform::OpenSettings());
  for (const auto& r : lists[catalogue::kForumPage]) names.forums.push_back(r.name);
  for (const auto& r : lists[catalogue::kPatioPage]) names.patios.push_back(r.name);
  for (const auto& r : lists[catalogue::kHPPage]) names.hps.push_back(r.name);
  return names;
}

void TPADMakeForm::Run(TPADMakeForm& f) {
  // Returns once the dialog is closed, but the object still exists in the opener, so Finish can
  // read its fields. Finish runs after Cancel too, because the address book has to be closed
  // either way.
  const int result = f.exec();
  f.Finish(result);
}

void TPADMakeForm::OpenFromMainWindow(TDravel& main) {
  if (browse::RefusedDuringSession() || browse::RefusedWithoutEditor()) return;
  TPADMakeForm f(&main);
  f.PrepareForMainWindow(MainWindowNames());
  Run(f);
}

void TPADMakeForm::OpenForRoom(const std::string& service, int roomRow) {
  if (roomRow < 0) return;
  if (browse::RefusedDuringSession() || browse::RefusedWithoutEditor()) return;
  TPADMakeForm f(QApplication::activeWindow());
  f.PrepareForRoom(MainWindowNames(), service, roomRow);
  Run(f);
}

void TPADMakeForm::PrepareForMainWindow(const ServiceNames& names) {
  MailToEdit->clear();
  MailSubEdit->clear();
  MailUploadfileEdit->clear();
  // The text is emptied before the items are set, because SetComboItems keeps whatever text it
  // finds.
  SetComboText(ForumNameCombo, QString());
  std::vector<std::string> services = names.forums;
  services.insert(services.end(), names.patios.begin(), names.patios.end());
  SetComboItems(ForumNameCombo, services);
  std::vector<std::string> rooms;
  // No service is chosen yet, so the rooms are bare numbers from 1 to 20. FillMesCombo replaces
  // them once the service text names one with a captured menu.
  for (int k = 1; k <= 20; ++k) rooms.push_back(platform::IntToStr(k));
  SetComboText(MesCombo, QString());
  SetComboItems(MesCombo, rooms);
  ResNumEdit->clear();
  MesSubEdit->clear();
  SetComboText(HPNameCombo, QString());
  SetComboItems(HPNameCombo, names.hps);
  HPSubEdit->clear();
  ShowPage(kMailPage);
}

void TPADMakeForm::PrepareForRoom(const ServiceNames& names, const std::string& service, int roomRow) {
  MailToEdit->clear();
  MailSubEdit->clear();
  MailUploadfileEdit->clear();
  SetComboText(ForumNameCombo, platform::ToQString(service));
  std::vector<std::string> services = names.forums;
  services.insert(services.end(), names.patios.begin(), names.patios.end());
  SetComboItems(ForumNameCombo, services);
  FillMesCombo();
  ResNumEdit->clear();
  MesSubEdit->clear();
  SetComboText(HPNameCombo, QString());
  SetComboItems(HPNameCombo, names.hps);
  HPSubEdit->clear();
  ShowPage(kWritePage);
  if (roomRow < MesCombo->count()) {
    const QSignalBlocker block(MesCombo);
    MesCombo->setCurrentIndex(roomRow);
  } else if (roomRow < 20) {
    // The menu changed since the browser was filled: row r is still room r + 1.
    SetComboText(MesCombo, platform::ToQString(engine::RoomPlaceholder(roomRow + 1)));
  }
}

void TPADMakeForm::Finish(int result) {
  FormClose();
  if (result != QDialog::Accepted || !accepted_) return;
  browse::WritePadRequest(browse::PadBlock{*accepted_, ""});
}

// ---------------------------------------------------------------- pages and signature

void TPADMakeForm::FormCreate() {
  // The first tab added becomes current and emits currentChanged, which would run TabSet1Click
  // while the tabs are still being made. The Prepare methods choose the page later through
  // ShowPage.
  const QSignalBlocker block(TabSet1);
  while (TabSet1->count() > 0) TabSet1->removeTab(0);
  for (int i = 0; i < Notebook1->count(); ++i) TabSet1->addTab(Notebook1->widget(i)->windowTitle());
  // Looked up once per dialog, so the hook must be set before the dialog is created for the button
  // to work.
  Button2->setEnabled(static_cast<bool>(AddressBook().open));
}

int TPADMakeForm::PageShown() const { return Notebook1->currentIndex(); }

void TPADMakeForm::ShowPage(int page) {
  {
    // setCurrentIndex signals only a real change. On a new dialog the first tab is already
    // current, so relying on the signal would leave the mail page without its signature choice.
    // Blocking it and calling the handler directly gives one run in every case.
    const QSignalBlocker block(TabSet1);
    TabSet1->setCurrentIndex(page);
  }
  TabSet1Click();
}

void TPADMakeForm::TabSet1Click() {
  // The stack must change first, because PageShown on the next line reads the stack's index and
  // not the tab bar's.
  Notebook1->setCurrentIndex(TabSet1->currentIndex());
  SetSignChoice(StoredSign(PageShown()));
}

int TPADMakeForm::StoredSign(int page) const {
  // Page 1 uses the key "Page1Sign"; a missing key counts as 0, the item for no signature.
  // LoadSignatureLines reads the same key, so the two must change together.
  return static_cast<int>(
      platform::OpenSettings().ReadInteger("PadMake", "Page" + platform::IntToStr(page) + "Sign", 0));
}

void TPADMakeForm::SetSignChoice(int index) {
  if (QAbstractButton* b = SignButtons->button(index)) {
    b->setChecked(true);
    return;
  }
  // A stored value outside the group's items chooses none of them.
  SignButtons->setExclusive(false);
  // An exclusive group does not let its checked button be unticked, hence the switching off and on
  // around this loop.
  for (QAbstractButton* b : SignButtons->buttons()) b->setChecked(false);
  SignButtons->setExclusive(true);
}

void TPADMakeForm::SignRadioGroupClick(int index) {
  // Saved at the click and not at OK, so the choice stays for the next time even when the dialog
  // is cancelled.
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteInteger("PadMake", "Page" + platform::IntToStr(PageShown()) + "Sign", index);
}

void TPADMakeForm::Button1Click() { platform::ShowHelp("AboutPADMakeForm"); }

// ---------------------------------------------------------------- mail page

void TPADMakeForm::MailToEditChange() {
  if (MailToEdit->text().contains(u'@')) {
    // If this really ticks the box, MailEmailCheckClick runs inside the call and sets autoEmail_
    // to false, so the flag has to be set after it. With the two lines swapped, a tick made by the
    // '@' would pass for one made by hand.
    MailEmailCheck->setChecked(true);
    autoEmail_ = true;
    LockBinaryMail(true);
  } else {
    // Typing "a@" ticks the box, and deleting the '@' clears it again. A box ticked by hand with
    // no '@' in the text has autoEmail_ false and stays ticked.
    if (autoEmail_) MailEmailCheck->setChecked(false);
    // Also runs when a tick made by hand stays, so both boxes can end up ticked; OKButtonClick
    // refuses that pair.
    LockBinaryMail(false);
  }
}

void TPADMakeForm::MailEmailCheckClick() {
  if (MailEmailCheck->isChecked()) {
    autoEmail_ = false;
    LockBinaryMail(true);
  } else {
    LockBinaryMail(false);
  }
}

void TPADMakeForm::LockBinaryMail(bool on) {
  if (on) {
    // Unticking runs MailBinCheckClick only if the box was ticked. The lines below disable the
    // upload widgets in the other case as well.
    MailBinCheck->setChecked(false);
    MailBinCheck->setEnabled(false);
    RefButton->setEnabled(false);
    Label12->setEnabled(false);
    MailUploadfileEdit->setEnabled(false);
  } else {
    // Frees the check box alone; the upload widgets follow its tick through MailBinCheckClick.
    MailBinCheck->setEnabled(true);
  }
}

void TPADMakeForm::MailBinCheckClick() {
  const bool on = MailBinCheck->isChecked();
  MailUploadfileEdit->setEnabled(on);
  Label12->setEnabled(on);
  RefButton->setEnabled(on);
}

void TPADMakeForm::RefButtonClick() {
  if (OpenDialog1->exec() != QDialog::Accepted) return;
  const QStringList files = OpenDialog1->selectedFiles();
  if (!files.isEmpty()) MailUploadfileEdit->setText(files.first());
}

void TPADMakeForm::Button2Click() {
  if (AddressBook().open) AddressBook().open(*this);
}

void TPADMakeForm::FormClose() {
  if (AddressBook().close) AddressBook().close();
}

std::string TPADMakeForm::RecipientText() const { return platform::FromQString(MailToEdit->text()); }

void TPADMakeForm::SetRecipientText(const std::string& cp932) { MailToEdit->setText(platform::ToQString(cp932)); }

// ---------------------------------------------------------------- forum page

void TPADMakeForm::ForumNameComboChange() { FillMesCombo(); }

void TPADMakeForm::FillMesCombo() {
  std::string service;
  const int i = MatchingItem(ForumNameCombo);
  if (i >= 0) service = platform::ItemBytes(ForumNameCombo, i);
  else if (!platform::TryFromQString(ForumNameCombo->currentText(), service)) return;
  if (service.empty()) return;
  const std::optional<std::vector<std::string>> rooms = browse::RoomItemsOf(platform::OpenSettings(), service);
  if (!rooms) return;
  SetComboText(MesCombo, QString());
  SetComboItems(MesCombo, *rooms);
}

// ---------------------------------------------------------------- OK

void TPADMakeForm::OKButtonClick() {
  // Every field first, so a text with no CP932 form stops OK before any check.
  browse::PadMakeInput in;
  in.page = PageShown();
  switch (in.page) {
    case kMailPage:
      in.mail.to = platform::TypedText(MailToEdit->text(), u"宛先"_s);
      in.mail.subject = platform::TypedText(MailSubEdit->text(), u"題名"_s);
      in.mail.uploadFile = platform::TypedText(MailUploadfileEdit->text(), u"アップロードファイル"_s);
      in.mail.email = MailEmailCheck->isChecked();
      in.mail.binary = MailBinCheck->isChecked();
      break;
    case kWritePage:
      in.listed = MatchingItem(ForumNameCombo) >= 0;
      if (in.listed) in.write.service = platform::ComboBytes(ForumNameCombo, u"ﾌｫｰﾗﾑ･ﾊﾟﾃｨｵ名"_s);
      in.write.room = platform::ComboBytes(MesCombo, u"会議室名称"_s);
      in.write.comment = platform::TypedText(ResNumEdit->text(), u"コメント先"_s);
      in.write.subject = platform::TypedText(MesSubEdit->text(), u"題名"_s);
      break;
    default:
      in.listed = MatchingItem(HPNameCombo) >= 0;
      if (in.listed) in.hp.service = platform::ComboBytes(HPNameCombo, u"HP名"_s);
      in.hp.title = platform::TypedText(HPSubEdit->text(), u"題名"_s);
      break;
  }
  const browse::PadMakeResult r = browse::AcceptPadMake(in, browse::LoadSignatureLines(in.page));
  for (const browse::PadMakeMessage& m : r.messages) platform::MessageBox(m.kind, platform::MsgButtons::Ok, m.text);
  if (!r.messages.empty()) return;
  accepted_ = r.lines;
  accept();
}
