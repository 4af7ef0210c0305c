#pragma once
// Message boxes, beeps, help and the standard error display, behind one
// interface: the application installs the Qt implementation, tests a recorder.
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class MsgKind { Warning, Error, Information, Confirmation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };
enum class BeepKind { Default, Asterisk, Exclamation, Hand, Question };

class MessageService {
 public:
  virtual ~MessageService() = default;
  // text is CP932.
  virtual MsgAnswer Show(MsgKind kind, MsgButtons buttons, const std::string& text) = 0;
  virtual void Beep(BeepKind kind) = 0;
  // Opens a topic of the help file ("Marvoli.HLP") by name.
  virtual void Help(const std::string& helpFile, const std::string& topic) = 0;
  // The standard error box.
  virtual void ShowError(const std::string& text) = 0;
};

// The installed service (a recorder that answers OK/Yes when none is installed).
MessageService& Messages();
void InstallMessages(MessageService* service);

// Shortcuts.
MsgAnswer MessageBox(MsgKind kind, MsgButtons buttons, const std::string& text);
void Warn(const std::string& text);
void ErrorBox(const std::string& text);
void Inform(const std::string& text);
bool Confirm(const std::string& text);  // Yes/No; true for Yes
void Beep(BeepKind kind);
void ShowHelp(const std::string& topic);  // in "Marvoli.HLP"

// Runs an event handler; an exception's text goes to the standard error box and
// the handler's remaining steps do not run. Returns false when it failed.
bool Guarded(const std::function<void()>& handler);

// While one is alive the program is answering the terminal of a running
// session, with nobody there to press a button: a box that only reports
// (one OK button) and the standard error box are shown without waiting, and
// the call returns at once. Boxes that ask a question still wait.
class UnattendedScope {
 public:
  UnattendedScope();
  ~UnattendedScope();
  UnattendedScope(const UnattendedScope&) = delete;
  UnattendedScope& operator=(const UnattendedScope&) = delete;
};
bool Unattended();
// Runs an event handler as Guarded does, inside an UnattendedScope: the
// handler of the session's requests.
bool GuardedUnattended(const std::function<void()>& handler);

// Keeps every call; answers from a script (front first), else OK / Yes.
class MessageRecorder : public MessageService {
 public:
  struct Call {
    std::string what;  // "box", "beep", "help", "error"
    MsgKind kind = MsgKind::Information;
    MsgButtons buttons = MsgButtons::Ok;
    std::string text;  // CP932; for help the topic
    BeepKind beep = BeepKind::Default;
    bool unattended = false;  // made inside an UnattendedScope
  };
  MsgAnswer Show(MsgKind kind, MsgButtons buttons, const std::string& text) override;
  void Beep(BeepKind kind) override;
  void Help(const std::string& helpFile, const std::string& topic) override;
  void ShowError(const std::string& text) override;

  std::vector<Call> calls;
  std::vector<MsgAnswer> answers;
  std::vector<std::string> Texts(const std::string& what) const;
  void Clear() { calls.clear(); }
};

// Installs a recorder for the scope of a test.
class ScopedMessageRecorder : public MessageRecorder {
 public:
  ScopedMessageRecorder();
  ~ScopedMessageRecorder() override;

 private:
  MessageService* previous_;
};

}  // namespace platform
