#pragma once
// The settings file's colour numbers: 0x00BBGGRR for a colour of its own, a
// negative n for system colour -n - 1 (-6 the window colour, -9 the window text).
#include <QColor>

namespace platform {

QColor PlatformColor(long long n);
// The system's window background colour (system colour 5).
QColor WindowColor();

}  // namespace platform
