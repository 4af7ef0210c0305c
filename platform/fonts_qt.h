#pragma once
// The forms name the Japanese system font of Windows ("ＭＳ ゴシック");
// here it is drawn with the IPA Gothic font.
#include <QFont>

namespace platform {

// Maps the Windows font names to the installed Japanese fonts (once).
void InstallFontSubstitutes();
// The forms' font at a size in points.
QFont UiFont(int pointSize = 9);

}  // namespace platform
