// Settings file cost against QSettings on the same files. Not a timed test:
// run it by hand and read the table.
//   platform_tests --gtest_also_run_disabled_tests --gtest_filter='*ProfileBenchmark*'
#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/profile.h"
#include "tests/support/temp_env.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point t0, int n) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
}

struct Key {
  std::string section, key;
};

// Sections of 30 keys each, as a catalogue of forums looks, up to about bytes.
std::string IniText(std::size_t bytes, std::vector<Key>& keys) {
  std::string text;
  for (int s = 0; text.size() < bytes; ++s) {
    std::string sec = "Forum" + std::to_string(s);
    text += "[" + sec + "]\r\n";
    for (int k = 0; k < 30; ++k) {
      std::string key = "MES" + std::to_string(k) + "AccessDate";
      text += key + "=26/12/" + std::to_string(10 + k % 20) + "\r\n";
      keys.push_back({sec, key});
    }
  }
  return text;
}

QString QKey(const Key& k) { return QString::fromLatin1(k.section + "/" + k.key); }

}  // namespace

TEST(ProfileBenchmark, DISABLED_OursAgainstQSettings) {
  testing_support::TempEnv env;
  std::printf(
      "| file | open + first read: ours / QSettings | warm read | OpenSettings() + read | write + replace |\n"
      "|---|---|---|---|---|\n");
  for (std::size_t size : {10u << 10, 64u << 10, 1u << 20}) {
    std::vector<Key> keys;
    std::string text = IniText(size, keys);
    std::string ours = env.Windows() + "Ours" + std::to_string(size) + ".INI";
    std::string theirs = env.Windows() + "Theirs" + std::to_string(size) + ".ini";
    const Key& probe = keys[keys.size() / 2];
    const int opens = size > (100u << 10) ? 20 : 100;

    // Open and first read: each round finds a new file, so it parses.
    double openOurs = 0, openTheirs = 0;
    for (int i = 0; i < opens; ++i) {
      ASSERT_TRUE(platform::WriteFileAtomic(ours, text));
      ASSERT_TRUE(platform::WriteFileAtomic(theirs, text));
      auto t0 = Clock::now();
      platform::ProfileFile f(ours);
      ASSERT_FALSE(f.ReadString(probe.section, probe.key, "").empty());
      openOurs += MicrosSince(t0, opens);
      t0 = Clock::now();
      QSettings q(QString::fromStdString(theirs), QSettings::IniFormat);
      ASSERT_FALSE(q.value(QKey(probe)).toString().isEmpty());
      openTheirs += MicrosSince(t0, opens);
    }

    // Warm reads of keys spread over the file.
    const int reads = 20000;
    platform::ProfileFile f(ours);
    QSettings q(QString::fromStdString(theirs), QSettings::IniFormat);
    f.ReadString(probe.section, probe.key, "");
    q.value(QKey(probe));
    std::size_t sink = 0;
    auto t0 = Clock::now();
    for (int i = 0; i < reads; ++i) {
      const Key& k = keys[(i * 97u) % keys.size()];
      sink += f.ReadString(k.section, k.key, "").size();
    }
    double warmOurs = MicrosSince(t0, reads);
    t0 = Clock::now();
    // As a caller would use it: its names in, the value's bytes out.
    for (int i = 0; i < reads; ++i) {
      const Key& k = keys[(i * 97u) % keys.size()];
      sink += q.value(QKey(k)).toString().toStdString().size();
    }
    double warmTheirs = MicrosSince(t0, reads);

    // As a request reads: the settings file opened by name, then one key.
    ASSERT_TRUE(platform::WriteFileAtomic(env.Windows() + "Marvoli.INI", text));
    platform::OpenSettings().ReadString(probe.section, probe.key, "");
    t0 = Clock::now();
    for (int i = 0; i < reads; ++i) {
      const Key& k = keys[(i * 97u) % keys.size()];
      sink += platform::OpenSettings().ReadString(k.section, k.key, "").size();
    }
    double opened = MicrosSince(t0, reads);
    EXPECT_GT(sink, 0u);

    // A write that reaches the file before it returns.
    const int writes = size > (100u << 10) ? 20 : 100;
    t0 = Clock::now();
    for (int i = 0; i < writes; ++i) f.WriteString(probe.section, probe.key, "27/01/" + std::to_string(i));
    double writeOurs = MicrosSince(t0, writes) / 1000;
    t0 = Clock::now();
    for (int i = 0; i < writes; ++i) {
      q.setValue(QKey(probe), QString::fromStdString("27/01/" + std::to_string(i)));
      q.sync();
    }
    double writeTheirs = MicrosSince(t0, writes) / 1000;

    std::printf("| %zu KiB | %.2f ms / %.2f ms | %.2f us / %.2f us | %.2f us | %.2f ms / %.2f ms |\n",
                text.size() >> 10, openOurs / 1000, openTheirs / 1000, warmOurs, warmTheirs, opened, writeOurs,
                writeTheirs);
  }
}
