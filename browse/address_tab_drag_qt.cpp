// The address book's tab set: pages are reordered by dragging their tabs, and
// a right click opens the page menu.
#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>

#include "browse/address_form.h"
#include "platform/messages.h"

void TAddressForm::TabSet1MouseDown(Qt::MouseButton button, const QPoint& pos) {
  if (button == Qt::RightButton) {
    const QRect f = frameGeometry();
    Popup(PopupMenu2, QPoint(f.left() + pos.x() + 10, f.top() + f.height() - pos.y()));
    return;
  }
  if (button != Qt::LeftButton) return;
  const int s = TabSet1->tabAt(pos);
  if (s < 0 || s >= static_cast<int>(Book.pages.size())) return;
  dragTab_ = s;
  pressX_ = pos.x();
  dropTarget_.reset();
}

bool TAddressForm::TabSet1DragOver(const QPoint& pos) {
  if (dragTab_ < 0) {
    dropTarget_.reset();
    return false;
  }
  const int y = TabSet1->height() / 2;
  dropTarget_ = browse::TabDropTarget(dragTab_, TabSet1->count(), pressX_, pos.x(), TabSet1->width(),
                                      [this, y](int x) { return TabSet1->tabAt(QPoint(x, y)); });
  return dropTarget_.has_value();
}

void TAddressForm::TabSet1DragDrop() {
  const int s = dragTab_;
  const std::optional<int> t = dropTarget_;
  dragTab_ = -1;
  dropTarget_.reset();
  if (s < 0 || !t) return;
  const std::size_t moved = browse::MovePage(Book.pages, static_cast<std::size_t>(s), static_cast<std::size_t>(*t));
  FillTabs();
  ShowAddressPage(static_cast<int>(moved));
}

bool TAddressForm::TabSet1Event(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      platform::Guarded([&] { TabSet1MouseDown(m->button(), m->position().toPoint()); });
      return m->button() == Qt::RightButton;
    }
    case QEvent::MouseMove:
      if (dragTab_ >= 0) {
        auto* m = static_cast<QMouseEvent*>(e);
        TabSet1->setCursor(TabSet1DragOver(m->position().toPoint()) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (dragTab_ >= 0) {
        auto* m = static_cast<QMouseEvent*>(e);
        TabSet1->unsetCursor();
        TabSet1DragOver(m->position().toPoint());
        platform::Guarded([this] { TabSet1DragDrop(); });
        return true;
      }
      break;
    default: break;
  }
  return false;
}
