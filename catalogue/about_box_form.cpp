#include "catalogue/about_box_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/opening_form.h"

using namespace Qt::StringLiterals;

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"バージョン情報"_s);
  Panel1 = new QFrame(this);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  Panel1->setFixedSize(245, 95);
  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setGeometry(1, 1, 243, 93);
  ProgramIcon->setPixmap(ProgramLogo(243, 93));
  Panel2 = new QFrame(this);
  Panel2->setFrameShape(QFrame::Panel);
  Panel2->setFrameShadow(QFrame::Raised);
  Version = new QLabel(u"Ver 1.17"_s, Panel2);
  auto* pv = new QHBoxLayout(Panel2);
  pv->setContentsMargins(6, 2, 6, 2);
  pv->addWidget(Version);
  Copyright = new QLabel(u"オートパイロット巡回ツール"_s, this);
  ProductName = new QLabel(u"Marvoli!! for Windows"_s, this);
  ProductName->hide();
  OKButton = new QPushButton(u"OK(&O)"_s, this);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* v = new QVBoxLayout(this);
  v->addWidget(Panel1, 0, Qt::AlignHCenter);
  auto* row = new QHBoxLayout;
  row->addWidget(Copyright, 1);
  row->addWidget(Panel2);
  v->addLayout(row);
  // The empty comment line is room only, kept out of what a screen reader reads.
  v->addSpacing(fontMetrics().height());
  v->addWidget(OKButton, 0, Qt::AlignHCenter);
  // Fixed border; Esc closes it as the cancel button would.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}
