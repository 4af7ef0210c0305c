#include "resources/marked_list.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/colors_qt.h"
#include "platform/fonts_qt.h"
#include "platform/qtext_qt.h"

namespace resources {
namespace {

constexpr int kBytesRole = Qt::UserRole + 1;
constexpr int kMarkRole = Qt::UserRole + 2;

class MarkedRowDelegate : public QStyledItemDelegate {
 public:
  explicit MarkedRowDelegate(MarkedListBox* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    list_->DrawRow(*p, index.row(), opt.rect, opt.state & QStyle::State_Selected);
  }
  // Rows as wide as the list, or as the widest row, which then scrolls.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    const int view = list_->viewport()->width();
    const int w = list_->Columns() > 1 ? view / list_->Columns() : std::max(view, list_->LaidOutWidth());
    return QSize(w > 0 ? w : 1, list_->RowHeight());
  }

 private:
  MarkedListBox* list_;
};

}  // namespace

MarkedListBox::MarkedListBox(QWidget* parent) : QListWidget(parent) {
  setUniformItemSizes(true);
  setItemDelegate(new MarkedRowDelegate(this));
  setResizeMode(QListView::Adjust);
  // Every layout asks for the widest row; measuring thousands of rows each time is slow.
  WhenRowsChange([this] { widest_ = -1; });
  fontColor_ = QColor(0, 0, 0);
  setFont(platform::UiFont(9));
  SetBackground(platform::WindowColor());
}

void MarkedListBox::WhenRowsChange(const std::function<void()>& f) {
  connect(model(), &QAbstractItemModel::rowsInserted, this, f);
  connect(model(), &QAbstractItemModel::rowsRemoved, this, f);
  connect(model(), &QAbstractItemModel::rowsMoved, this, f);
  connect(model(), &QAbstractItemModel::dataChanged, this, f);
  connect(model(), &QAbstractItemModel::modelReset, this, f);
  connect(model(), &QAbstractItemModel::layoutChanged, this, f);
}

void MarkedListBox::SetMarkWords(StateMarks::Mark m, const QString& words) {
  words_[m] = words;
  for (int i = 0; i < count(); ++i)
    if (RowMark(i) == m) Describe(item(i), m);
}

void MarkedListBox::Describe(QListWidgetItem* it, StateMarks::Mark m) const {
  it->setData(Qt::AccessibleDescriptionRole, words_[m]);
}

QListWidgetItem* MarkedListBox::AddRow(const std::string& text, StateMarks::Mark m) {
  auto* it = new QListWidgetItem(platform::ToQString(text));
  SetRowData(it, text, m);
  addItem(it);
  return it;
}

void MarkedListBox::SetRowData(QListWidgetItem* it, const std::string& text, StateMarks::Mark m) const {
  // The text's own bytes: a round trip through QString would change some codes.
  it->setData(kBytesRole, platform::RawBytes(text));
  it->setData(kMarkRole, static_cast<int>(m));
  Describe(it, m);
}

void MarkedListBox::AddRows(const std::vector<std::pair<const std::string*, StateMarks::Mark>>& rows) {
  if (rows.empty()) return;
  if (isSortingEnabled()) {
    // Sorted rows go in one by one, each to its place.
    for (const auto& r : rows) AddRow(*r.first, r.second);
    return;
  }
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(rows.size()));
  for (const auto& r : rows) texts.push_back(platform::ToQString(*r.first));
  const int first = count();
  adding_ = true;
  insertItems(first, texts);
  adding_ = false;
  {
    // Rows nobody has seen yet take their data quietly.
    const QSignalBlocker block(model());
    for (std::size_t i = 0; i < rows.size(); ++i)
      SetRowData(item(first + static_cast<int>(i)), *rows[i].first, rows[i].second);
  }
  widest_ = -1;
  GainedRows(first, count() - 1);
}

std::string MarkedListBox::RowText(int i) const {
  const QListWidgetItem* it = item(i);
  return it ? platform::RawString(it->data(kBytesRole).toByteArray()) : std::string();
}

void MarkedListBox::SetRowText(int i, const std::string& text) {
  if (QListWidgetItem* it = item(i)) {
    it->setText(platform::ToQString(text));
    it->setData(kBytesRole, platform::RawBytes(text));
  }
}

std::vector<std::string> MarkedListBox::RowTexts() const {
  std::vector<std::string> rows;
  for (int i = 0; i < count(); ++i) rows.push_back(RowText(i));
  return rows;
}

StateMarks::Mark MarkedListBox::RowMark(int i) const {
  const QListWidgetItem* it = item(i);
  return it ? static_cast<StateMarks::Mark>(it->data(kMarkRole).toInt()) : StateMarks::None;
}

void MarkedListBox::SetRowMark(int i, StateMarks::Mark m) {
  QListWidgetItem* it = item(i);
  if (!it) return;
  const StateMarks::Mark before = RowMark(i);
  {
    const QSignalBlocker block(model());
    it->setData(kMarkRole, static_cast<int>(m));
    Describe(it, m);
  }
  if (TextIndent(before) != TextIndent(m)) widest_ = -1;  // the mark moves the text
  // A screen reader on the row hears the change, though the row is not repainted yet.
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    changed.setChild(i);
    QAccessible::updateAccessibility(&changed);
  }
}

std::vector<int> MarkedListBox::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) rows.push_back(i);
  return rows;
}

void MarkedListBox::SetRowHeight(int h) {
  rowHeight_ = h > 0 ? h : 1;
  UpdateGrid();
  doItemsLayout();
  viewport()->update();
}

void MarkedListBox::SetColumns(int n) {
  columns_ = n;
  setFlow(QListView::TopToBottom);
  setWrapping(n > 1);
  UpdateGrid();
}

QColor MarkedListBox::Background() const { return palette().color(QPalette::Base); }

void MarkedListBox::SetBackground(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, c);
  setPalette(pal);
  viewport()->update();
}

void MarkedListBox::SetFontColor(const QColor& c) {
  fontColor_ = c;
  viewport()->update();
}

void MarkedListBox::resizeEvent(QResizeEvent* e) {
  QListWidget::resizeEvent(e);
  UpdateGrid();
}

void MarkedListBox::SelectCurrentIfNone() {
  const QModelIndex current = currentIndex();
  if (current.isValid() && !selectionModel()->hasSelection())
    selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void MarkedListBox::focusInEvent(QFocusEvent* e) {
  QListWidget::focusInEvent(e);
  // A click selects the row it is on itself.
  if (e->reason() != Qt::MouseFocusReason) SelectCurrentIfNone();
}

void MarkedListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
  QListWidget::rowsInserted(parent, start, end);
  if (!adding_) GainedRows(start, end);
}

void MarkedListBox::GainedRows(int start, int end) {
  if (!hasFocus() || count() != end - start + 1) return;
  if (!currentIndex().isValid()) setCurrentRow(start, QItemSelectionModel::NoUpdate);
  SelectCurrentIfNone();
}

void MarkedListBox::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
    const QModelIndex current = currentIndex();
    if (current.isValid()) selectionModel()->select(current, selectionCommand(current, e));
    e->accept();
    return;
  }
  QListWidget::keyPressEvent(e);
}

void MarkedListBox::UpdateGrid() {
  if (columns_ > 1) {
    const int w = viewport()->width() / columns_;
    setGridSize(QSize(w > 0 ? w : 1, rowHeight_));
  } else {
    setGridSize(QSize());
  }
}

void MarkedListBox::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) widest_ = -1;
  QListWidget::changeEvent(e);
}

int MarkedListBox::LaidOutWidth() const {
  // Measuring every row of a list nobody sees (a page not shown) waits until it is shown.
  if (widest_ < 0 && !isVisible()) {
    widthPending_ = true;
    return 0;
  }
  return WidestRow();
}

void MarkedListBox::showEvent(QShowEvent* e) {
  if (widthPending_) {
    widthPending_ = false;
    doItemsLayout();
  }
  QListWidget::showEvent(e);
}

int MarkedListBox::WidestRow() const {
  if (widest_ >= 0) return widest_;
  const QFontMetrics fm(font());
  int widest = 0;
  for (int i = 0; i < count(); ++i)
    widest = std::max(widest, TextIndent(RowMark(i)) + fm.horizontalAdvance(item(i)->text()) + 2);
  widest_ = widest;
  return widest;
}

void MarkedListBox::DrawRow(QPainter& p, int i, const QRect& rect, bool selected) const {
  const QListWidgetItem* it = item(i);
  const QPalette& pal = palette();
  p.save();
  p.fillRect(rect, selected ? pal.color(QPalette::Highlight) : Background());
  const StateMarks::Mark mark = RowMark(i);
  // Marks freed with the main window draw nothing; the text keeps its place.
  Marks().Draw(p, QPoint(rect.left() + 2, rect.top()), mark);
  const int x = TextIndent(mark);
  p.setFont(font());
  p.setPen(selected ? pal.color(QPalette::HighlightedText) : fontColor_);
  p.drawText(QRect(rect.left() + x, rect.top(), rect.width() - x, rect.height()),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, it ? it->text() : QString());
  p.restore();
}

}  // namespace resources
