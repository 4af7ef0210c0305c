// Request cost over the real socket as the settings file grows. Not a timed
// test: run it by hand and read the table.
//   e2e_tests --gtest_also_run_disabled_tests --gtest_filter='*SettingsSpeedBenchmark*'
// MARVOLI_BENCH_FORUMS=300 runs one size; MARVOLI_BENCH_ALL=1 visits every
// forum instead of the first 60 (a longer walk to profile); MARVOLI_BENCH_NO_SIGIO=1
// starts the program without the settings watch's wake-up signal. The second
// benchmark times start-up alone, MARVOLI_BENCH_STARTS starts of each size.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/main_window_start.h"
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
  // A file this version has started on before: no start writes to it.
  Lines ini = {"[Marvoli]", "App=26/12/01", std::string("Version=") + catalogue::kProgramVersion,
               "HideTerm=/bin/true", "UPLoadFileFolder=" + dir + "/",
               "PADFile=PAD.TXT", "PADAnalDisp=no", "Opening=no", "LogFileFolder=" + dir + "/logs/",
               "[IDList]", "Count=1",
               "Name0=" + "太郎"_sj, "ID0=ABC01234",
               "Password0=" + engine::EscapeIniValue(engine::ScramblePassword("pw")), "Mail0=Mail",
               "[AutoPilotList]", "Count=1", "0=P", "[AutoPilot_P]", "RoundList=R", "NIFId=" + "太郎"_sj,
               "Host=host", "PAD=no", "AutoLOGOFF=yes", "Menu=no", "[NIFObject]",
               "Count=" + std::to_string(forums)};
  for (int f = 0; f < forums; ++f) ini.push_back(std::to_string(f) + "=" + "フォーラム"_sj + std::to_string(f));
  for (int f = 0; f < forums; ++f) {
    std::string id = "FBENCH" + std::to_string(f);
    Lines s = {"[" + "フォーラム"_sj + std::to_string(f) + "]", "Kind=Forum", "Id=" + id, "LogBase=" + id,
               "Handle=" + "たろう"_sj, "Folder=yes", "Access=A", "AccessDate=26/12/20"};
    // Rooms 1 to 10 are due at every visit, 11 to 14 once a week.
    for (int r = 1; r <= 14; ++r) {
      s.push_back("MES" + std::to_string(r) + (r <= 10 ? "Access=A" : "Access=D7"));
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
  for (int f = 0; f < forums; ++f) ini.push_back(std::to_string(f) + "=" + "フォーラム"_sj + std::to_string(f));
  return ini;
}

std::string Ask(platform::DdeClient& c, const std::string& word) {
  // The word is poked into the same item that the answer is then requested from. The bracketed
  // texts make a refused poke and a missing answer show up differently in a failed check.
  if (!c.Poke("DdeServerItem1", word)) return "<no ack>";
  return c.Request("DdeServerItem1").value_or("<no data>");
}

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Milliseconds per round trip (poke, then request of the item) of one word.
double Time(platform::DdeClient& c, const std::string& word, int rounds) {
  auto t0 = Clock::now();
  for (int i = 0; i < rounds; ++i) Ask(c, word);
  return MillisSince(t0) / rounds;
}

// Mean milliseconds of the round trips added to it.
struct Mean {
  double total = 0;
  int n = 0;
  std::string Ask(platform::DdeClient& c, const std::string& word) {
    auto t0 = Clock::now();
    std::string answer = ::Ask(c, word);
    total += MillisSince(t0);
    ++n;
    return answer;
  }
  double Ms() const { return n ? total / n : 0; }
};

// A captured folder list of five clipping folders, each with two sources and
// three keywords.
Lines ClipLog() {
  Lines l;
  for (int f = 0; f < 5; ++f) {
    l.push_back("  ホルダー名    "_sj + "経済"_sj + std::to_string(f));
    l.push_back("  保存日数      "_sj + "10");
    l.push_back("  情報源        "_sj + "共同通信ニュース速報"_sj);
    l.push_back("  情報源        "_sj + "時事通信ニュース速報"_sj);
    l.push_back("  キーワード      "_sj + "円相場"_sj);
    l.push_back("                " + std::string(" ") + "株価"_sj);
    l.push_back("                " + std::string("-") + "金利"_sj);
    l.push_back("  件数表示"_sj);
  }
  return l;
}

// Milliseconds for one replace of a file of these bytes in that folder.
double ReplaceMs(const std::string& dir, const std::string& bytes) {
  const std::string path = dir + "/replace-probe.INI";
  const int rounds = 20;
  auto t0 = Clock::now();
  for (int i = 0; i < rounds; ++i) platform::WriteFileAtomic(path, bytes, 0600);
  double ms = MillisSince(t0) / rounds;
  platform::DeleteFile(path);
  return ms;
}

// The catalogue sizes to run: MARVOLI_BENCH_FORUMS, or three.
std::vector<int> Sizes() {
  if (const char* one = std::getenv("MARVOLI_BENCH_FORUMS")) return {std::atoi(one)};
  return {10, 300, 3000};
}

// Starts the program with the pilot on its command line, as a member's
// shortcut does, and connects; startUp is the time from the spawn until the
// session's first request is answered with the member ID.
void StartProgram(platform::DdeClient& client, pid_t& pid, double& startUp) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string program = std::string(MARVOLI_BIN_DIR) + "/bin/marvoli";
  std::vector<std::string> args = {program, "\"P\"", "-X", "-P-"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A program started with SIGIO blocked asks the kernel at every read instead.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (std::getenv("MARVOLI_BENCH_NO_SIGIO")) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGIO);
    posix_spawnattr_setsigmask(&attr, &blocked);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  }
  auto spawned = Clock::now();
  const int spawnError = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  ASSERT_EQ(spawnError, 0);
  std::string error;
  bool connected = false;
  for (int i = 0; i < 5000 && !connected; ++i) {
    connected = client.Connect("marvoli", "オートログイン"_sj, &error);
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(connected) << error;
  // The session starts at the program's first activation: wait for the member ID.
  for (int i = 0; i < 5000 && client.Request("DdeServerItem1").value_or("") != "ABC01234"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  startUp = MillisSince(spawned);
}

// Ends the session, then the program.
void EndProgram(platform::DdeClient& client, pid_t pid) {
  client.Poke("DdeServerItem1", "ErrorCode 0");
  client.Close();
  int status = 0;
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) != pid; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (kill(pid, 0) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace

TEST(SettingsSpeedBenchmark, DISABLED_RoundTripsAsTheCatalogueGrows) {
  constexpr int kRounds = 300;
  std::printf(
      "| settings file | start-up | one replace | status request | \"ForumHandle\" | \"Command\" (walk) | \"ForumIn\" "
      "(10 due rooms) | \"LIB<n>AccessDate\" | \"MESRead<n>\" | \"GetClipSet\" (5 folders) | \"ForumIn\", nothing "
      "to write | \"MESRead<n>\", nothing to write |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (int forums : Sizes()) {
    testing_support::TempEnv env("2026-12-21T09:30:00", testing_support::kOneFolder);
    std::string dir = env.Root();
    ASSERT_TRUE(platform::ForceDirectories(dir + "/logs"));
    ASSERT_TRUE(platform::WriteLines(dir + "/Marvoli.INI", Settings(dir, forums)));
    std::string bytes = *platform::ReadFileBytes(dir + "/Marvoli.INI");
    double replace = ReplaceMs(dir, bytes);

    // A clipping import written key by key took more than 10 s at 3,000 forums.
    platform::DdeClient client(300000);
    pid_t pid = 0;
    double startUp = 0;
    ASSERT_NO_FATAL_FAILURE(StartProgram(client, pid, startUp));
    ASSERT_EQ(Ask(client, "Ver_1.17"), "OK");
    ASSERT_EQ(Ask(client, "Password"), "pw");
    ASSERT_EQ(Ask(client, "Command"), "Forum");
    ASSERT_EQ(Ask(client, "ForumHandle"), "たろう"_sj);

    double status = Time(client, "$" + "受信中"_sj, kRounds);
    double handle = Time(client, "ForumHandle", kRounds);

    // A visit of each forum as a session makes it: entered, three libraries'
    // dates asked, three rooms reported read, then on to the next forum. Every
    // request changes what it writes.
    Mean walk, forumIn, libDate, mesRead;
    const int visits = std::getenv("MARVOLI_BENCH_ALL") ? forums : std::min(forums, 60);
    for (int f = 0; f < visits; ++f) {
      ASSERT_EQ(forumIn.Ask(client, "ForumIn"), "M1,2,3,4,5,6,7,8,9,10L1,2,3,4,5,6");
      for (int l = 1; l <= 3; ++l) libDate.Ask(client, "LIB" + std::to_string(l) + "AccessDate");
      for (int r = 1; r <= 3; ++r) mesRead.Ask(client, "MESRead" + std::to_string(r));
      if (f + 1 < forums) {
        ASSERT_EQ(walk.Ask(client, "Command"), "Forum");
      }
    }

    // The same requests again on the same day: nothing to write, so what is
    // left is the request's own work.
    Ask(client, "ForumIn");
    Ask(client, "MESRead1");
    const double forumInAgain = Time(client, "ForumIn", kRounds);
    const double mesReadAgain = Time(client, "MESRead1", kRounds);

    // The clipping-list import, each time from a freshly captured list.
    Mean clip;
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(platform::WriteLines(dir + "/logs/CLIP.LOG", ClipLog()));
      clip.Ask(client, "GetClipSet");
      ASSERT_FALSE(platform::FileExists(dir + "/logs/CLIP.LOG"));
    }

    std::printf("| %d forums, %zu KiB | %.0f ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | "
                "%.1f ms | %.2f ms | %.2f ms |\n",
                forums, bytes.size() / 1024, startUp, replace, status, handle, walk.Ms(), forumIn.Ms(), libDate.Ms(),
                mesRead.Ms(), clip.Ms(), forumInAgain, mesReadAgain);
    std::fflush(stdout);

    EndProgram(client, pid);
  }
}

// Start-up alone, started several times over one file: the median, fastest
// and slowest of MARVOLI_BENCH_STARTS starts (7 unless told).
TEST(SettingsSpeedBenchmark, DISABLED_StartUpAsTheCatalogueGrows) {
  const char* starts = std::getenv("MARVOLI_BENCH_STARTS");
  const int runs = std::max(1, starts ? std::atoi(starts) : 7);
  std::printf("| settings file | start-up, median of %d | fastest | slowest |\n|---|---|---|---|\n", runs);
  for (int forums : Sizes()) {
    testing_support::TempEnv env("2026-12-21T09:30:00", testing_support::kOneFolder);
    std::string dir = env.Root();
    ASSERT_TRUE(platform::ForceDirectories(dir + "/logs"));
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      // Every start from the same file.
      ASSERT_TRUE(platform::WriteLines(dir + "/Marvoli.INI", Settings(dir, forums)));
      platform::DdeClient client(300000);
      pid_t pid = 0;
      double startUp = 0;
      ASSERT_NO_FATAL_FAILURE(StartProgram(client, pid, startUp));
      EndProgram(client, pid);
      times.push_back(startUp);
    }
    std::sort(times.begin(), times.end());
    std::printf("| %d forums | %.1f ms | %.1f ms | %.1f ms |\n", forums, times[times.size() / 2], times.front(),
                times.back());
    std::fflush(stdout);
  }
}
