#include "catalogue/env_set_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "catalogue/dir_sel_form.h"
#include "catalogue/service_catalogue.h"
#include "platform/accessibility_qt.h"
#include "platform/clock.h"
#include "platform/colors_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/cp932_items_qt.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/fonts_qt.h"
#include "platform/messages.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

namespace {

// Holds the caption of an edit, which EditBytes passes along when it converts typed text.
const char* const kCaption = "marvoliCaption";

// A field's text as stored, its caption naming it in a refusal.
std::string EditBytes(const QLineEdit* edit) { return platform::FieldBytes(edit, edit->property(kCaption).toString()); }

// Each name serves as a page's object name and, through FormCreate, as its tab caption. This
// array, the help topics and the page array in the constructor share one order; the page numbers 1
// and 3 used further down depend on it too.
const QString kPageNames[5] = {u"ログファイル"_s, u"   ID   "_s, u"外部プログラム"_s, u"  表示  "_s, u"環境設定"_s};
const char* const kHelpTopics[5] = {"SetEnv_LogFileSet", "SetEnv_IDSet", "SetEnv_ExtProg", "SetEnv_Display",
                                    "SetEnv_SetEnv"};

// An edit on its own row of the form, its caption kept for messages that name it.
QLineEdit* CaptionedEdit(QWidget* page, QFormLayout* form, const QString& caption) {
  auto* e = new QLineEdit(page);
  e->setProperty(kCaption, caption);
  form->addRow(caption, e);
  return e;
}

QLabel* Title(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  l->setFont(f);
  return l;
}

}  // namespace

namespace catalogue {

// Being a variable, this can be replaced by a function that fills in the form and answers without
// opening a modal dialog.
std::function<bool(TEnvSetForm&)> RunEnvSetForm = [](TEnvSetForm& form) { return form.exec() == QDialog::Accepted; };

// Red goes into the lowest byte, then green, then blue: red 255, green 128, blue 0 gives 255 + 128
// * 256 = 33023.
long long ColorNumber(const QColor& c) {
  return static_cast<long long>(c.red()) | (static_cast<long long>(c.green()) << 8) |
         (static_cast<long long>(c.blue()) << 16);
}

}  // namespace catalogue

TEnvSetForm::TEnvSetForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"環境設定"_s);
  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName(u"Notebook1"_s);
  TabSet1 = new QTabBar(this);
  TabSet1->setShape(QTabBar::TriangularSouth);
  TabSet1->setExpanding(false);
  TabSet1->setDrawBase(false);
  TabSet1->setUsesScrollButtons(false);
  QWidget* pages[5] = {BuildLogPage(), BuildIdPage(), BuildProgramPage(), BuildDisplayPage(), BuildOptionPage()};
  for (int i = 0; i < 5; ++i) {
    pages[i]->setObjectName(kPageNames[i]);
    Notebook1->addWidget(pages[i]);
  }

  OKButton = new QPushButton(u"OK(&O)"_s, this);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(u"Cancel(&C)"_s, this);
  HelpButton = new QPushButton(u"ヘルプ(&H)"_s, this);
  RefButton = new QPushButton(u"ﾌｧｲﾙ参照"_s, this);
  FolderRefButton = new QPushButton(u"ﾌｫﾙﾀﾞ参照"_s, this);
  for (QPushButton* b : {CancelButton, HelpButton, RefButton, FolderRefButton}) b->setAutoDefault(false);
  // The browse buttons take no focus, so the edit they fill stays the target.
  RefButton->setFocusPolicy(Qt::NoFocus);
  FolderRefButton->setFocusPolicy(Qt::NoFocus);
  RefButton->setEnabled(false);
  FolderRefButton->setEnabled(false);

  auto* right = new QVBoxLayout;
  for (QPushButton* b : {OKButton, CancelButton, HelpButton}) right->addWidget(b);
  right->addSpacing(16);
  right->addWidget(RefButton);
  right->addWidget(FolderRefButton);
  right->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addWidget(Notebook1, 1);
  left->addWidget(TabSet1);
  auto* h = new QHBoxLayout(this);
  h->addLayout(left, 1);
  h->addLayout(right);
  resize(640, 340);

  platform::ConnectGuarded(TabSet1, &QTabBar::currentChanged, this, &TEnvSetForm::TabSet1Click);
  platform::ConnectGuarded(OKButton, &QPushButton::clicked, this, &TEnvSetForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  platform::ConnectGuarded(HelpButton, &QPushButton::clicked, this, &TEnvSetForm::Button3Click);
  platform::ConnectGuarded(RefButton, &QPushButton::clicked, this, &TEnvSetForm::RefButtonClick);
  platform::ConnectGuarded(FolderRefButton, &QPushButton::clicked, this, &TEnvSetForm::FolderRefButtonClick);
  platform::ConnectGuarded(IDList, &QListWidget::itemSelectionChanged, this, &TEnvSetForm::IDListClick);
  platform::ConnectGuarded(AddButton, &QPushButton::clicked, this, &TEnvSetForm::AddButtonClick);
  platform::ConnectGuarded(DeleteButton, &QPushButton::clicked, this, &TEnvSetForm::DeleteButtonClick);
  platform::ConnectGuarded(PassNotSaveCheck, &QCheckBox::toggled, this, &TEnvSetForm::PassNotSaveCheckClick);
  for (QRadioButton* r : {InportLIBViewerCheck, LIBEXPCheck, ExportLIBViewerCheck})
    platform::ConnectGuarded(r, &QRadioButton::toggled, this, &TEnvSetForm::LibViewSelCheckClick);
  platform::ConnectGuarded(ColorFontCombo, &QComboBox::currentIndexChanged, this, &TEnvSetForm::ColorFontComboChange);
  platform::ConnectGuarded(FontSizeCombo, &QComboBox::activated, this, &TEnvSetForm::FontSizeComboChange);
  platform::ConnectGuarded(ColorSetButton, &QPushButton::clicked, this, &TEnvSetForm::ColorSetButtonClick);
  platform::ConnectGuarded(Button4, &QPushButton::clicked, this, &TEnvSetForm::Button4Click);
  for (QWidget* w : std::initializer_list<QWidget*>{LOGFileFolderEdit, UploadFileFolderEdit, DownloadFileFolderEdit,
                                                    PadFileEdit, HideTermFolderEdit, BrowserEdit, LIBViewerEdit,
                                                    EditorEdit, NIFIDEdit, PasswordEdit, MailLogFileEdit,
                                                    FontSizeCombo->lineEdit()})
    w->installEventFilter(this);

  RunColorDialog = [this](long long current) -> std::optional<long long> {
    const QColor c = QColorDialog::getColor(platform::PlatformColor(current), this);
    if (!c.isValid()) return std::nullopt;
    return catalogue::ColorNumber(c);
  };
  RunFileDialog = [this]() -> std::optional<std::string> {
    // Programs here have no extension to filter by, so every file is offered.
    const QString f = QFileDialog::getOpenFileName(this, QString(), QString(), u"実行ファイル (*)"_s);
    if (f.isEmpty()) return std::nullopt;
    return platform::FromSysPath(f.toStdString());
  };
  RunFolderDialog = [this]() -> std::optional<std::string> {
    TDirSelForm chooser(this);
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    return chooser.ChosenFolder;
  };
  platform::Guarded([this] { FormCreate(); });
}

QWidget* TEnvSetForm::BuildLogPage() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->addWidget(Title(u"ログファイル設定"_s, page));
  auto* form = new QFormLayout;
  // Each call adds its row to the form at once, so the order of the calls below is the order of
  // the rows.
  auto edit = [&](const QString& caption) { return CaptionedEdit(page, form, caption); };
  LOGFileFolderEdit = edit(u"ログファイルフォルダ"_s);
  UploadFileFolderEdit = edit(u"アップロードファイルフォルダ"_s);
  DownloadFileFolderEdit = edit(u"ダウンロードファイルフォルダ"_s);
  PadFileEdit = edit(u"PADファイル"_s);
  v->addLayout(form);
  v->addStretch(1);
  return page;
}

QWidget* TEnvSetForm::BuildIdPage() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->addWidget(Title(u"ID設定"_s, page));
  auto* h = new QHBoxLayout;
  IDList = new QListWidget(page);
  IDList->setFixedWidth(130);
  IDList->setAccessibleName(u"ユーザー名の一覧"_s);
  h->addWidget(IDList);
  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  auto edit = [&](const QString& caption) { return CaptionedEdit(page, form, caption); };
  IDNameEdit = edit(u"ユーザー名"_s);
  NIFIDEdit = edit(u"NIFTY-Serve ID"_s);
  PasswordEdit = edit(u"Password"_s);
  PasswordEdit->setEchoMode(QLineEdit::Password);
  MailLogFileEdit = edit(u"メールのログファイル名"_s);
  right->addLayout(form);
  PassNotSaveCheck = new QCheckBox(u"パスワードを保存しない"_s, page);
  right->addWidget(PassNotSaveCheck);
  auto* buttons = new QHBoxLayout;
  AddButton = new QPushButton(u"追加(&A)"_s, page);
  DeleteButton = new QPushButton(u"削除(&D)"_s, page);
  AddButton->setAutoDefault(false);
  DeleteButton->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  right->addLayout(buttons);
  right->addStretch(1);
  h->addLayout(right, 1);
  v->addLayout(h, 1);
  return page;
}

QWidget* TEnvSetForm::BuildProgramPage() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  v->addWidget(Title(u"外部プログラム設定"_s, page));
  auto* form = new QFormLayout;
  auto edit = [&](const QString& caption) { return CaptionedEdit(page, form, caption); };
  HideTermFolderEdit = edit(u"秀タームのフルパスとプログラム名"_s);
  BrowserEdit = edit(u"ログブラウザ"_s);
  LIBViewerEdit = edit(u"ライブラリビューワ"_s);
  EditorEdit = edit(u"テキストエディタ"_s);
  v->addLayout(form);
  auto* groups = new QHBoxLayout;
  auto* start = new QGroupBox(u"秀タームの立ち上げ"_s, page);
  auto* sv = new QVBoxLayout(start);
  // Radio buttons exclude each other within one parent. The two group boxes are separate parents,
  // so the start-up choice and the viewer choice do not disturb each other.
  HideActiveRadio = new QRadioButton(u"アクティブにする"_s, start);
  HideMinimamRadio = new QRadioButton(u"最小化する"_s, start);
  // One start-up choice is set from the beginning; the viewer buttons stay unchecked until Fill
  // sets one.
  HideActiveRadio->setChecked(true);
  sv->addWidget(HideActiveRadio);
  sv->addWidget(HideMinimamRadio);
  groups->addWidget(start);
  auto* viewer = new QGroupBox(u"ﾗｲﾌﾞﾗﾘﾋﾞｭｰﾜの種類"_s, page);
  auto* vv = new QVBoxLayout(viewer);
  InportLIBViewerCheck = new QRadioButton(u"内蔵ﾘｽﾄﾋﾞｭｰﾜ "_s, viewer);
  LIBEXPCheck = new QRadioButton(u"ﾗｲﾌﾞﾗﾘｴｸｽﾌﾟﾛｰﾗ"_s, viewer);
  ExportLIBViewerCheck = new QRadioButton(u"その他のﾋﾞｭｰﾜ"_s, viewer);
  for (QRadioButton* r : {InportLIBViewerCheck, LIBEXPCheck, ExportLIBViewerCheck}) vv->addWidget(r);
  groups->addWidget(viewer);
  v->addLayout(groups);
  v->addStretch(1);
  return page;
}

QWidget* TEnvSetForm::BuildDisplayPage() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  ToolBarCheck = new QCheckBox(u"ツールバーを表示する"_s, page);
  StatusPanelCheck = new QCheckBox(u"状態表示ウィンドウを表示する"_s, page);
  v->addWidget(ToolBarCheck);
  v->addWidget(StatusPanelCheck);
  auto* col = new QHBoxLayout;
  ColEdit = new QLineEdit(page);
  ColEdit->setFixedWidth(40);
  auto* colLabel = new QLabel(u"メインウィンドウのカラム数"_s, page);
  platform::Caption(colLabel, ColEdit);
  col->addWidget(colLabel);
  col->addWidget(ColEdit);
  col->addStretch(1);
  v->addLayout(col);
  FInspToolBarCheck = new QCheckBox(u"ﾌｫｰﾗﾑ観覧ﾌｫｰﾑのﾂｰﾙﾊﾞｰを隠す"_s, page);
  v->addWidget(FInspToolBarCheck);
  auto* group = new QGroupBox(u"色とフォントの設定"_s, page);
  auto* g = new QHBoxLayout(group);
  auto* gl = new QVBoxLayout;
  ColorFontCombo = new QComboBox(group);
  FontSizeCombo = new QComboBox(group);
  FontSizeCombo->setEditable(true);
  FontSizeCombo->setInsertPolicy(QComboBox::NoInsert);
  gl->addWidget(ColorFontCombo);
  auto* size = new QHBoxLayout;
  auto* sizeLabel = new QLabel(u"フォントサイズ"_s, group);
  platform::Caption(sizeLabel, FontSizeCombo);
  size->addWidget(sizeLabel);
  size->addWidget(FontSizeCombo);
  gl->addLayout(size);
  ColorFontPanel = new QLabel(u"Aaあぁアァ"_s, group);
  ColorFontPanel->setAlignment(Qt::AlignCenter);
  ColorFontPanel->setFrameShape(QFrame::Panel);
  ColorFontPanel->setFrameShadow(QFrame::Sunken);
  ColorFontPanel->setAutoFillBackground(true);
  ColorFontPanel->setMinimumSize(120, 44);
  gl->addWidget(ColorFontPanel);
  g->addLayout(gl, 1);
  auto* gb = new QVBoxLayout;
  ColorSetButton = new QPushButton(u"背景色の設定(&B)"_s, group);
  Button4 = new QPushButton(u"フォント色の設定(&F)"_s, group);
  ColorSetButton->setAutoDefault(false);
  Button4->setAutoDefault(false);
  gb->addWidget(ColorSetButton);
  gb->addWidget(Button4);
  gb->addStretch(1);
  g->addLayout(gb);
  v->addWidget(group);
  v->addStretch(1);
  return page;
}

QWidget* TEnvSetForm::BuildOptionPage() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  // Checked means that the opening form is not shown, which is the sense of noOpening; Fill and
  // Collect copy it without inverting it.
  OpeningCheck = new QCheckBox(u"オープニングフォームを表示しない"_s, page);
  MailDeleteCheck = new QCheckBox(u"読んだメールはNIFTYから削除する"_s, page);
  PADAnalDispCheck = new QCheckBox(u"PAD解析ウィンドウを表示する"_s, page);
  BMailCheck = new QCheckBox(u"バイナリメールを自動でダウンする"_s, page);
  NewsReadCheck = new QCheckBox(u"お知らせはすべて読む"_s, page);
  for (QCheckBox* c : {OpeningCheck, MailDeleteCheck, PADAnalDispCheck, BMailCheck, NewsReadCheck}) v->addWidget(c);
  v->addStretch(1);
  return page;
}

// ---------------------------------------------------------------- fill and collect

void TEnvSetForm::FormCreate() {
  // The first tab added becomes the current one and would send currentChanged, running
  // TabSet1Click while the bar is still being filled.
  const QSignalBlocker block(TabSet1);
  while (TabSet1->count() > 0) TabSet1->removeTab(0);
  for (int i = 0; i < Notebook1->count(); ++i) TabSet1->addTab(Notebook1->widget(i)->objectName());
}

void TEnvSetForm::Fill(const catalogue::EnvSettings& s) {
  platform::SetLoadedText(LOGFileFolderEdit, s.logFolder);
  platform::SetLoadedText(UploadFileFolderEdit, s.uploadFolder);
  platform::SetLoadedText(DownloadFileFolderEdit, s.downloadFolder);
  oldLogFolder_ = s.logFolder;
  platform::SetLoadedText(PadFileEdit, s.padFile);
  members_.SetRows(s.members);
  {
    const QSignalBlocker block(IDList);
    IDList->clear();
    for (const catalogue::MemberRow& m : members_.Rows()) IDList->addItem(platform::NewCp932Item(m.name));
  }
  IDNameEdit->clear();
  NIFIDEdit->clear();
  PasswordEdit->clear();
  PassNotSaveCheck->setChecked(false);
  platform::SetLoadedText(HideTermFolderEdit, s.hideTerm);
  platform::SetLoadedText(BrowserEdit, s.browser);
  platform::SetLoadedText(LIBViewerEdit, s.libViewer);
  platform::SetLoadedText(EditorEdit, s.editor);
  // One choice: the last box set stands, as with the stored flags read in this order.
  if (s.inportLibViewer) InportLIBViewerCheck->setChecked(true);
  if (s.libExpl) LIBEXPCheck->setChecked(true);
  if (s.exportLibViewer) ExportLIBViewerCheck->setChecked(true);
  LIBViewerEdit->setEnabled(!s.inportLibViewer);
  PADAnalDispCheck->setChecked(s.padAnalDisp);
  ColEdit->setText(platform::ToQString(s.mainCol));
  (s.hideMinimized ? HideMinimamRadio : HideActiveRadio)->setChecked(true);
  MailDeleteCheck->setChecked(s.mailDelete);
  ToolBarCheck->setChecked(s.toolBar);
  StatusPanelCheck->setChecked(s.statusPanel);
  OpeningCheck->setChecked(s.noOpening);
  FInspToolBarCheck->setChecked(s.hideBrowserToolBar);
  BMailCheck->setChecked(s.bMail);
  NewsReadCheck->setChecked(s.newsRead);
  schemes_ = s.schemes;
  {
    const QSignalBlocker block(ColorFontCombo);
    ColorFontCombo->clear();
    ColorFontCombo->addItems({u"メインウィンドウ"_s, u"フォーラム観覧ウィンドウ"_s});
    ColorFontCombo->setCurrentIndex(-1);
  }
  {
    const QSignalBlocker block(FontSizeCombo);
    FontSizeCombo->clear();
    for (int i = 7; i <= 14; ++i) FontSizeCombo->addItem(QString::number(i));
    FontSizeCombo->setEditText(QString());
  }
  sampleBackgroundNumber_ = -6;
  sampleFontColorNumber_ = 0;
  sampleFontSize_ = 9;
  ShowSample();
}

// Changes nothing in the form. Text fields go through EditBytes, so untouched ones return the
// bytes they were loaded with; members and schemes come from the working copies, which the
// handlers have kept up to date.
catalogue::EnvSettings TEnvSetForm::Collect() const {
  catalogue::EnvSettings s;
  s.logFolder = EditBytes(LOGFileFolderEdit);
  s.uploadFolder = EditBytes(UploadFileFolderEdit);
  s.downloadFolder = EditBytes(DownloadFileFolderEdit);
  s.padFile = EditBytes(PadFileEdit);
  s.members = members_.Rows();
  s.hideTerm = EditBytes(HideTermFolderEdit);
  s.browser = EditBytes(BrowserEdit);
  s.libViewer = EditBytes(LIBViewerEdit);
  s.editor = EditBytes(EditorEdit);
  s.hideMinimized = !HideActiveRadio->isChecked() && HideMinimamRadio->isChecked();
  s.inportLibViewer = InportLIBViewerCheck->isChecked();
  s.libExpl = LIBEXPCheck->isChecked();
  s.exportLibViewer = ExportLIBViewerCheck->isChecked();
  s.toolBar = ToolBarCheck->isChecked();
  s.statusPanel = StatusPanelCheck->isChecked();
  s.mainCol = platform::FromQString(ColEdit->text());
  s.hideBrowserToolBar = FInspToolBarCheck->isChecked();
  s.noOpening = OpeningCheck->isChecked();
  s.mailDelete = MailDeleteCheck->isChecked();
  s.padAnalDisp = PADAnalDispCheck->isChecked();
  s.bMail = BMailCheck->isChecked();
  s.newsRead = NewsReadCheck->isChecked();
  s.schemes = schemes_;
  return s;
}

void TEnvSetForm::SelectPage(int page) {
  // A changed tab sends its signal and TabSet1Click turns the page. The second call sets the page
  // as well when that tab was already current and no signal is sent.
  TabSet1->setCurrentIndex(page);
  Notebook1->setCurrentIndex(page);
}

int TEnvSetForm::Page() const { return Notebook1->currentIndex(); }

// ---------------------------------------------------------------- pages and browse buttons

void TEnvSetForm::TabSet1Click() {
  Notebook1->setCurrentIndex(TabSet1->currentIndex());
  // No edit on the ID page turns a browse button on, so a button left on by another page is
  // switched off here.
  if (Page() == 1) {
    RefButton->setEnabled(false);
    FolderRefButton->setEnabled(false);
  }
}

// Of the two browse buttons just the one that suits the entered edit is on, and BrowseTarget
// remembers where the chosen path goes. The buttons take no focus themselves, so this stays valid
// while one is clicked.
void TEnvSetForm::FolderEnter(QLineEdit* sender) {
  FolderRefButton->setEnabled(true);
  RefButton->setEnabled(false);
  BrowseTarget = sender;
}

// "/log" becomes "/log/". An empty edit stays empty, as a slash would turn it into the root. The
// changed text no longer matches the loaded bytes, so EditBytes converts it anew.
void TEnvSetForm::FolderEndShori(QLineEdit* sender) {
  const QString t = sender->text();
  if (!t.isEmpty() && !t.endsWith(u'/')) sender->setText(t + u'/');
}

void TEnvSetForm::ToolEditEnter(QLineEdit* sender) {
  FolderRefButton->setEnabled(false);
  RefButton->setEnabled(true);
  // Selected so that typing replaces the whole path.
  sender->selectAll();
  BrowseTarget = sender;
}

// BrowseTarget keeps its earlier value here, but with both buttons off no click can write to it.
void TEnvSetForm::PadFileEditEnter() {
  RefButton->setEnabled(false);
  FolderRefButton->setEnabled(false);
}

void TEnvSetForm::RefButtonClick() {
  if (!BrowseTarget || !RunFileDialog) return;
  if (auto file = RunFileDialog()) platform::SetLoadedText(BrowseTarget, *file);
}

void TEnvSetForm::FolderRefButtonClick() {
  if (!BrowseTarget || !RunFolderDialog) return;
  if (auto folder = RunFolderDialog()) platform::SetLoadedText(BrowseTarget, *folder);
}

// Watches focus without consuming it: the event goes on to the base class in each case, so the
// edits still handle it themselves. The cast to QLineEdit is made after the comparison has shown
// which edit it is.
bool TEnvSetForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (watched == LOGFileFolderEdit || watched == UploadFileFolderEdit || watched == DownloadFileFolderEdit)
      platform::Guarded([&] { FolderEnter(static_cast<QLineEdit*>(watched)); });
    else if (watched == HideTermFolderEdit || watched == BrowserEdit || watched == LIBViewerEdit ||
             watched == EditorEdit)
      platform::Guarded([&] { ToolEditEnter(static_cast<QLineEdit*>(watched)); });
    else if (watched == PadFileEdit)
      platform::Guarded([&] { PadFileEditEnter(); });
  } else if (e->type() == QEvent::FocusOut) {
    // The window losing its activation or a popup is no exit from the edit.
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    // Without this test, switching to another window or opening a context menu in the middle of
    // typing would add a slash or store a half-typed ID.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      if (watched == LOGFileFolderEdit || watched == UploadFileFolderEdit || watched == DownloadFileFolderEdit)
        platform::Guarded([&] { FolderEndShori(static_cast<QLineEdit*>(watched)); });
      else if (watched == NIFIDEdit)
        platform::Guarded([&] { NIFIDEditExit(); });
      else if (watched == PasswordEdit || watched == MailLogFileEdit)
        platform::Guarded([&] { PasswordEditExit(); });
      else if (watched == FontSizeCombo->lineEdit())
        platform::Guarded([&] { FontSizeComboChange(); });
    }
  }
  return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------- members

void TEnvSetForm::IDListClick() {
  const int row = platform::SelectedRowOf(IDList);
  if (row < 0) return;
  const catalogue::MemberRow& m = members_.Rows()[static_cast<std::size_t>(row)];
  // The loaded bytes, so 追加 without a change finds the same member.
  platform::SetLoadedText(IDNameEdit, m.name);
  platform::SetLoadedText(NIFIDEdit, m.id);
  platform::SetLoadedText(PasswordEdit, m.password);
  PassNotSaveCheck->setChecked(m.password.empty());
  PasswordEdit->setEnabled(!PassNotSaveCheck->isChecked());
  platform::SetLoadedText(MailLogFileEdit, m.mail);
}

void TEnvSetForm::ClearMemberEdits() {
  {
    const QSignalBlocker block(IDList);
    IDList->clearSelection();
    IDList->setCurrentRow(-1);
  }
  for (QLineEdit* e : {IDNameEdit, NIFIDEdit, PasswordEdit, MailLogFileEdit}) platform::SetLoadedText(e, "");
  PassNotSaveCheck->setChecked(false);
}

void TEnvSetForm::AddButtonClick() {
  // Every field converts before the table changes.
  const std::string name = EditBytes(IDNameEdit);
  const std::string id = EditBytes(NIFIDEdit);
  const std::string password = PassNotSaveCheck->isChecked() ? std::string() : EditBytes(PasswordEdit);
  const std::string mail = EditBytes(MailLogFileEdit);
  switch (members_.Add(name, id, password, mail)) {
    case catalogue::MemberTable::AddResult::Full:
      platform::Warn("登録数は１０個までです"_sj);
      return;
    case catalogue::MemberTable::AddResult::UnsafeId:
      platform::Warn(catalogue::UnusableMemberIdMessage(id));
      return;
    case catalogue::MemberTable::AddResult::UnsafeMail:
      platform::Warn(catalogue::UnsafeFileNameWarning("「メールのログファイル名」"_sj));
      return;
    default:
      break;
  }
  {
    const QSignalBlocker block(IDList);
    if (IDList->count() < members_.Count()) IDList->addItem(platform::NewCp932Item(name));
  }
  ClearMemberEdits();
}

void TEnvSetForm::DeleteButtonClick() {
  const int row = platform::SelectedRowOf(IDList);
  if (row < 0) return;
  const std::string name = members_.Rows()[static_cast<std::size_t>(row)].name;
  if (platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::OkCancel,
                           "ID ["_sj + name +
                               "] を削除します。このIDが登録されているオートパイロットも削除されます。よろしいですか"_sj) !=
      platform::MsgAnswer::Ok)
    return;
  members_.Remove(row);
  {
    const QSignalBlocker block(IDList);
    delete IDList->takeItem(row);
    IDList->clearSelection();
  }
  NIFIDEdit->clear();
  PasswordEdit->clear();
}

void TEnvSetForm::NIFIDEditExit() {
  const int row = platform::SelectedRowOf(IDList);
  if (row < 0) return;
  if (platform::ToQString(members_.Rows()[static_cast<std::size_t>(row)].name) != IDNameEdit->text()) return;
  const std::string id = EditBytes(NIFIDEdit);
  if (!catalogue::IsUsableMemberId(id)) {
    platform::Warn(catalogue::UnusableMemberIdMessage(id));
    return;
  }
  members_.SetId(row, id);
}

void TEnvSetForm::PasswordEditExit() {
  const int row = platform::SelectedRowOf(IDList);
  if (row < 0) return;
  if (platform::ToQString(members_.Rows()[static_cast<std::size_t>(row)].name) != IDNameEdit->text()) return;
  members_.SetPassword(row, EditBytes(PasswordEdit));
}

// The disabled edit keeps its text, but AddButtonClick passes an empty password while the box is
// checked.
void TEnvSetForm::PassNotSaveCheckClick() { PasswordEdit->setEnabled(!PassNotSaveCheck->isChecked()); }

// ---------------------------------------------------------------- display schemes

int TEnvSetForm::NamedScheme() const {
  // The position in the box is also the index into schemes_, so the two entries added in Fill must
  // stay in that order. An empty text, as when nothing is chosen, gives -1.
  const QString t = ColorFontCombo->currentText();
  for (int i = 0; i < 2 && i < ColorFontCombo->count(); ++i)
    if (!t.isEmpty() && t == ColorFontCombo->itemText(i)) return i;
  return -1;
}

void TEnvSetForm::ShowSample() {
  sampleBackground_ = platform::PlatformColor(sampleBackgroundNumber_);
  QPalette pal = ColorFontPanel->palette();
  pal.setColor(QPalette::Window, sampleBackground_);
  pal.setColor(QPalette::WindowText, platform::PlatformColor(sampleFontColorNumber_));
  ColorFontPanel->setPalette(pal);
  ColorFontPanel->setFont(platform::UiFont(sampleFontSize_));
}

void TEnvSetForm::ColorFontComboChange() {
  const int i = NamedScheme();
  if (i < 0) return;
  // Copies the chosen scheme into the sample, so the next colour dialog opens on this scheme's
  // colour.
  sampleBackgroundNumber_ = schemes_[i].background;
  sampleFontSize_ = static_cast<int>(schemes_[i].fontSize);
  sampleFontColorNumber_ = schemes_[i].fontColor;
  ShowSample();
  const QSignalBlocker block(FontSizeCombo);
  FontSizeCombo->setEditText(QString::number(schemes_[i].fontSize));
}

// Runs when a size is picked, when the edit is left and when OK is pressed with the cursor still
// in it, so it has to cope with the same text several times.
void TEnvSetForm::FontSizeComboChange() {
  const QString text = FontSizeCombo->currentText();
  if (text.isEmpty()) return;
  long long n = 0;
  try {
    // A text that is no number gives a warning and leaves both the sample and the scheme at their
    // former size.
    n = platform::StrToInt(platform::FromQString(text));
  } catch (const platform::ConvertError&) {
    platform::Warn("フォントサイズには数字を入力してください"_sj);
    return;
  }
  // The limits reach one beyond the listed sizes 7 to 14 at each end: 20 becomes 15, and 3 becomes
  // 6.
  n = std::clamp<long long>(n, 6, 15);
  // The box is rewritten when the accepted number reads differently from the typed text, so it
  // shows the size actually in use.
  if (QString::number(n) != text) {
    const QSignalBlocker block(FontSizeCombo);
    FontSizeCombo->setEditText(QString::number(n));
  }
  sampleFontSize_ = static_cast<int>(n);
  ShowSample();
  // With no scheme chosen only the sample changes, and choosing a scheme later overwrites it.
  if (const int i = NamedScheme(); i >= 0) schemes_[i].fontSize = n;
}

void TEnvSetForm::ColorSetButtonClick() {
  if (!RunColorDialog) return;
  // The dialog opens on the present background. The answer goes to the sample and, when one is
  // chosen, to the scheme in the working copy; the stored settings are not touched.
  const auto c = RunColorDialog(sampleBackgroundNumber_);
  if (!c) return;
  sampleBackgroundNumber_ = *c;
  ShowSample();
  if (const int i = NamedScheme(); i >= 0) schemes_[i].background = *c;
}

// The same steps as ColorSetButtonClick, for the colour of the text.
void TEnvSetForm::Button4Click() {
  if (!RunColorDialog) return;
  const auto c = RunColorDialog(sampleFontColorNumber_);
  if (!c) return;
  sampleFontColorNumber_ = *c;
  ShowSample();
  if (const int i = NamedScheme(); i >= 0) schemes_[i].fontColor = *c;
}

// ---------------------------------------------------------------- viewer, OK, help

void TEnvSetForm::LibViewSelCheckClick() { LIBViewerEdit->setEnabled(!InportLIBViewerCheck->isChecked()); }

void TEnvSetForm::OKButtonClick() {
  // A size typed but not yet left counts as typed.
  if (FontSizeCombo->lineEdit()->hasFocus()) FontSizeComboChange();
  // Checked before Collect, so a bad column count leaves accepted_ as it was and keeps the dialog
  // open.
  if (!catalogue::IsValidColumnCount(platform::FromQString(ColEdit->text()))) {
    // The display page has to be in front first, because an edit on a hidden page cannot take the
    // focus.
    SelectPage(3);
    ColEdit->setFocus();
    platform::ErrorBox("カラム数は1～4までの数字を入力してください"_sj);
    return;
  }
  // Every typed text converts before anything is stored.
  accepted_ = Collect();
  // Reached only when Collect has returned. If a conversion raises an exception, accepted_ keeps
  // its earlier value and the dialog is not closed.
  accept();
}

void TEnvSetForm::Button3Click() {
  // The page number indexes the help topics; a stacked widget without a current page reports -1,
  // which the test below keeps out.
  const int page = Page();
  if (page >= 0 && page < 5) platform::ShowHelp(kHelpTopics[page]);
}
