#include "catalogue/session_windows_qt.h"

#include <QTimer>

#include "catalogue/auto_pilot_list_form.h"
#include "catalogue/clip_import.h"
#include "catalogue/main_window_form.h"
#include "catalogue/pad_analysis_form.h"
#include "engine/pilot_session.h"
#include "platform/messages.h"

namespace catalogue {

namespace {
// Asked anew on each call and never cached, so the null tests below see the current state.
TDravel* Main() { return MainWindow(); }
}  // namespace

AppSessionWindows& SessionWindowsOfApp() {
  // A function-local static lives until the program ends, so the address handed to the list window
  // stays valid for as long as that window exists.
  static AppSessionWindows windows;
  return windows;
}

TAutoPilotListForm& EnsureAutoPilotListForm() {
  // The new pointer is not stored here: creating the form is relied on to set the global
  // AutoPilotListForm, which is dereferenced below.
  if (!AutoPilotListForm) {
    auto* form = new TAutoPilotListForm(nullptr);
    form->SetSessionWindows(&SessionWindowsOfApp());
  }
  return *AutoPilotListForm;
}

void InstallSessionWindows() {
  // The body runs when the windows are asked for, not at installation, so the list window is not
  // created until then.
  Extensions().sessionWindows = []() -> engine::SessionWindows& {
    EnsureAutoPilotListForm();
    return SessionWindowsOfApp();
  };
}

void AppSessionWindows::SetPhoneStatus(const std::string& text, engine::LabelColour colour) {
  if (Main()) Main()->SetPhoneStatus(text, colour);
}
void AppSessionWindows::SetTermStatus(const std::string& text) {
  if (Main()) Main()->SetTermStatus(text);
}
std::vector<std::string> AppSessionWindows::ServiceRows(engine::ServiceList list) {
  return Main() ? Main()->ServiceRows(list) : std::vector<std::string>{};
}
void AppSessionWindows::MarkServiceRowUnread(engine::ServiceList list, int row) {
  if (Main()) Main()->MarkServiceRowUnread(list, row);
}
void AppSessionWindows::ReloadServiceLists() {
  if (Main()) Main()->ReloadServiceLists();
}
bool AppSessionWindows::ForumListHasSelection() { return Main() && Main()->ForumListHasSelection(); }

bool AppSessionWindows::ForumBrowserOpen() { return Extensions().forumBrowserOpen && Extensions().forumBrowserOpen(); }
std::string AppSessionWindows::ForumBrowserCaption() {
  return Extensions().forumBrowserCaption ? Extensions().forumBrowserCaption() : std::string();
}
void AppSessionWindows::MarkBrowserRowUnread(engine::BrowserList list, int row) {
  if (Extensions().markBrowserRowUnread) Extensions().markBrowserRowUnread(list, row);
}

// Unlike the main window calls, this group needs no null test, because the window is made on
// demand. Even a plain query such as PadChecked can therefore create it.
void AppSessionWindows::SetDdeItem(const std::string& text) { EnsureAutoPilotListForm().SetDdeItem(text); }
void AppSessionWindows::SetErrorStatus(const std::string& text, engine::LabelColour colour) {
  EnsureAutoPilotListForm().SetErrorStatus(text, colour);
}
void AppSessionWindows::SetTermDispVisible(bool visible) { EnsureAutoPilotListForm().SetTermDispVisible(visible); }
void AppSessionWindows::SetDdeDisp(const std::string& text) { EnsureAutoPilotListForm().SetDdeDisp(text); }
void AppSessionWindows::SetRtnError(const std::string& text) { EnsureAutoPilotListForm().SetRtnError(text); }
bool AppSessionWindows::PadChecked() { return EnsureAutoPilotListForm().PadChecked(); }
void AppSessionWindows::SetPadChecked(bool checked) { EnsureAutoPilotListForm().SetPadChecked(checked); }
bool AppSessionWindows::AutoLogoffChecked() { return EnsureAutoPilotListForm().AutoLogoffChecked(); }
void AppSessionWindows::SetAutoLogoffChecked(bool checked) { EnsureAutoPilotListForm().SetAutoLogoffChecked(checked); }
void AppSessionWindows::ShowPilotListWindow() { EnsureAutoPilotListForm().ShowPilotListWindow(); }

bool AppSessionWindows::ShowPadAnalysis(const std::vector<std::string>& commandLines,
                                        const std::vector<std::string>& displayLines,
                                        engine::ReservationQueue& queue) {
  return TPADAnalysis::ShowForSession(Main(), commandLines, displayLines, queue);
}

void AppSessionWindows::ImportClipSet() {
  const ClipImportResult r = ImportClipLog(engine::Session().SessionUser);
  if (r.imported) {
    ReloadServiceLists();
    return;
  }
  // Shown inside the request, where it waits for nobody (the poke runs unattended).
  platform::Warn(r.why);
}

// The global is tested directly rather than through EnsureAutoPilotListForm, so no window is
// created merely to be released. The main window is also the timer's context object: if it is
// destroyed before the event loop gets to the call, Qt drops the call and the captured pointer is
// never used.
void AppSessionWindows::CloseAfterSession() {
  if (AutoPilotListForm) AutoPilotListForm->ReleaseAfterSession();
  // The main window closes once the running handler has returned and the
  // poke has been acknowledged.
  if (TDravel* main = Main()) QTimer::singleShot(0, main, [main] { main->CloseAfterSession(); });
}

}  // namespace catalogue
