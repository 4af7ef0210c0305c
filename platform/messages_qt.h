#pragma once
// Message boxes with QMessageBox, beeps with QApplication::beep, help in the
// help window.
#include <functional>
#include <string>

#include "platform/messages.h"

namespace platform {

class QtMessages : public MessageService {
 public:
  MsgAnswer Show(MsgKind kind, MsgButtons buttons, const std::string& text) override;
  void Beep(BeepKind kind) override;
  void Help(const std::string& helpFile, const std::string& topic) override;
  void ShowError(const std::string& text) override;

  // How a help topic is shown; set by the application (the help window).
  std::function<void(const std::string& topic)> helpViewer;
};

}  // namespace platform
