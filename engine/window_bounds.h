#pragma once
// Where a window stands, as its section of the settings file keeps it: the
// keys Top, Left, Height and Width.
#include <string>

#include "platform/profile.h"

namespace engine {

struct WindowBounds {
  int top = 0, left = 0, height = 0, width = 0;
  bool operator==(const WindowBounds&) const = default;
};

// Each key read as an integer, with the default's value for a missing one.
WindowBounds ReadWindowBounds(const platform::ProfileFile& ini, const std::string& section,
                              const WindowBounds& defaults);
// The four keys in one replace of the file; a window that did not move or
// change its size writes nothing.
void WriteWindowBounds(platform::ProfileFile& ini, const std::string& section, const WindowBounds& b);

}  // namespace engine
