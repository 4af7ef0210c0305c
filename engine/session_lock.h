#pragma once
// The command lock of a running session. Every window registers the commands
// that a session must not disturb; locking disables them all and sets
// SessionActive, unlocking enables them again and clears it.
#include <functional>
#include <string>
#include <vector>

namespace engine {

// name: the command's control name ("KE1", "RCButton", ...), for tests and
// diagnostics. setEnabled applies the state; owner groups a window's commands.
void RegisterLockedCommand(const void* owner, const std::string& name, std::function<void(bool enabled)> setEnabled);
// A window that goes away takes its commands out of the lock.
void UnregisterLockedCommands(const void* owner);

void LockSessionControls();
void UnlockSessionControls();
bool SessionActive();
// Applies the current lock state to one window's commands (a window created
// or refilled during a session locks itself again).
void ApplySessionLock(const void* owner);
// Names of the registered commands, in registration order.
std::vector<std::string> LockedCommandNames();

// Set by the command-line start, acted on by the end code.
bool& QuitAfterSession();

}  // namespace engine
