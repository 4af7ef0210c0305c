#include "resources/state_marks.h"

#include <QBitmap>
#include <QPainter>
#include <cstdlib>

namespace resources {
namespace {

const QColor kBlack(0, 0, 0), kWhite(255, 255, 255), kLime(0, 255, 0), kGreen(0, 128, 0), kFuchsia(255, 0, 255),
    kMaroon(128, 0, 0), kRed(255, 0, 0);

// The raster rules of Windows GDI drawing: a rectangle leaves out its right
// and bottom edges, a line its last point.
void Rectangle(QImage& img, int l, int t, int r, int b, const QColor& pen, const QColor& brush) {
  // The corner pixels 3,3 to 12,12 fill 3 through 11 on both axes. Nothing is clipped here, unlike
  // in Line, so the rectangle must lie inside the image.
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) {
      bool edge = x == l || x == r - 1 || y == t || y == b - 1;
      img.setPixelColor(x, y, edge ? pen : brush);
    }
}

void Line(QImage& img, int x0, int y0, int x1, int y1, const QColor& pen) {
  // Bresenham's method: err tracks the drift from the ideal line on both axes. From 3,3 to 7,11,
  // dx is 4, dy is -8 and err starts at -4, which plots 3,3, then 4,4, then 4,5. Equal end points
  // draw nothing.
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  while (!(x0 == x1 && y0 == y1)) {
    if (x0 >= 0 && y0 >= 0 && x0 < img.width() && y0 < img.height()) img.setPixelColor(x0, y0, pen);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

QImage DrawStateMark(StateMarks::Mark m, const QColor& windowColor) {
  QImage img(StateMarks::kSize, StateMarks::kSize, QImage::Format_RGB32);
  img.fill(kRed);
  const int s = StateMarks::kSize;
  switch (m) {
    case StateMarks::None:
      break;
    case StateMarks::Unchecked:
      Rectangle(img, 0, 0, s, s, kBlack, windowColor);
      break;
    case StateMarks::Checked:
      Rectangle(img, 0, 0, s, s, kBlack, windowColor);
      Line(img, 3, 3, 7, 11, kBlack);
      Line(img, 7, 11, 12, 3, kBlack);
      break;
    case StateMarks::Read:
    case StateMarks::Unread: {
      bool read = m == StateMarks::Read;
      Rectangle(img, 0, 0, s, s, kBlack, kWhite);
      Rectangle(img, 3, 3, 12, 12, read ? kLime : kFuchsia, read ? kLime : kFuchsia);
      const QColor& shade = read ? kGreen : kMaroon;
      Line(img, 3, 12, 12, 12, shade);
      Line(img, 12, 12, 12, 2, shade);
      break;
    }
    case StateMarks::Blank:
      Rectangle(img, 0, 0, s, s, kBlack, kWhite);
      break;
    case StateMarks::Dash:
      Rectangle(img, 0, 0, s, s, kBlack, kWhite);
      Line(img, 4, 7, 11, 7, kBlack);
      break;
  }
  return img;
}

void StateMarks::Make(const QColor& windowColor) {
  // In the order UncheckedMark, CheckedMark, ReadMark, UnreadMark, BlankMark, then the dash.
  for (Mark m : {Unchecked, Checked, Read, Unread, Blank, Dash}) {
    images_[m] = DrawStateMark(m, windowColor);
    QPixmap pix = QPixmap::fromImage(images_[m]);
    pix.setMask(pix.createMaskFromColor(kRed, Qt::MaskInColor));
    pixmaps_[m] = pix;
  }
  made_ = true;
}

void StateMarks::Free() {
  for (int i = 0; i < kMarkCount; ++i) {
    images_[i] = QImage();
    pixmaps_[i] = QPixmap();
  }
  made_ = false;
}

// The reference points into the stored set, so a later Make or Free changes what the caller sees;
// copy it to keep it.
const QPixmap& StateMarks::Pixmap(Mark m) const { return pixmaps_[m]; }
const QImage& StateMarks::Image(Mark m) const { return images_[m]; }

void StateMarks::Draw(QPainter& p, const QPoint& at, Mark m) const {
  // Before Make or after Free this paints nothing, so callers need no check of their own.
  if (!made_ || m == None || pixmaps_[m].isNull()) return;
  p.drawPixmap(at, pixmaps_[m]);
}

StateMarks& Marks() {
  static StateMarks marks;
  return marks;
}

}  // namespace resources
