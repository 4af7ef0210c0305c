#pragma once
// A fresh Windows directory, program folder and DDE folder for one test.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_support {

class TempEnv {
 public:
  explicit TempEnv(const char* now = "2026-12-21T09:30:00") {
    char tmpl[] = "/tmp/marvoli-test-XXXXXX";
    root_ = mkdtemp(tmpl);
    Set("MARVOLI_WINDIR", root_ + "/windows");
    Set("MARVOLI_HOME", root_ + "/home");
    Set("MARVOLI_DDE_DIR", root_ + "/dde");
    if (now) setenv("MARVOLI_NOW", now, 1);
    else unsetenv("MARVOLI_NOW");
  }
  ~TempEnv() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempEnv(const TempEnv&) = delete;
  TempEnv& operator=(const TempEnv&) = delete;

  const std::string& Root() const { return root_; }
  std::string Windows() const { return root_ + "/windows/"; }
  std::string Home() const { return root_ + "/home/"; }

 private:
  static void Set(const char* name, const std::string& value) {
    std::filesystem::create_directories(value);
    setenv(name, value.c_str(), 1);
  }
  std::string root_;
};

}  // namespace testing_support
