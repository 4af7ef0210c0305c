#pragma once
// A fresh Windows directory, program folder and DDE folder for one test.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh empty folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/marvoli-test-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Without a trailing '/'.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Where the three folders go below the root; "" puts one at the root itself.
struct TempLayout {
  const char* windows = "windows";
  const char* home = "home";
  const char* dde = "dde";
};
// Settings file, program files and DDE files side by side in the root.
inline constexpr TempLayout kOneFolder{"", "", ""};

class TempEnv {
 public:
  // now: the day MARVOLI_NOW fixes, or nullptr to leave the clock real.
  explicit TempEnv(const char* now = "2026-12-21T09:30:00", TempLayout layout = {}) {
    windows_ = Set("MARVOLI_WINDIR", layout.windows);
    home_ = Set("MARVOLI_HOME", layout.home);
    dde_ = Set("MARVOLI_DDE_DIR", layout.dde);
    if (now) setenv("MARVOLI_NOW", now, 1);
    else unsetenv("MARVOLI_NOW");
  }
  const std::string& Root() const { return dir_.Path(); }
  // Each ends in '/'.
  const std::string& Windows() const { return windows_; }
  const std::string& Home() const { return home_; }
  const std::string& Dde() const { return dde_; }

 private:
  std::string Set(const char* name, const char* sub) {
    std::string dir = *sub ? Root() + "/" + sub : Root();
    std::filesystem::create_directories(dir);
    setenv(name, dir.c_str(), 1);
    return dir + "/";
  }
  TempDir dir_;
  std::string windows_, home_, dde_;
};

}  // namespace testing_support
