#pragma once
// The splash window shown while the main window is created.
#include <QWidget>

class QFrame;
class QPixmap;
class QLabel;

class TOpeningForm : public QWidget {
  Q_OBJECT
 public:
  explicit TOpeningForm(QWidget* parent = nullptr);

  // Shows the window centred on the screen and paints it at once.
  void ShowNow();
  // Waits, handling no events, until the time-of-day text has changed twice.
  static void Wait();

  // How many splash windows were shown in this process.
  static int ShownCount();

  QFrame* Panel1;
  QLabel* Image1;
};

// The program's picture, drawn at the given size.
QPixmap ProgramLogo(int w, int h);
