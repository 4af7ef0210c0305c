#pragma once
#include <string>

namespace platform {

// The folder of the DDE socket and the instance lock: $MARVOLI_DDE_DIR, else
// $XDG_RUNTIME_DIR/marvoli-dde, else /tmp/marvoli-dde-<uid>; mode 0700, ending '/'.
std::string DdeDir();

// Takes the instance lock (flock on a file in DDE folder); false when another
// instance holds it. The lock lasts for the life of the process.
bool AcquireSingleInstance();

}  // namespace platform
