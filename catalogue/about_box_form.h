#pragma once
// "バージョン情報": the program's picture, version and name.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QFrame* Panel1;  // the picture's lowered panel, 245 x 95
  QLabel* ProgramIcon;
  QFrame* Panel2;  // the version's raised panel
  QLabel* Version;
  QLabel* Copyright;
  QLabel* ProductName;  // hidden
  QPushButton* OKButton;
};
