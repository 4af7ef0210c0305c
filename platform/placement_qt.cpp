#include "platform/placement_qt.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace platform {

QSize ScreenSize() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().size() : QSize(1024, 768);
}

void CentreOnScreen(QWidget* w) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    w->move(screen->availableGeometry().center() - w->rect().center());
}

void FitFixedSize(QWidget* w) {
  w->layout()->invalidate();
  w->layout()->activate();
  w->setFixedSize(w->layout()->totalSizeHint());
}

void FitAndCentre(QWidget* w) {
  FitFixedSize(w);
  CentreOnScreen(w);
}

}  // namespace platform
