#pragma once
// What the accessibility interface is told beyond Qt's own defaults.
#include <QString>

class QLabel;
class QWidget;

namespace platform {

// Installs, once, the interfaces that make the program's own top-level
// widgets frames or dialogs named by their titles (Qt tells a plain widget
// window as a filler panel), tell a framed panel as a panel (Qt tells it as a
// frame, the role of a window), and keep a combo box named by its caption
// (Qt on Linux names it by its current text).
void InstallAccessibility();

// The label captions the field: the label's mnemonic moves the focus there,
// and the field's accessible name is the caption, also for the widgets whose
// accessible interface ignores a buddy (lists).
void Caption(QLabel* label, QWidget* field);

// A caption as a screen reader says it: without its mnemonic marks and line
// breaks.
QString CaptionText(const QString& caption);

}  // namespace platform
