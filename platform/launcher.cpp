/*
 * Starts a child process with posix_spawn, or hands a document to xdg-open, and reports the
 * outcome as a result code. RunProgram checks the folder, turns the name into a system path and
 * picks between the two; both end in Spawn. Spawn builds the argument and environment lists, keeps
 * the pid for LastStartedPid and leaves the waiting to a detached thread.
 */
#include "platform/launcher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/files.h"

extern char** environ;

namespace platform {
namespace {

int g_lastPid = 0;

bool IsExecutableFile(const std::string& sys) {
  struct stat st;
  return ::stat(sys.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(sys.c_str(), X_OK) == 0;
}

// A bare program name is looked up on PATH.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::string();
  std::string all(path);
  size_t b = 0;
  // The test is <= so that an empty last entry still gets its turn. With "/bin:" the first pass
  // leaves b at 5, the length, and the second finds an empty entry, which becomes ".".
  while (b <= all.size()) {
    size_t e = all.find(':', b);
    if (e == std::string::npos) e = all.size();
    std::string dir = all.substr(b, e - b);
    if (dir.empty()) dir = ".";
    std::string cand = dir + "/" + name;
    if (IsExecutableFile(cand)) return cand;
    b = e + 1;
  }
  return std::string();
}

int Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
          ShowCommand show) {
  std::vector<std::string> env;
  // An inherited MARVOLI_SHOW is left out, so the value added below is the only one; 13 is the
  // length of the name with its "=".
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "MARVOLI_SHOW=", 13) != 0) env.emplace_back(*e);
  env.push_back(std::string("MARVOLI_SHOW=") + (show == ShowCommand::Minimized ? "minimized" : "normal"));
  std::vector<char*> argv, envp;
  std::vector<std::string> all = args;
  all.insert(all.begin(), program);
  // argv and envp point into the strings of all and env, so neither vector may change before the
  // spawn call.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return rc == EACCES ? kRunAccessDenied : kRunFileNotFound;
  g_lastPid = pid;
  // Reap the child whenever it ends, so no zombie is left behind.
  std::thread([pid] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return kRunStarted;
}

}  // namespace

int RunProgram(const std::string& file, const std::vector<std::string>& params, const std::string& folder,
               ShowCommand show) {
  if (file.empty()) return kRunFileNotFound;
  std::string sysFolder = folder.empty() ? std::string() : SysPath(ResolvePath(folder));
  if (!sysFolder.empty() && !DirectoryExists(folder)) return kRunPathNotFound;
  std::vector<std::string> args;
  for (const auto& p : params) args.push_back(SysPath(p));

  std::string sys;
  if (file.find('/') == std::string::npos) {
    sys = FindOnPath(SysPath(file));
    // A program on PATH wins; the name is tried as a file only when that search finds nothing.
    if (sys.empty() && FileExists(file)) sys = SysPath(ResolvePath(file));
  } else {
    sys = SysPath(ResolvePath(file));
  }
  if (sys.empty()) return kRunFileNotFound;
  if (IsExecutableFile(sys)) return Spawn(sys, args, sysFolder, show);

  struct stat st;
  if (::stat(sys.c_str(), &st) != 0) return kRunFileNotFound;
  // A document: open it with the desktop's associated program.
  std::string opener = FindOnPath("xdg-open");
  if (opener.empty()) return kRunNoAssociation;
  // params are not passed on here: the opener gets the document's path as its only argument.
  std::vector<std::string> openArgs{sys};
  return Spawn(opener, openArgs, sysFolder, show);
}

int LastStartedPid() { return g_lastPid; }

}  // namespace platform
