/*
 * Turns colour numbers into Qt colours. Numbers from zero up are unpacked byte by byte, while
 * negative ones choose a role of the application's palette. The palette is fetched on each such
 * call, so a stored number follows a change of theme, and a caller that keeps the QColor does not.
 */
#include "platform/colors_qt.h"

#include <QApplication>
#include <QPalette>

namespace platform {

QColor PlatformColor(long long n) {
  // Red is the lowest byte: 0x0000FF is red and 0xFF0000 is blue. Bits above the lower 24 are
  // dropped.
  if (n >= 0) return QColor(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF), static_cast<int>((n >> 16) & 0xFF));
  const QPalette pal = QApplication::palette();
  // Number -18 becomes 18 - 1 = 17, the grey text.
  switch (-n - 1) {
    case 0: return pal.color(QPalette::Button);            // scroll bar
    case 1: return pal.color(QPalette::Dark);              // desktop
    case 2: return pal.color(QPalette::Highlight);         // active caption
    case 3: return pal.color(QPalette::Mid);               // inactive caption
    case 4: return pal.color(QPalette::Window);            // menu
    case 5: return pal.color(QPalette::Base);              // window
    case 6: return pal.color(QPalette::Shadow);            // window frame
    case 7: return pal.color(QPalette::WindowText);        // menu text
    case 8: return pal.color(QPalette::Text);              // window text
    case 9: return pal.color(QPalette::HighlightedText);   // caption text
    case 10: case 11: return pal.color(QPalette::Window);  // borders
    case 12: return pal.color(QPalette::Mid);              // application workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);           // button face
    case 16: return pal.color(QPalette::Dark);             // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);  // grey text
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Disabled, QPalette::WindowText);  // inactive caption text
    case 20: return pal.color(QPalette::Light);            // button highlight
    // Reached by numbers below -21, which give black.
    default: return QColor(0, 0, 0);
  }
}

QColor WindowColor() { return PlatformColor(-6); }

}  // namespace platform
