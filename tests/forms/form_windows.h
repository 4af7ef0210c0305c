/*
 * Forwards the session's calls to a real TAutoPilotListForm, with calls that are not overridden
 * left to SessionWindowsRecorder, so one run can be checked on both the form's widgets and the
 * recorded calls.
 */
#pragma once
// The program's routing of the session windows, in small: the auto-pilot list
// window's parts go to the real form, the rest is recorded.
#include "catalogue/auto_pilot_list_form.h"
#include "engine/session_ui_recorder.h"

namespace testing_support {

class FormWindows : public engine::SessionWindowsRecorder {
 public:
  explicit FormWindows(TAutoPilotListForm& form) : form_(form) {}
  void SetDdeItem(const std::string& text) override { form_.SetDdeItem(text); }
  // The base call keeps the status on record as well as showing it; plain setters such as
  // SetDdeDisp go to the form alone.
  void SetErrorStatus(const std::string& text, engine::LabelColour colour) override {
    SessionWindowsRecorder::SetErrorStatus(text, colour);
    form_.SetErrorStatus(text, colour);
  }
  void SetTermDispVisible(bool visible) override { form_.SetTermDispVisible(visible); }
  void SetDdeDisp(const std::string& text) override { form_.SetDdeDisp(text); }
  void SetRtnError(const std::string& text) override { form_.SetRtnError(text); }
  bool PadChecked() override { return form_.PadChecked(); }
  void SetPadChecked(bool checked) override { form_.SetPadChecked(checked); }
  bool AutoLogoffChecked() override { return form_.AutoLogoffChecked(); }
  void SetAutoLogoffChecked(bool checked) override { form_.SetAutoLogoffChecked(checked); }
  void ShowPilotListWindow() override {
    SessionWindowsRecorder::ShowPilotListWindow();
    form_.ShowPilotListWindow();
  }
  // The session's close arrives at the form as ReleaseAfterSession, once it has been recorded.
  void CloseAfterSession() override {
    SessionWindowsRecorder::CloseAfterSession();
    form_.ReleaseAfterSession();
  }

 private:
  // Held by reference and not owned, so the form must outlive this object.
  TAutoPilotListForm& form_;
};

}  // namespace testing_support
