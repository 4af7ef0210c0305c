#pragma once
// Several files changed together, as one step as far as a failure can be
// foreseen: files that only make sense side by side (a queue and its index).
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FileChange {
  std::string path;
  std::optional<std::string> bytes;  // nullopt: the file is deleted
};

// Every new content is first written to a temporary file beside its target,
// and a target that is no regular file is found out, before anything is
// renamed: a failure up to there changes nothing. Then the files are renamed
// into place, or deleted, in the order given, so the caller picks the order in
// which a crash between two steps is harmless; a rename that fails all the
// same puts back what was already replaced. A new file gets newMode, a
// replaced one keeps its mode. Returns the path that failed, or nullopt.
std::optional<std::string> ApplyFileChanges(const std::vector<FileChange>& changes, unsigned newMode);

}  // namespace platform
