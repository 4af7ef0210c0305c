#pragma once
// A fresh Windows directory and program folder per test, and a fixed day.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "tests/support/temp_env.h"

class TempSettings : public ::testing::Test {
 protected:
  platform::ProfileFile Ini() { return platform::OpenSettings(); }
  testing_support::TempEnv env_{"2026-12-21T09:30:00", {.windows = "", .home = ""}};
  const std::string dir_ = env_.Root();
};
