// Request cost over the real socket as the settings file grows. Not a timed
// test: run it by hand and read the table.
//   e2e_tests --gtest_also_run_disabled_tests --gtest_filter='*SettingsSpeedBenchmark*'
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/codecs.h"
#include "platform/dde_client.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

// Handed to posix_spawn so that the program inherits this process's environment, including what is
// set just before the start.
extern char** environ;

namespace {

using Lines = std::vector<std::string>;

// A catalogue of forums, each with the rooms, libraries and dates a member who
// has used the program for a while has (about 0.9 KiB each).
Lines Settings(const std::string& dir, int forums) {
  // HideTerm names /bin/true, which ends at once, as the benchmark's own client plays the
  // terminal. The password is scrambled first and then escaped for the file; asking the program
  // for it later must give "pw" again.
  Lines ini = {"[Marvoli]", "App=26/12/01", "HideTerm=/bin/true", "UPLoadFileFolder=" + dir + "/",
               "PADFile=PAD.TXT", "PADAnalDisp=no", "LogFileFolder=" + dir + "/logs/", "[IDList]", "Count=1",
               "Name0=" + "太郎"_sj, "ID0=ABC01234",
               "Password0=" + engine::EscapeIniValue(engine::ScramblePassword("pw")), "Mail0=Mail",
               "[AutoPilotList]", "Count=1", "0=P", "[AutoPilot_P]", "RoundList=R", "NIFId=" + "太郎"_sj,
               "Host=host", "PAD=no", "AutoLOGOFF=yes", "Menu=no", "[NIFObject]",
               "Count=" + std::to_string(forums)};
  for (int f = 0; f < forums; ++f) ini.push_back(std::to_string(f) + "=" + "フォーラム"_sj + std::to_string(f));
  // One section per forum with 8 lines of its own, 2 for each of 14 rooms and 2 for each of 6
  // libraries, 48 in all. With 300 forums that makes 14400 lines.
  for (int f = 0; f < forums; ++f) {
    std::string id = "FBENCH" + std::to_string(f);
    Lines s = {"[" + "フォーラム"_sj + std::to_string(f) + "]", "Kind=Forum", "Id=" + id, "LogBase=" + id,
               "Handle=" + "たろう"_sj, "Folder=yes", "Access=A", "AccessDate=26/12/20"};
    for (int r = 1; r <= 14; ++r) {
      s.push_back("MES" + std::to_string(r) + "Access=A");
      s.push_back("MES" + std::to_string(r) + "AccessDate=26/12/20");
    }
    for (int l = 1; l <= 6; ++l) {
      s.push_back("LIB" + std::to_string(l) + "Access=A");
      s.push_back("LIB" + std::to_string(l) + "AccessDate=26/12/20");
    }
    ini.insert(ini.end(), s.begin(), s.end());
  }
  ini.push_back("[AccessPatern]");
  ini.push_back("Count=1");
  ini.push_back("0=R");
  ini.push_back("[AccessPatern_R]");
  ini.push_back("Count=" + std::to_string(forums));
  // The round list names every forum, under the same names as the sections above, so the walk has
  // all of them to go through.
  for (int f = 0; f < forums; ++f) ini.push_back(std::to_string(f) + "=" + "フォーラム"_sj + std::to_string(f));
  return ini;
}

std::string Ask(platform::DdeClient& c, const std::string& word) {
  // The word is poked into the same item that the answer is then requested from. The bracketed
  // texts make a refused poke and a missing answer show up differently in a failed check.
  if (!c.Poke("DdeServerItem1", word)) return "<no ack>";
  return c.Request("DdeServerItem1").value_or("<no data>");
}

// Milliseconds per round trip (poke, then request of the item) of one word.
double Time(platform::DdeClient& c, const std::string& word, int rounds) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) Ask(c, word);
  // Gives the mean over all rounds: 600 ms for 300 rounds would be 2 ms. The answers are dropped,
  // so a word should be known to work before it is timed.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

}  // namespace

TEST(SettingsSpeedBenchmark, DISABLED_RoundTripsAsTheCatalogueGrows) {
  constexpr int kRounds = 300;
  std::printf("| settings file | status request | \"ForumHandle\" | \"Command\" (walk) | \"MESRead<n>\" |\n");
  std::printf("|---|---|---|---|---|\n");
  // Each size gets a fresh folder and a newly started program, so nothing carries over from the
  // smaller file.
  for (int forums : {10, 60, 300}) {
    testing_support::TempEnv env("2026-12-21T09:30:00", testing_support::kOneFolder);
    std::string dir = env.Root();
    ASSERT_TRUE(platform::WriteLines(dir + "/Marvoli.INI", Settings(dir, forums)));
    long long size = static_cast<long long>(platform::ReadFileBytes(dir + "/Marvoli.INI")->size());

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string program = std::string(MARVOLI_BIN_DIR) + "/bin/marvoli";
    std::vector<std::string> args = {program, "\"P\"", "-X", "-P-"};
    std::vector<char*> argv;
    // The pointers refer to the strings inside args, so args must not change from here until the
    // program is started. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, and 0 on success.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);

    platform::DdeClient client(10000);
    std::string error;
    bool connected = false;
    // The program needs time until it listens, so connecting is tried up to 500 times with 20 ms
    // between, about 10 s of waiting.
    for (int i = 0; i < 500 && !connected; ++i) {
      connected = client.Connect("marvoli", "オートログイン"_sj, &error);
      if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(connected) << error;
    // The session starts at the program's first activation: wait for the member ID.
    for (int i = 0; i < 500 && client.Request("DdeServerItem1").value_or("") != "ABC01234"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // These four go in the order of a session: version, password, then the first Command, which
    // enters a forum. Only then does ForumHandle have a forum to answer for, so they must pass
    // before the timing starts.
    ASSERT_EQ(Ask(client, "Ver_1.17"), "OK");
    ASSERT_EQ(Ask(client, "Password"), "pw");
    ASSERT_EQ(Ask(client, "Command"), "Forum");
    ASSERT_EQ(Ask(client, "ForumHandle"), "たろう"_sj);

    double status = Time(client, "$" + "受信中"_sj, kRounds);
    double handle = Time(client, "ForumHandle", kRounds);
    double read = Time(client, "MESRead3", kRounds);
    // Timed last because each Command moves the session on, while the two words before it are
    // asked in the forum entered above.
    double walk = Time(client, "Command", kRounds);
    // The columns follow the table's header, so walk comes before read although it was measured
    // after it. The size is cut to whole KiB.
    std::printf("| %d forums, %lld KiB | %.2f ms | %.2f ms | %.2f ms | %.2f ms |\n", forums, size / 1024, status,
                handle, walk, read);
    // Shows each row at once, before the next size is started.
    std::fflush(stdout);

    // Reports the end of the session without error; together with -X the program should then quit
    // by itself.
    client.Poke("DdeServerItem1", "ErrorCode 0");
    client.Close();
    int status_code = 0;
    // Waits up to about 10 s for the program to end. A successful waitpid also clears its process
    // entry.
    for (int i = 0; i < 500 && waitpid(pid, &status_code, WNOHANG) != pid; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Signal 0 only asks whether the process exists. After a successful wait it does not, so the
    // kill is for a program that is still there, and the waitpid after it collects that one.
    if (kill(pid, 0) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
}
