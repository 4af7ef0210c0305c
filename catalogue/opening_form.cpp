/*
 * Draws the program's picture and shows it in a frameless splash window that stays on top. The
 * constructor puts the picture on a white panel, and ShowNow centres the window and paints it
 * without needing a running event loop. Wait then blocks the calling thread; it is static and
 * touches no window, so it has to follow ShowNow to keep a picture in view.
 */
#include "catalogue/opening_form.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/fonts_qt.h"

using namespace Qt::StringLiterals;

namespace {
int g_shown = 0;
}  // namespace

// Only the widths and the background follow the given size. The text rows sit at fixed heights and
// the last ends at 70 + 20 = 90, so a lower picture cuts it off.
QPixmap ProgramLogo(int w, int h) {
  QPixmap pix(w, h);
  QPainter p(&pix);
  QLinearGradient g(0, 0, w, 0);
  g.setColorAt(0, QColor(0, 40, 120));
  g.setColorAt(1, QColor(60, 130, 210));
  p.fillRect(0, 0, w, h, g);
  p.setPen(Qt::white);
  QFont title = platform::UiFont(20);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRect(0, 8, w, 44), Qt::AlignCenter, u"Marvoli!!"_s);
  p.setFont(platform::UiFont(9));
  p.drawText(QRect(0, 50, w, 20), Qt::AlignCenter, u"オートパイロット巡回ツール"_s);
  p.drawText(QRect(0, 70, w, 20), Qt::AlignCenter, u"Version 1.17"_s);
  return pix;
}

TOpeningForm::TOpeningForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Panel1(new QFrame(this)),
      Image1(new QLabel(Panel1)) {
  setObjectName(u"OpeningForm"_s);
  setFixedSize(251, 99);
  Panel1->setGeometry(0, 0, 251, 99);
  Panel1->setAutoFillBackground(true);
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(pal);
  // The 2-pixel inset leaves a white border: 251 - 2 * 2 = 247 and 99 - 2 * 2 = 95.
  Image1->setGeometry(2, 2, 247, 95);
  Image1->setPixmap(ProgramLogo(247, 95));
}

void TOpeningForm::ShowNow() {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    QRect r = s->geometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
  }
  show();
  repaint();
  // One pass so the window system maps and draws the window before the wait.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ++g_shown;
}

void TOpeningForm::Wait() {
  // The wall clock, not the program's clock: a fixed MARVOLI_NOW never changes.
  std::time_t first = std::time(nullptr);
  int changes = 0;
  std::time_t last = first;
  // The first change comes within a second and the next a full second later, so the wait lasts one
  // to two seconds.
  while (changes < 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::time_t now = std::time(nullptr);
    if (now != last) {
      ++changes;
      last = now;
    }
  }
}

int TOpeningForm::ShownCount() { return g_shown; }
