#include "catalogue/auto_pilot_list_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "engine/pilot_session.h"
#include "platform/dde_server_qt.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

TAutoPilotListForm* AutoPilotListForm = nullptr;

namespace {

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

const std::string& TAutoPilotListForm::TopicName() { return "オートログイン"_sj; }

TAutoPilotListForm::TAutoPilotListForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(platform::ToQString(TopicName()));
  resize(360, 300);

  PilotList = new QListWidget(this);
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

  if (!AutoPilotListForm) AutoPilotListForm = this;
}

TAutoPilotListForm::~TAutoPilotListForm() {
  if (AutoPilotListForm == this) AutoPilotListForm = nullptr;
}

void TAutoPilotListForm::DdeServerItem1PokeData() {
  platform::Guarded([this] {
    if (!ui_) return;
    std::vector<std::string> before = DdeServer->ItemText(ItemName());
    std::vector<std::string> lines = before;
    engine::DispatchPoke(lines, *ui_);
    // A word without an answer leaves the item as poked, advise loops untouched.
    if (lines != before) DdeServer->SetItemText(ItemName(), lines);
  });
}

void TAutoPilotListForm::LOGINButtonClick() {
  platform::Guarded([this] {
    QListWidgetItem* row = PilotList->currentItem();
    if (!ui_ || !row || !row->isSelected()) return;
    engine::StartAutoPilot(platform::FromQString(row->text()), PADCheck->isChecked(), AutoLOGOFFCheck->isChecked(),
                           *ui_);
  });
}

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

void TAutoPilotListForm::SetPadChecked(bool checked) { PADCheck->setChecked(checked); }

bool TAutoPilotListForm::AutoLogoffChecked() const { return AutoLOGOFFCheck->isChecked(); }

void TAutoPilotListForm::SetAutoLogoffChecked(bool checked) { AutoLOGOFFCheck->setChecked(checked); }

void TAutoPilotListForm::ShowPilotListWindow() {
  show();
  raise();
  activateWindow();
}

void TAutoPilotListForm::ReleaseAfterSession() {
  if (AutoPilotListForm == this) AutoPilotListForm = nullptr;
  deleteLater();
}
