/*
 * Gives each session test a temporary folder, a fixed clock and recorders for windows and
 * messages, and resets the global session around it. A test first calls Settings, which writes the
 * whole file, then adds to it with the other helpers, and drives the engine through Poke or
 * PokeLines. Each settings access opens the file anew, so changes made by the engine are seen by
 * the next Read.
 */
#pragma once
// A fresh settings file, program folder and session for each session test,
// with a recording window interface and message service.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/codecs.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "engine/session_ui_recorder.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace sessiontest {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Session, lock and quit flag are global to the process, so leftovers from an earlier test
    // would show up here.
    engine::Session() = engine::PilotSession{};
    engine::UnlockSessionControls();
    engine::QuitAfterSession() = false;
  }
  // Unlocks again because a test may end with its session still active.
  void TearDown() override {
    engine::UnlockSessionControls();
    engine::QuitAfterSession() = false;
    unsetenv("MARVOLI_NOW");
  }

  // Writes the settings file from lines (CP932), CR LF ended.
  void Settings(const std::vector<std::string>& lines) {
    ASSERT_TRUE(platform::WriteLines(dir_ + "/Marvoli.INI", lines));
  }
  platform::ProfileFile Ini() { return platform::OpenSettings(); }
  std::string Read(const std::string& section, const std::string& key) {
    // The marker keeps an absent key apart from one stored as empty.
    return Ini().ReadString(section, key, "<missing>");
  }
  void Write(const std::string& section, const std::string& key, const std::string& value) {
    platform::ProfileFile ini = Ini();
    ini.WriteString(section, key, value);
  }
  // One member in [IDList].
  void Member(const std::string& name, const std::string& id, const std::string& password,
              const std::string& mailLog) {
    platform::ProfileFile ini = Ini();
    // Count is both the number of members and the next free index: the first member gets Name0 and
    // ID0, and Count becomes 1.
    long long n = ini.ReadInteger("IDList", "Count", 0);
    std::string k = platform::IntToStr(n);
    ini.WriteString("IDList", "Name" + k, name);
    ini.WriteString("IDList", "ID" + k, id);
    // Scrambled first and escaped second, so a reader has to undo the escape before the
    // scrambling.
    ini.WriteString("IDList", "Password" + k, engine::EscapeIniValue(engine::ScramblePassword(password)));
    if (!mailLog.empty()) ini.WriteString("IDList", "Mail" + k, mailLog);
    ini.WriteInteger("IDList", "Count", n + 1);
  }
  // A service in [NIFObject] with its keys.
  void Service(const std::string& name, const std::vector<std::pair<std::string, std::string>>& keys) {
    platform::ProfileFile ini = Ini();
    long long n = ini.ReadInteger("NIFObject", "Count", 0);
    // The list entry names a section of its own, which holds the keys.
    ini.WriteString("NIFObject", platform::IntToStr(n), name);
    ini.WriteInteger("NIFObject", "Count", n + 1);
    for (auto& [k, v] : keys) ini.WriteString(name, k, v);
  }
  void RoundList(const std::string& name, const std::vector<std::string>& entries) {
    platform::ProfileFile ini = Ini();
    std::string sec = "AccessPatern_" + name;
    // Numbers from 0 on each call, so a second call overwrites the list instead of extending it.
    for (std::size_t i = 0; i < entries.size(); ++i) ini.WriteString(sec, platform::IntToStr(i), entries[i]);
    ini.WriteInteger(sec, "Count", static_cast<long long>(entries.size()));
  }

  // Pokes one word (or several lines) and returns the item's text after the handler.
  std::vector<std::string> PokeLines(const std::vector<std::string>& lines) {
    // DispatchPoke edits the item in place, so it works on a copy.
    std::vector<std::string> item = lines;
    engine::DispatchPoke(item, ui_);
    return item;
  }
  // The item's first line after poking word.
  std::string Poke(const std::string& word) {
    std::vector<std::string> item = PokeLines({word});
    // A handler may leave no lines, and front() on an empty vector is undefined.
    return item.empty() ? std::string() : item.front();
  }

  std::string File(const std::string& name) { return dir_ + "/" + name; }
  void MakeFile(const std::string& name, const std::vector<std::string>& lines) {
    ASSERT_TRUE(platform::WriteLines(File(name), lines));
  }
  std::vector<std::string> Lines(const std::string& name) {
    return platform::ReadLines(File(name)).value_or(std::vector<std::string>{"<missing>"});
  }

  engine::PilotSession& S() { return engine::Session(); }

  testing_support::TempEnv env_{"2026-12-21T09:30:00", testing_support::kOneFolder};  // a Monday
  // Must be declared after env_, since members are initialised in declaration order.
  const std::string dir_ = env_.Root();
  engine::SessionWindowsRecorder ui_;
  platform::ScopedMessageRecorder messages_;
};

}  // namespace sessiontest
