#include "platform/messages.h"

#include "platform/errors.h"

#include <exception>

#include "platform/text.h"

namespace platform {
namespace {
MessageService* g_service = nullptr;
MessageService* Installed() { return g_service; }
int g_unattended = 0;
}  // namespace

MessageService& Messages() {
  static MessageRecorder fallback;
  return g_service ? *g_service : fallback;
}

// Only the pointer is kept, so the service must stay alive while installed. Null brings the
// fallback recorder back.
void InstallMessages(MessageService* service) { g_service = service; }

MsgAnswer MessageBox(MsgKind kind, MsgButtons buttons, const std::string& text) {
  return Messages().Show(kind, buttons, text);
}
void Warn(const std::string& text) { MessageBox(MsgKind::Warning, MsgButtons::Ok, text); }
void ErrorBox(const std::string& text) { MessageBox(MsgKind::Error, MsgButtons::Ok, text); }
void Inform(const std::string& text) { MessageBox(MsgKind::Information, MsgButtons::Ok, text); }
bool Confirm(const std::string& text) {
  return MessageBox(MsgKind::Confirmation, MsgButtons::YesNo, text) == MsgAnswer::Yes;
}
void Beep(BeepKind kind) { Messages().Beep(kind); }
void ShowHelp(const std::string& topic) { Messages().Help("Marvoli.HLP", topic); }

bool Guarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const InputError& e) {
    Warn(e.what());
  } catch (const std::exception& e) {
    Messages().ShowError(e.what());
  } catch (...) {
    Messages().ShowError("unknown error");
  }
  return false;
}

UnattendedScope::UnattendedScope() { ++g_unattended; }
UnattendedScope::~UnattendedScope() { --g_unattended; }
bool Unattended() { return g_unattended > 0; }

bool GuardedUnattended(const std::function<void()>& handler) {
  UnattendedScope scope;
  return Guarded(handler);
}

MsgAnswer MessageRecorder::Show(MsgKind kind, MsgButtons buttons, const std::string& text) {
  calls.push_back(Call{"box", kind, buttons, text, BeepKind::Default, Unattended()});
  if (!answers.empty()) {
    MsgAnswer a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
}

void MessageRecorder::Beep(BeepKind kind) { calls.push_back(Call{"beep", MsgKind::Information, MsgButtons::Ok, "", kind}); }

void MessageRecorder::Help(const std::string& helpFile, const std::string& topic) {
  calls.push_back(Call{"help", MsgKind::Information, MsgButtons::Ok, topic, BeepKind::Default});
}

void MessageRecorder::ShowError(const std::string& text) {
  calls.push_back(Call{"error", MsgKind::Error, MsgButtons::Ok, text, BeepKind::Default, Unattended()});
}

std::vector<std::string> MessageRecorder::Texts(const std::string& what) const {
  std::vector<std::string> out;
  for (const Call& c : calls)
    if (c.what == what) out.push_back(c.text);
  return out;
}

// Installed() gives null when there was no service, where Messages() would give the fallback, so
// the destructor restores exactly the earlier state. Nested recorders must end in reverse order.
ScopedMessageRecorder::ScopedMessageRecorder() : previous_(Installed()) { InstallMessages(this); }
ScopedMessageRecorder::~ScopedMessageRecorder() { InstallMessages(previous_); }

}  // namespace platform
