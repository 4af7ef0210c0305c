#pragma once
// Starts an outside program or opens a document, never through a shell.
#include <string>
#include <vector>

namespace platform {

enum class ShowCommand { Normal, Minimized };

// Result codes as the Windows shell gives them: greater than 32 on success.
constexpr int kRunFileNotFound = 2;
constexpr int kRunPathNotFound = 3;
constexpr int kRunAccessDenied = 5;
constexpr int kRunNoAssociation = 31;
constexpr int kRunStarted = 33;

// file: a program (started with params as its arguments) or a document (opened
// with xdg-open). Paths and parameters are CP932 and reach the child as UTF-8.
// folder: the child's working folder, empty for ours. The show command reaches
// the child as MARVOLI_SHOW=normal|minimized.
int RunProgram(const std::string& file, const std::vector<std::string>& params, const std::string& folder,
               ShowCommand show);

// The process id of the last child RunProgram started (0 when none), for tests.
int LastStartedPid();

}  // namespace platform
