#include "resources/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

namespace resources {
namespace {

// With a one pixel pen drawRect covers one pixel more than its width and height, so the sheet
// fills x 4 to 15 and y 2 to 17.
void Sheet(QPainter& p) {
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(4, 2, 11, 15);
}

// Both ends count: 5 to 14 gives lines at 5, 8, 11 and 14, while 5 to 8 gives two and leaves the
// lower sheet free for a pencil or tick.
void Lines(QPainter& p, int from, int to) {
  p.setPen(QColor(70, 90, 160));
  for (int y = from; y <= to; y += 3) p.drawLine(6, y, 13, y);
}

// The point reaches y 19 and the shaft x 19, the pixmap's last row and column; moved further right
// or down it would be clipped.
void Pencil(QPainter& p) {
  p.setPen(QPen(QColor(120, 70, 0), 1));
  p.setBrush(QColor(250, 200, 40));
  p.drawPolygon(QPolygon({QPoint(9, 16), QPoint(17, 8), QPoint(19, 10), QPoint(11, 18)}));
  p.setBrush(QColor(40, 40, 40));
  p.drawPolygon(QPolygon({QPoint(9, 16), QPoint(11, 18), QPoint(8, 19)}));
}

}  // namespace

QIcon ToolIcon(ToolGlyph g) {
  QPixmap pix(20, 20);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing, false);
  switch (g) {
    case ToolGlyph::Read:
      p.setPen(QColor(30, 60, 140));
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(9, 6), QPoint(9, 17), QPoint(1, 15)}));
      p.drawPolygon(QPolygon({QPoint(18, 4), QPoint(10, 6), QPoint(10, 17), QPoint(18, 15)}));
      p.setPen(QColor(120, 140, 200));
      for (int y = 8; y <= 13; y += 2) {
        p.drawLine(3, y, 7, y + 1);
        p.drawLine(12, y + 1, 16, y);
      }
      break;
    case ToolGlyph::Property:
      Sheet(p);
      Lines(p, 5, 14);
      break;
    case ToolGlyph::Add:
      p.fillRect(8, 3, 4, 14, QColor(0, 150, 0));
      p.fillRect(3, 8, 14, 4, QColor(0, 150, 0));
      break;
    case ToolGlyph::Delete:
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(QColor(200, 0, 0), 3));
      p.drawLine(4, 4, 15, 15);
      p.drawLine(15, 4, 4, 15);
      break;
    case ToolGlyph::Up:
      p.setPen(QColor(0, 0, 120));
      p.setBrush(QColor(40, 90, 220));
      p.drawPolygon(QPolygon({QPoint(10, 3), QPoint(17, 12), QPoint(13, 12), QPoint(13, 17), QPoint(7, 17),
                              QPoint(7, 12), QPoint(3, 12)}));
      break;
    case ToolGlyph::Down:
      p.setPen(QColor(0, 0, 120));
      p.setBrush(QColor(40, 90, 220));
      p.drawPolygon(QPolygon({QPoint(10, 17), QPoint(17, 8), QPoint(13, 8), QPoint(13, 3), QPoint(7, 3),
                              QPoint(7, 8), QPoint(3, 8)}));
      break;
    case ToolGlyph::RoundList: {
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(QColor(0, 120, 60), 2));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRect(3, 3, 14, 14), 90 * 16, 270 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 120, 60));
      p.drawPolygon(QPolygon({QPoint(10, 0), QPoint(15, 4), QPoint(10, 7)}));
      break;
    }
    case ToolGlyph::PilotList:
      p.setPen(QColor(60, 60, 60));
      p.setBrush(Qt::white);
      p.drawRect(2, 2, 15, 15);
      for (int i = 0; i < 3; ++i) {
        p.fillRect(4, 5 + i * 4, 3, 3, i == 0 ? QColor(220, 0, 220) : QColor(0, 200, 0));
        p.fillRect(9, 6 + i * 4, 6, 1, QColor(70, 90, 160));
      }
      break;
    case ToolGlyph::AutoPilot:
      // A start arrow.
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(QColor(0, 100, 40), 1));
      p.setBrush(QColor(40, 190, 80));
      p.drawPolygon(QPolygon({QPoint(5, 3), QPoint(16, 10), QPoint(5, 17)}));
      break;
    case ToolGlyph::PadMake:
      Sheet(p);
      Lines(p, 5, 8);
      Pencil(p);
      break;
    case ToolGlyph::PadEdit:
      Sheet(p);
      Lines(p, 5, 14);
      Pencil(p);
      break;
    case ToolGlyph::PadCheck:
      Sheet(p);
      Lines(p, 5, 8);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(QColor(200, 0, 0), 2));
      p.drawPolyline(QPolygon({QPoint(7, 12), QPoint(10, 16), QPoint(18, 6)}));
      break;
    case ToolGlyph::Explorer:
      p.setPen(QColor(120, 90, 0));
      p.setBrush(QColor(240, 200, 70));
      p.drawRect(1, 6, 17, 11);
      p.drawRect(1, 4, 7, 2);
      break;
  }
  return QIcon(pix);
}

}  // namespace resources
