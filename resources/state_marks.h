#pragma once
// The 15 x 15 row marks shared by every list that shows a state. The main
// window makes them at its creation and frees them when it hides; lists hold
// references only.
#include <QColor>
#include <QImage>
#include <QPixmap>

class QPainter;
class QPoint;

namespace resources {

class StateMarks {
 public:
  // Dash: a blank frame crossed by a dash, so the address book's "no profile"
  // stands apart from its "never fetched" (Unchecked, in the window colour,
  // which is white too).
  enum Mark { None = 0, Unchecked, Checked, Read, Unread, Blank, Dash };
  static constexpr int kMarkCount = 7;

  // Draws the marks; windowColor is the system's window background.
  void Make(const QColor& windowColor);
  void Free();
  bool Made() const { return made_; }

  const QPixmap& Pixmap(Mark m) const;
  // The mark as drawn, pure red included (before the transparency of Draw).
  const QImage& Image(Mark m) const;
  // Copies the mark with pure red left transparent; nothing once freed.
  void Draw(QPainter& p, const QPoint& at, Mark m) const;

  static constexpr int kSize = 15;

 private:
  bool made_ = false;
  QImage images_[kMarkCount];
  QPixmap pixmaps_[kMarkCount];
};

// The program's one set of marks.
StateMarks& Marks();

// The drawing of one mark, pixel for pixel.
QImage DrawStateMark(StateMarks::Mark m, const QColor& windowColor);

}  // namespace resources
