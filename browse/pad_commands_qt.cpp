#include "browse/pad_commands_qt.h"

#include <QAction>
#include <QToolButton>

#include "browse/pad_make_form.h"
#include "browse/pad_writers.h"
#include "catalogue/main_window_form.h"
#include "catalogue/pad_analysis_form.h"
#include "engine/pad_analyser.h"
#include "engine/pad_file.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace browse {

void InstallPadCommands() {
  catalogue::Extensions().connectCommands.push_back([](TDravel& w) {
    w.ConnectCommand(w.MakePADMenuItem, [&w](QObject*) { PADMakeClick(w); });
    w.ConnectCommand(w.PadMakeSpeedButton, [&w](QObject*) { PADMakeClick(w); });
    w.ConnectCommand(w.EditPADMenuItem, [&w](QObject*) { PADSpeedButtonClick(w); });
    w.ConnectCommand(w.PADSpeedButton, [&w](QObject*) { PADSpeedButtonClick(w); });
    w.ConnectCommand(w.PADAnalMenuItem, [&w](QObject*) { PADAnalClick(w); });
    w.ConnectCommand(w.PadCheckButton, [&w](QObject*) { PADAnalClick(w); });
    w.ConnectCommand(w.MakeMailMenuItem, [&w](QObject*) { MakeMailMenuItemClick(w); });
    w.ConnectCommand(w.MakeFWM10MenuItem, [&w](QObject*) { MakeFWM10MenuItemClick(w); });
  });
}

void PADMakeClick(TDravel& main) { TPADMakeForm::OpenFromMainWindow(main); }

void PADSpeedButtonClick(TDravel&) {
  if (RefusedDuringSession()) return;
  engine::OpenPadFileInEditor();
}

void PADAnalClick(TDravel& main) {
  TPADAnalysis window(&main);
  const std::string path = engine::PadFilePath();
  if (platform::FileExists(path)) {
    const engine::PadAnalysis analysis = engine::AnalyzePADFile(platform::kMarvoliSection, path);
    window.ShowAnalysis(analysis.commandLines, analysis.displayLines);
  }
  window.exec();
}

void MakeMailMenuItemClick(TDravel&) { WritePadRequest(FeedbackMailPad()); }

void MakeFWM10MenuItemClick(TDravel&) { WritePadRequest(FwincomWritePad()); }

}  // namespace browse
