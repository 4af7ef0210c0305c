#include "browse/list_view_form.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "engine/window_bounds.h"
#include "platform/connect_guarded_qt.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/placement_qt.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

namespace browse {

// The grid's rows straight from the listing, so a large listing costs no
// widget per cell.
class ListGridModel : public QAbstractTableModel {
 public:
  // Holds the listing by reference and caches nothing, so the form must call Reset after any
  // change to the rows.
  ListGridModel(const LibraryListing& listing, QObject* parent) : QAbstractTableModel(parent), listing_(listing) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : listing_.RowCount(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // The view counts rows from 0 and the listing from 1: view row 0 asks for Row(1), which is the
    // first stored row.
    return platform::ToQString(listing_.Row(index.row() + 1).cells[static_cast<std::size_t>(index.column())]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // The order follows the cells of a row. Sections 0 and 4 have to stay in step with
    // kNumberColumn and kReferenceColumn, by which the form sorts.
    static const QString kHeaders[7] = {u"番号"_s, u"ID"_s, u"登録日"_s, u"サイズ"_s, u"参照数"_s, u"形式"_s, u"説明"_s};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 6) return {};
    return kHeaders[section];
  }
  // Nothing stands between begin and end because the listing has already changed by then. The
  // reset makes the view ask for the row count again and drops the selection, which Refill
  // therefore restores.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const LibraryListing& listing_;
};

namespace {

// Returns a reference to the pointer, so that callers can set or clear the one viewer through it.
TListViewForm*& Instance() {
  static TListViewForm* form = nullptr;
  return form;
}

}  // namespace

TListViewForm* ListViewForm() { return Instance(); }

TListViewForm& ShowLibraryListing(const std::string& path, const std::string& serviceName, int library) {
  TListViewForm*& form = Instance();
  if (!form) {
    form = new TListViewForm;
    // The program's end releases it too, so its bounds are kept.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, [] { ReleaseListViewForm(); });
  } else if (form->isVisible()) {
    // A hidden form was already written when it was hidden. If this write fails, the WriteError
    // leaves before ClearListGrid, so the rows on show are not lost.
    form->FormHide();  // the listing shown so far is written back before another replaces it
  }
  form->ClearListGrid();
  try {
    form->OpenListFile(path);
  } catch (...) {
    // The form may still be visible from the previous listing. Hiding it runs the save again, but
    // a listing that could not be read is not written, so the file stays as it is.
    form->hide();
    throw;
  }
  form->SetForumName(serviceName);
  form->SetLibraryName("LIB " + platform::IntToStr(library));
  form->show();
  form->raise();
  form->activateWindow();
  return *form;
}

void ReleaseListViewForm() {
  TListViewForm*& form = Instance();
  if (!form) return;
  TListViewForm* f = form;
  // Cleared first, so ListViewForm() already gives nullptr while the form saves and goes away, and
  // a second release returns early.
  form = nullptr;
  // Hidden while the object is still whole: once the destructor has passed TListViewForm, a hide
  // would no longer reach its hideEvent and the listing would not be written.
  f->hide();
  delete f;
}

}  // namespace browse

TListViewForm::TListViewForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(u"リスト観覧"_s);
  setAttribute(Qt::WA_DeleteOnClose, false);

  QMenu* file = menuBar()->addMenu(u"ファイル(&F)"_s);
  CloseMenuItem = file->addAction(u"閉じる(&C)"_s);
  QMenu* edit = menuBar()->addMenu(u"編集(&E)"_s);
  DPADMakeMenuItem = edit->addAction(u"ダウンロードPAD作成(&P)"_s);
  QMenu* search = menuBar()->addMenu(u"検索(&S)"_s);
  KN1 = search->addAction(u"番号順にソート(&N)"_s);
  Kr1 = search->addAction(u"参照数順にソート(&R)"_s);
  QMenu* help = menuBar()->addMenu(u"ヘルプ(&H)"_s);
  KL1 = help->addAction(u"リストビューワについて(&L)"_s);

  auto* central = new QWidget(this);
  Panel2 = new QWidget(central);
  SpeedButton1 = new QToolButton(Panel2);
  SpeedButton1->setToolTip(u"閉じる"_s);
  SpeedButton1->setAccessibleName(SpeedButton1->toolTip());
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  SpeedButton1->setAutoRaise(true);
  SpeedButton2 = new QToolButton(Panel2);
  SpeedButton2->setToolTip(u"ダウンロードPAD作成"_s);
  SpeedButton2->setAccessibleName(SpeedButton2->toolTip());
  SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  SpeedButton2->setAutoRaise(true);
  ForumNameLabel = new QLabel(Panel2);
  LIBNameLabel = new QLabel(Panel2);
  auto* strip = new QHBoxLayout(Panel2);
  strip->setContentsMargins(2, 2, 2, 2);
  strip->addWidget(SpeedButton1);
  strip->addWidget(SpeedButton2);
  strip->addSpacing(12);
  strip->addWidget(ForumNameLabel);
  strip->addSpacing(12);
  strip->addWidget(LIBNameLabel);
  strip->addStretch(1);

  LIBGrid = new QTableView(central);
  model_ = new browse::ListGridModel(listing_, this);
  LIBGrid->setModel(model_);
  LIBGrid->setAccessibleName(u"ライブラリリスト"_s);
  LIBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  LIBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  LIBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LIBGrid->setWordWrap(false);
  LIBGrid->verticalHeader()->hide();
  LIBGrid->verticalHeader()->setDefaultSectionSize(18);
  LIBGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  LIBGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  LIBGrid->horizontalHeader()->setHighlightSections(false);
  LIBGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const int widths[7] = {36, 74, 77, 64, 64, 30, 295};
  // Never narrower than the column's caption in the font in use.
  for (int c = 0; c < 7; ++c) LIBGrid->setColumnWidth(c, std::max(widths[c], LIBGrid->horizontalHeader()->sectionSizeHint(c)));
  // The format is a three-letter word (BIN, TXT, LZH): shown whole.
  LIBGrid->setColumnWidth(5, std::max(LIBGrid->columnWidth(5), LIBGrid->fontMetrics().horizontalAdvance(u"LZH"_s) + 12));

  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel2);
  layout->addWidget(LIBGrid, 1);
  setCentralWidget(central);

  platform::ConnectGuarded(SpeedButton1, &QToolButton::clicked, this, &TListViewForm::CloseButtonClick);
  platform::ConnectGuarded(CloseMenuItem, &QAction::triggered, this, &TListViewForm::CloseButtonClick);
  platform::ConnectGuarded(SpeedButton2, &QToolButton::clicked, this, &TListViewForm::DPADMakeClick);
  platform::ConnectGuarded(DPADMakeMenuItem, &QAction::triggered, this, &TListViewForm::DPADMakeClick);
  platform::ConnectGuarded(KN1, &QAction::triggered, this, &TListViewForm::KN1Click);
  platform::ConnectGuarded(Kr1, &QAction::triggered, this, &TListViewForm::Kr1Click);
  platform::ConnectGuarded(KL1, &QAction::triggered, this, &TListViewForm::KL1Click);

  askFileName = [this](const std::string& warning, const std::string& text) {
    return TFileInputForm::Ask(this, warning, text);
  };
  FormCreate();
}

TListViewForm::~TListViewForm() { FormDestroy(); }

void TListViewForm::FormCreate() {
  const engine::WindowBounds b = engine::ReadWindowBounds(platform::OpenSettings(), "ListView", {0, 0, 200, 400});
  resize(b.width, b.height);
  move(b.left, b.top);
}

void TListViewForm::FormDestroy() {
  platform::Guarded([this] {
    platform::ProfileFile ini = platform::OpenSettings();
    engine::WriteWindowBounds(ini, "ListView", {y(), x(), height(), width()});
  });
}

void TListViewForm::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  // A minimised window is still open: only a real hide writes the listing back.
  if (!event->spontaneous()) platform::Guarded([this] { FormHide(); });
}

void TListViewForm::FormHide() {
  // Rows are written in grid order, so this must come before the save; a sort by reference count
  // therefore does not reach the file.
  Sort(browse::LibraryListing::kNumberColumn);
  Button4Click();
}

void TListViewForm::Button4Click() {
  const browse::ListSave r = listing_.SaveListFile();
  Refill();  // lines a session appended meanwhile are in the table now
  if (r == browse::ListSave::Failed) throw platform::WriteError::For(listing_.ListFile());
}

void TListViewForm::CloseButtonClick() { close(); }

void TListViewForm::keyPressEvent(QKeyEvent* e) {
  // Escape closes it, as it closes every other window of the program.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) platform::Guarded([this] { CloseButtonClick(); });
  else QMainWindow::keyPressEvent(e);
}

void TListViewForm::DPADMakeClick() { MakeDownPad(); }

void TListViewForm::KN1Click() { Sort(browse::LibraryListing::kNumberColumn); }

void TListViewForm::Kr1Click() { Sort(browse::LibraryListing::kReferenceColumn); }

void TListViewForm::KL1Click() { platform::ShowHelp("AboutListViewer"); }

void TListViewForm::Sort(int column) {
  LIBGrid->setCursor(Qt::WaitCursor);
  listing_.SortAll(column);
  LIBGrid->unsetCursor();
  Refill();
}

// Keeps the row number, not the entry: after a sort, row 3 stays selected whichever entry has
// moved there. The selection is read before Reset drops it. With row 5 selected and 3 rows left,
// row 1 is taken; with no rows, SelectRow(1) clears the selection.
void TListViewForm::Refill() {
  const int selected = SelectedRow();
  model_->Reset();
  SelectRow(selected > 0 && selected <= listing_.RowCount() ? selected : 1);
}

void TListViewForm::ClearListGrid() {
  listing_.ClearListGrid();
  model_->Reset();
}

void TListViewForm::OpenListFile(const std::string& path) {
  bool read = false;
  {
    // Released on every path, before any error is shown.
    auto progress = std::make_unique<TReadInfoForm>(this);
    progress->show();
    progress->SetProgress(0);
    read = listing_.OpenListFile(path, [&](int percent) { progress->SetProgress(percent); });
  }
  Refill();
  SelectRow(1);
  if (!read) throw platform::Error("ファイル "_sj + path + " を開けません"_sj);
}

void TListViewForm::SetForumName(const std::string& serviceName) {
  // The CP932 bytes are kept beside the label because MakeDownPad passes them on, not the label's
  // text.
  forumName_ = serviceName;
  ForumNameLabel->setText(platform::ToQString(serviceName));
}

void TListViewForm::SetLibraryName(const std::string& caption) {
  libraryName_ = caption;
  LIBNameLabel->setText(platform::ToQString(caption));
}

int TListViewForm::SelectedRow() const {
  const QModelIndexList rows = LIBGrid->selectionModel()->selectedRows();
  int first = 0;
  // Takes the smallest row, as selectedRows() promises no order: model rows 4 and 1 would give 2.
  for (const QModelIndex& i : rows)
    if (first == 0 || i.row() + 1 < first) first = i.row() + 1;
  return first;
}

void TListViewForm::SelectRow(int row) {
  if (row < 1 || row > listing_.RowCount()) {
    LIBGrid->clearSelection();
    return;
  }
  const QModelIndex index = model_->index(row - 1, 0);
  // The Rows flag matters: selectedRows() reports a row only when all its columns are selected, so
  // selecting a single cell would leave SelectedRow at 0.
  LIBGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TListViewForm::MakeDownPad() {
  const int row = SelectedRow();
  if (row == 0) {
    platform::Warn("ダウンロードするデータを選んでください"_sj);
    return;
  }
  const engine::LibListRow& r = listing_.Row(row);
  browse::MakeDownPad({forumName_, libraryName_, r.cells[0], r.cells[6]}, askFileName);
}

TReadInfoForm::TReadInfoForm(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(u"リスト読み込み中"_s);
  Gauge1 = new QProgressBar(this);
  Gauge1->setRange(0, 100);
  Gauge1->setValue(0);
  Gauge1->setAlignment(Qt::AlignCenter);
  Gauge1->setStyleSheet(u"QProgressBar { border: 1px solid gray; background: white; color: black; }"
                        "QProgressBar::chunk { background-color: blue; }"_s);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Gauge1);
  setFixedSize(300, 60);
  platform::CentreOnScreen(this);
}

void TReadInfoForm::SetProgress(int percent) {
  // QProgressBar ignores values outside its range, so without the limits 130 would leave the gauge
  // where it was instead of at 100.
  Gauge1->setValue(percent < 0 ? 0 : percent > 100 ? 100 : percent);
  // The read keeps the GUI thread busy, so painting has to be let in here. User input is held
  // back, so no click or key acts on a half-read listing.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TFileInputForm::TFileInputForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"ファイル名の入力"_s);
  WarningLabel = new QLabel(this);
  WarningLabel->setStyleSheet(u"color: red;"_s);
  WarningLabel->hide();
  Label1 = new QLabel(u"ファイル名"_s, this);
  FileName = new QLineEdit(this);
  Label1->setBuddy(FileName);
  Button1 = new QPushButton(u"OK(&O)"_s, this);
  Button1->setDefault(true);
  auto* field = new QHBoxLayout;
  field->addWidget(Label1);
  field->addWidget(FileName, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(WarningLabel);
  layout->addLayout(field);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  setFixedSize(320, 110);
  platform::CentreOnScreen(this);
}

void TFileInputForm::Button1Click() { accept(); }

std::optional<std::string> TFileInputForm::Ask(QWidget* parent, const std::string& warning, const std::string& text) {
  TFileInputForm dialog(parent);
  dialog.WarningLabel->setText(platform::ToQString(warning));
  dialog.WarningLabel->show();
  dialog.FileName->setText(platform::ToQString(text));
  // Leaving the dialog by Esc or its close button gives nullopt, which the caller can tell from a
  // confirmed name.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return platform::TypedText(dialog.FileName->text(), u"ファイル名"_s);
}
