#pragma once
// The owner-drawn list of the windows that show a state per row (the main
// window's service lists, the browser's rooms and libraries, the address
// book, the auto-pilot list): fixed-height rows in one or more columns, each
// a CP932 text with one of the StateMarks in front of it, the mark also told
// in words to the accessibility interface.
#include <QColor>
#include <QListWidget>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "resources/state_marks.h"

namespace resources {

class MarkedListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit MarkedListBox(QWidget* parent = nullptr);

  // The words a screen reader says for a mark in this list (the row's
  // accessible description); a mark without words says nothing.
  void SetMarkWords(StateMarks::Mark m, const QString& words);

  QListWidgetItem* AddRow(const std::string& text, StateMarks::Mark m);
  // Rows appended at once, as AddRow would one by one: the views hear of
  // them in one notice, not one per row.
  void AddRows(const std::vector<std::pair<const std::string*, StateMarks::Mark>>& rows);
  // The row's text as CP932, with the bytes it was given.
  std::string RowText(int i) const;
  void SetRowText(int i, const std::string& text);
  std::vector<std::string> RowTexts() const;
  StateMarks::Mark RowMark(int i) const;
  // Changes the mark without repainting the row: the owner repaints.
  void SetRowMark(int i, StateMarks::Mark m);
  // The selected rows, in increasing order.
  std::vector<int> SelectedRows() const;

  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int h);
  int Columns() const { return columns_; }
  void SetColumns(int n);
  QColor Background() const;
  void SetBackground(const QColor& c);
  QColor FontColor() const { return fontColor_; }
  void SetFontColor(const QColor& c);

  // Draws row i into rect: the background or the selection, the mark at
  // (left + 2, top) with pure red transparent, and the text at left + 2, or
  // at left + mark width + 6 when the row has a mark.
  void DrawRow(QPainter& p, int i, const QRect& rect, bool selected) const;
  // Where a row's text starts.
  static int TextIndent(StateMarks::Mark m) { return m == StateMarks::None ? 2 : StateMarks::kSize + 6; }
  // The width of the widest row, its indent included.
  int WidestRow() const;
  // The width rows are laid out with: the widest row's, measured once the list is shown.
  int LaidOutWidth() const;

 protected:
  // Calls f whenever the model's rows are added, removed, moved or rewritten
  // (not by the quiet changes of AddRows and SetRowMark).
  void WhenRowsChange(const std::function<void()>& f);
  void resizeEvent(QResizeEvent* e) override;
  // A member at the keyboard never stands on a row that is not selected:
  // focus arriving on a list without a selection selects its current row,
  // and so does the first row a list gains while it has the focus.
  void focusInEvent(QFocusEvent* e) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  // Space selects the current row as the selection mode does; the rows begin
  // with blanks, so Qt's type-ahead would go to the next row instead.
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void UpdateGrid();
  void SelectCurrentIfNone();
  // Rows start to end are new: the first rows a focused list gains take the focus' row.
  void GainedRows(int start, int end);
  void Describe(QListWidgetItem* it, StateMarks::Mark m) const;
  void SetRowData(QListWidgetItem* it, const std::string& text, StateMarks::Mark m) const;
  std::array<QString, StateMarks::kMarkCount> words_;
  int rowHeight_ = 16;
  int columns_ = 1;
  QColor fontColor_;
  // The widest row as last measured; -1 once a row, a mark or the font changed.
  mutable int widest_ = -1;
  // Inside AddRows, until its rows have their data.
  bool adding_ = false;
  // Rows laid out while hidden, without their width.
  mutable bool widthPending_ = false;
};

}  // namespace resources
