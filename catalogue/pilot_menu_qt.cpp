// The main window's auto-pilot menu slots, tool buttons and the commands that
// open the auto-pilot list window or start a run.
#include <QAction>
#include <QListWidget>
#include <QToolButton>

#include "catalogue/auto_pilot_list_form.h"
#include "catalogue/auto_pilots.h"
#include "catalogue/main_window_form.h"
#include "catalogue/pilot_menu_qt.h"
#include "catalogue/round_lists.h"
#include "catalogue/session_windows_qt.h"
#include "platform/messages.h"
#include "platform/qtext_qt.h"
#include "resources/tool_icons.h"

using namespace Qt::StringLiterals;

namespace {

// The slot's auto-pilot, CP932, beside its caption or hint.
const char* const kPilotName = "marvoliPilotName";
// A button slot; with the tool bar's 1-pixel spacing ToolPanel2 moves 25 pixels per shown button.
constexpr int kButtonSlotWidth = 24;


std::string PilotNameOf(const QObject* slot) {
  return platform::RawString(slot->property(kPilotName).toByteArray());
}

QToolButton* ButtonSlot(TDravel& w, int slot) {
  QToolButton* buttons[] = {w.Pilot1Button, w.Pilot2Button, w.Pilot3Button};
  return buttons[slot];
}

void RunPilot(const std::string& name) {
  const catalogue::PilotOptions o = catalogue::RunOptions(name);
  catalogue::EnsureAutoPilotListForm().StartAutoPilot(name, o.pad, o.autoLogoff);
}

}  // namespace

namespace catalogue {

void RebuildMainPilotMenu() {
  if (TDravel* w = MainWindow()) w->RebuildPilotMenu();
}

}  // namespace catalogue

void TDravel::ConnectPilotCommands() {
  for (QAction* a : AutoPilotMenuItems) ConnectCommand(a, [this](QObject* s) { DoAutoPilot(s); });
  for (int i = 0; i < catalogue::kPilotButtonSlots; ++i) {
    QToolButton* b = ButtonSlot(*this, i);
    b->setIcon(resources::ToolIcon(resources::ToolGlyph::AutoPilot));
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFixedWidth(kButtonSlotWidth);
    ConnectCommand(b, [this](QObject* s) { PilotButtonClick(s); });
  }
  ConnectCommand(KL1, [this](QObject*) { KL1Click(); });
  ConnectCommand(PilotSpeedButton, [this](QObject*) { KL1Click(); });
  // Deleting a round list takes its auto-pilots out of the list: the list
  // window and the menu follow, so no slot names an entry that is gone.
  catalogue::SetPilotListRefresh([] {
    if (AutoPilotListForm) AutoPilotListForm->LoadPilotList();
    catalogue::RebuildMainPilotMenu();
  });
}

void TDravel::HidePilotMenu() {
  N5->setVisible(false);
  for (QAction* a : AutoPilotMenuItems) a->setVisible(false);
}

void TDravel::HidePilotButtons() {
  // A hidden slot names no auto-pilot: it carries one's name only when shown.
  for (int i = catalogue::kPilotButtonSlots - 1; i >= 0; --i) {
    QToolButton* b = ButtonSlot(*this, i);
    b->hide();
    b->setToolTip(QString());
    b->setAccessibleName(QString());
  }
}

void TDravel::ShowPilotSeparator() { N5->setVisible(true); }

void TDravel::ShowPilotMenuItem(int slot, const std::string& name) {
  if (slot < 0 || slot >= catalogue::kPilotMenuSlots) return;
  QAction* a = AutoPilotMenuItems[slot];
  a->setText(platform::ToQString(name).replace(u'&', u"&&"_s));
  a->setProperty(kPilotName, platform::RawBytes(name));
  a->setVisible(true);
}

void TDravel::ShowPilotButton(int slot, const std::string& name) {
  if (slot < 0 || slot >= catalogue::kPilotButtonSlots) return;
  QToolButton* b = ButtonSlot(*this, slot);
  b->setToolTip(platform::ToQString(name));
  b->setAccessibleName(platform::ToQString(name));
  b->setProperty(kPilotName, platform::RawBytes(name));
  b->show();
}

void TDravel::BuildPilotMenu() { catalogue::BuildPilotMenu(*this); }

void TDravel::RebuildPilotMenu() { catalogue::RebuildPilotMenu(*this); }

void TDravel::DoAutoPilot(QObject* sender) { RunPilot(PilotNameOf(sender)); }

void TDravel::PilotButtonClick(QObject* sender) { RunPilot(PilotNameOf(sender)); }

void TDravel::KL1Click() {
  TAutoPilotListForm& form = catalogue::EnsureAutoPilotListForm();
  form.PilotList->setFocus();
  form.ShowPilotListWindow();
}
