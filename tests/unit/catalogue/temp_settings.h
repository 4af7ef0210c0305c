#pragma once
// A fresh Windows directory and program folder per test, and a fixed day.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/profile.h"

class TempSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marvoli-cat-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("MARVOLI_WINDIR", dir_.c_str(), 1);
    setenv("MARVOLI_HOME", dir_.c_str(), 1);
    setenv("MARVOLI_DDE_DIR", (dir_ + "/dde").c_str(), 1);
    setenv("MARVOLI_NOW", "2026-12-21T09:30:00", 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  platform::ProfileFile Ini() { return platform::OpenSettings(); }
  std::string dir_;
};
