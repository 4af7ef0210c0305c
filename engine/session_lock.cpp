/*
 * Keeps one program-wide list of command callbacks and a flag for a running session. Locking and
 * unlocking set the flag first and then run the callbacks, so a callback that asks SessionActive
 * sees the new state.
 */
#include "engine/session_lock.h"

#include <vector>

namespace engine {
namespace {

struct Entry {
  const void* owner;
  std::string name;
  std::function<void(bool)> setEnabled;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> r;
  return r;
}

bool g_active = false;

}  // namespace

void RegisterLockedCommand(const void* owner, const std::string& name, std::function<void(bool enabled)> setEnabled) {
  // A command registered during a session starts disabled; otherwise its state is left untouched.
  if (g_active) setEnabled(false);
  Registry().push_back(Entry{owner, name, std::move(setEnabled)});
}

void UnregisterLockedCommands(const void* owner) {
  auto& r = Registry();
  std::erase_if(r, [owner](const Entry& e) { return e.owner == owner; });
}

void LockSessionControls() {
  g_active = true;
  // A callback must not register or unregister commands, as that would change the vector being
  // walked.
  for (auto& e : Registry()) e.setEnabled(false);
}

void UnlockSessionControls() {
  g_active = false;
  for (auto& e : Registry()) e.setEnabled(true);
}

bool SessionActive() { return g_active; }

void ApplySessionLock(const void* owner) {
  for (auto& e : Registry())
    if (e.owner == owner) e.setEnabled(!g_active);
}

std::vector<std::string> LockedCommandNames() {
  std::vector<std::string> names;
  for (auto& e : Registry()) names.push_back(e.name);
  return names;
}

bool& QuitAfterSession() {
  static bool quit = false;
  return quit;
}

}  // namespace engine
