#pragma once
// The program's engine::SessionWindows: routes what a session changes to the
// real windows (main window, auto-pilot list window, PAD analysis window).
#include "engine/session_ui.h"

class TAutoPilotListForm;

namespace catalogue {

class AppSessionWindows : public engine::SessionWindows {
 public:
  void SetPhoneStatus(const std::string& text, engine::LabelColour colour) override;
  void SetTermStatus(const std::string& text) override;
  std::vector<std::string> ServiceRows(engine::ServiceList list) override;
  void MarkServiceRowUnread(engine::ServiceList list, int row) override;
  void ReloadServiceLists() override;
  bool ForumListHasSelection() override;
  bool ForumBrowserOpen() override;
  std::string ForumBrowserCaption() override;
  void MarkBrowserRowUnread(engine::BrowserList list, int row) override;
  void SetDdeItem(const std::string& text) override;
  void SetErrorStatus(const std::string& text, engine::LabelColour colour) override;
  void SetTermDispVisible(bool visible) override;
  void SetDdeDisp(const std::string& text) override;
  void SetRtnError(const std::string& text) override;
  bool PadChecked() override;
  void SetPadChecked(bool checked) override;
  bool AutoLogoffChecked() override;
  void SetAutoLogoffChecked(bool checked) override;
  void ShowPilotListWindow() override;
  bool ShowPadAnalysis(const std::vector<std::string>& commandLines, const std::vector<std::string>& displayLines,
                       engine::ReservationQueue& queue) override;
  void ImportClipSet() override;
  void CloseAfterSession() override;
};

// The one instance the program uses.
AppSessionWindows& SessionWindowsOfApp();

// The auto-pilot list window, created (not shown) when there is none, wired to
// the program's session windows.
TAutoPilotListForm& EnsureAutoPilotListForm();

// Hooks the session windows into the main window's extensions.
void InstallSessionWindows();

}  // namespace catalogue
