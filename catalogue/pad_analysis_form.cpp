#include "catalogue/pad_analysis_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/accessibility_qt.h"
#include "platform/connect_guarded_qt.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

TPADAnalysis* PADAnalysis = nullptr;

namespace {

// Equals the 12-pixel font size set in Build, so the rows of text lie close together.
constexpr int kRowHeight = 12;

void AddRow(QListWidget* list, const std::string& text) {
  // Giving the list as parent appends the item and makes the list its owner.
  auto* item = new QListWidgetItem(platform::ToQString(text), list);
  item->setSizeHint(QSize(0, kRowHeight));
}

QListWidget* MakeList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  // Lets Qt measure one item for all, which holds because AddRow gives each the same height.
  list->setUniformItemSizes(true);
  return list;
}

}  // namespace

TPADAnalysis::TPADAnalysis(QWidget* parent) : QDialog(parent), queue_(&ownQueue_) {
  // Build has to come first: FormCreate ends in FillRows, which writes to SysReserveList.
  Build();
  platform::Guarded([this] { FormCreate(); });
}

TPADAnalysis::TPADAnalysis(engine::ReservationQueue& queue, QWidget* parent) : QDialog(parent), queue_(&queue) {
  Build();
  // The caller has loaded this queue already; with the flag left false, OK would skip Save.
  queueLoaded_ = true;
  FillRows();
}

void TPADAnalysis::Build() {
  setWindowTitle(u"PAD解析"_s);
  QFont f(u"ＭＳ ゴシック"_s);
  f.setPixelSize(12);
  setFont(f);

  Label1 = new QLabel(u"PAD予約"_s, this);
  PADDispList = MakeList(this);
  Label2 = new QLabel(u"システム予約"_s, this);
  SysReserveList = MakeList(this);
  SysReserveList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Button1 = new QPushButton(u"OK(&O)"_s, this);
  Button1->setDefault(true);
  Button2 = new QPushButton(u"Cancel(&C)"_s, this);
  Button3 = new QPushButton(u"ヘルプ(&H)"_s, this);
  Button4 = new QPushButton(u"予約削除(&D)"_s, this);
  PADAnalList = MakeList(this);
  PADAnalList->hide();
  platform::Caption(Label1, PADDispList);
  platform::Caption(Label2, SysReserveList);
  PADAnalList->setAccessibleName(u"PAD解析"_s);  // hidden: the analyser's own lines
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) b->setFixedSize(80, 25);
  for (QPushButton* b : {Button2, Button3, Button4}) b->setAutoDefault(false);
  PADDispList->setFixedSize(371, 185);
  SysReserveList->setFixedSize(371, 125);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 6, 5, 4);
  grid->setHorizontalSpacing(15);
  grid->setVerticalSpacing(0);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(PADDispList, 1, 0);
  auto* top = new QVBoxLayout;
  top->setContentsMargins(0, 23, 0, 0);
  top->setSpacing(7);
  top->addWidget(Button1);
  top->addWidget(Button2);
  top->addWidget(Button3);
  top->addStretch();
  grid->addLayout(top, 1, 1);
  grid->addWidget(Label2, 2, 0);
  grid->setRowMinimumHeight(2, 23);
  grid->addWidget(SysReserveList, 3, 0);
  auto* bottom = new QVBoxLayout;
  bottom->setContentsMargins(0, 7, 0, 0);
  bottom->addWidget(Button4);
  bottom->addStretch();
  grid->addLayout(bottom, 3, 1);
  setFixedSize(479, 353);
  platform::CentreOnScreen(this);

  connect(Button1, &QPushButton::clicked, this, [this] {
    if (platform::Guarded([this] { Button1Click(); })) accept();
  });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  platform::ConnectGuarded(Button3, &QPushButton::clicked, this, &TPADAnalysis::Button3Click);
  platform::ConnectGuarded(Button4, &QPushButton::clicked, this, &TPADAnalysis::Button4Click);

  PADAnalysis = this;
}

TPADAnalysis::~TPADAnalysis() {
  // A window created later may have taken the pointer over, and it must not be cleared under that
  // one.
  if (PADAnalysis == this) PADAnalysis = nullptr;
}

void TPADAnalysis::FormCreate() { LoadReservationQueue(true); }

void TPADAnalysis::LoadReservationQueue(bool merge) {
  // A queue that could not be read must not be written back as empty by OK.
  queueLoaded_ = false;
  queue_->Load(merge);
  queueLoaded_ = true;
  FillRows();
}

// Starts from an empty list so that list row i stands for queue row i. DeleteReservation relies on
// this when it uses one number for both.
void TPADAnalysis::FillRows() {
  SysReserveList->clear();
  for (const std::string& title : queue_->Rows()) AddRow(SysReserveList, title);
}

void TPADAnalysis::ShowAnalysis(const std::vector<std::string>& commandLines,
                                const std::vector<std::string>& displayLines) {
  PADAnalList->clear();
  for (const std::string& l : commandLines) AddRow(PADAnalList, l);
  PADDispList->clear();
  for (const std::string& l : displayLines) AddRow(PADDispList, l);
}

bool TPADAnalysis::ShowForSession(QWidget* parent, const std::vector<std::string>& commandLines,
                                  const std::vector<std::string>& displayLines, engine::ReservationQueue& queue) {
  TPADAnalysis window(queue, parent);
  window.ShowAnalysis(commandLines, displayLines);
  return window.exec() == QDialog::Accepted;
}

void TPADAnalysis::ParkOtherUsersJobs(const std::string& user) {
  queueLoaded_ = false;
  queue_->ParkOtherUsersJobs(user);
  queueLoaded_ = true;
  FillRows();
}

void TPADAnalysis::DeleteReservation(int row) {
  // The list row goes only when the queue accepted the deletion, which keeps the two numberings
  // equal. takeItem hands the item's ownership back, so it has to be deleted here.
  if (queue_->DeleteReservation(row)) delete SysReserveList->takeItem(row);
}

void TPADAnalysis::Button4Click() {
  std::vector<int> rows;
  // Row numbers are collected before the first deletion, because DeleteReservation destroys the
  // items that selectedItems points to.
  for (QListWidgetItem* item : SysReserveList->selectedItems()) rows.push_back(SysReserveList->row(item));
  if (rows.empty()) return;
  // Tested once before the loop, so a refusal leaves the whole selection in place.
  if (!queue_->Consistent()) {
    platform::Warn("予約ファイルの行数が合わないため、予約を削除できません"_sj);
    return;
  }
  // From the last selected row up, so the rows above keep their numbers.
  std::sort(rows.rbegin(), rows.rend());
  // With rows 1 and 3 selected, 3 goes first and then 1. The other way round, removing 1 would
  // move the old row 3 to 2, and the second call would hit its neighbour.
  for (int row : rows) DeleteReservation(row);
}

void TPADAnalysis::Button1Click() {
  if (queueLoaded_) queue_->Save();
}

void TPADAnalysis::Button3Click() { platform::ShowHelp("AboutPADAnalysis"); }
