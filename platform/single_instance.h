#pragma once
#include <string>

namespace platform {

// The folder of the DDE socket and the instance lock: $MARVOLI_DDE_DIR, else
// $XDG_RUNTIME_DIR/marvoli-dde, else /tmp/marvoli-dde-<uid>; mode 0700, ending '/'.
// Raises platform::Error when it is not a real folder of our own.
std::string DdeDir();

// Takes the instance lock (flock on a file in DDE folder); false when another
// instance holds it. The lock lasts for the life of the process. Raises
// platform::Error when the DDE folder is not safe.
bool AcquireSingleInstance();

}  // namespace platform
