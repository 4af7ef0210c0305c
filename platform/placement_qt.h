#pragma once
// Where a dialog opens and how big it is.
#include <QSize>

class QWidget;

namespace platform {

// The primary screen's size; 1024 x 768 without a screen.
QSize ScreenSize();
// Centred in the primary screen's work area.
void CentreOnScreen(QWidget* w);
// A fixed size that fits what the window's layout holds now: a dialog with a
// fixed border.
void FitFixedSize(QWidget* w);
// Both, for a dialog that changes its contents.
void FitAndCentre(QWidget* w);

}  // namespace platform
