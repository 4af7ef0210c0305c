// Whole auto-pilot sessions: the real program started from the command line on
// a copy of the sample setup, the terminal stand-in talking to it over the
// real socket, against the simulated service.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "browse/pad_file.h"
#include "browse/pad_writers.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

class SampleSession : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(std::string(MARVOLI_SOURCE_DIR) + "/sample", env_.Root(), fs::copy_options::recursive);
    for (const char* ini : {"/windows/Marvoli.INI", "/windows/HideTerm.INI"}) {
      std::string text = *platform::ReadFileBytes(env_.Root() + ini);
      Replace(text, "@SAMPLE@", env_.Root());
      Replace(text, "@HIDETERM@", std::string(MARVOLI_BIN_DIR) + "/bin/hideterm");
      ASSERT_TRUE(platform::WriteFileAtomic(env_.Root() + ini, text));
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }

  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t p; (p = text.find(from)) != std::string::npos;) text.replace(p, from.size(), to);
  }

  // Runs the program with the arguments; its exit status, -1 when it did not
  // end within the limit (it is then killed).
  int Run(std::vector<std::string> args) {
    std::string program = std::string(MARVOLI_BIN_DIR) + "/bin/marvoli";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -2;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }

  std::string File(const std::string& rel) { return platform::ReadFileBytes(env_.Root() + rel).value_or(""); }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  testing_support::TempEnv env_;
};

}  // namespace

TEST_F(SampleSession, ACommandLineRunPostsCapturesAndQuits) {
  std::string pilot = "\"" + platform::Cp932ToUtf8("毎日の巡回"_sj) + "\"";
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Run({pilot, "-X"}), 0);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  std::printf("whole sample session: %lld ms\n", static_cast<long long>(ms));
  RecordProperty("session_ms", static_cast<int>(ms));

  std::string log = File("/home/MARVOLI.LOG");
  EXPECT_TRUE(Has(log, "LOGIN    26/12/21 09:30:00 "_sj + "毎日の巡回 PAD AutoExit"_sj)) << log;
  EXPECT_TRUE(Has(log, "LOGOUT   26/12/21 09:30:00 ErrorCode = 0")) << log;
  // The PAD file took part and was retired; its message and mail arrived.
  EXPECT_FALSE(fs::exists(env_.Root() + "/upload/PAD.TXT"));
  EXPECT_TRUE(fs::exists(env_.Root() + "/upload/PAD.BAK"));
  EXPECT_TRUE(Has(File("/service/forums/FTEST/mes3.txt"), "はじめまして"_sj));
  EXPECT_TRUE(Has(File("/service/mail/XYZ00001.txt"), "こんにちは"_sj));
  // Captures landed under the names the program handed out, and what is new is unread.
  EXPECT_FALSE(fs::is_empty(env_.Root() + "/logs/FTEST"));
  EXPECT_TRUE(fs::exists(env_.Root() + "/logs/U0BILL.LOG"));
  platform::ProfileFile ini("Marvoli.INI");
  int unread = 0;
  for (const std::string& svc : ini.ReadSections())
    if (ini.ReadString(svc, "AlreadyRead", "yes") == "no") ++unread;
  EXPECT_GT(unread, 0);
}

TEST_F(SampleSession, AWrongPasswordEndsTheSessionAbnormallyAndKeepsThePadFile) {
  platform::ProfileFile ini("Marvoli.INI");
  ini.WriteString("IDList", "Password0", "wrong");
  std::string pilot = "\"" + platform::Cp932ToUtf8("毎日の巡回"_sj) + "\"";
  ASSERT_EQ(Run({pilot, "-x"}), 0);
  EXPECT_TRUE(Has(File("/home/MARVOLI.LOG"), "ErrorCode = 1"));
  EXPECT_TRUE(fs::exists(env_.Root() + "/upload/PAD.TXT"));
  EXPECT_FALSE(Has(File("/service/mail/XYZ00001.txt"), "こんにちは"_sj));
}

TEST_F(SampleSession, RequestsWrittenByThePadWritersArrive) {
  // The member's own note, without a final line break, then one block of each kind.
  const std::string pad = env_.Root() + "/upload/PAD.TXT";
  const std::string upload = env_.Root() + "/upload/SHIRYO.LZH";
  ASSERT_TRUE(platform::WriteFileAtomic(pad, "memo"));
  ASSERT_TRUE(platform::WriteFileAtomic(upload, "LZH data"));
  platform::ProfileFile ini("Marvoli.INI");
  const std::vector<std::string> sign = {"--", "たろう"_sj};
  using browse::AppendPadBlock;
  ASSERT_EQ(AppendPadBlock(browse::MakeMailPad({"XYZ00001", "PADからのメール"_sj, "", false, false}, sign)),
            browse::PadAppend::Written);
  ASSERT_EQ(AppendPadBlock(browse::MakeWritePad(ini, {"テストフォーラム"_sj, " 3:質問"_sj, "", "PADからの発言"_sj}, sign)),
            browse::PadAppend::Written);
  ASSERT_EQ(AppendPadBlock(browse::MakeHPPad(ini, {"花子のＨＰ"_sj, "たろう PADから"_sj}, sign)),
            browse::PadAppend::Written);
  ASSERT_EQ(AppendPadBlock(browse::MakeMailPad({"XYZ00001", "PADからの資料"_sj, upload, false, true}, {})),
            browse::PadAppend::Written);

  std::string pilot = "\"" + platform::Cp932ToUtf8("毎日の巡回"_sj) + "\"";
  ASSERT_EQ(Run({pilot, "-X"}), 0);
  EXPECT_TRUE(Has(File("/home/MARVOLI.LOG"), "ErrorCode = 0"));
  EXPECT_TRUE(fs::exists(env_.Root() + "/upload/PAD.BAK"));
  const std::string body = browse::BodyPlaceholder();
  const std::string mail = File("/service/mail/XYZ00001.txt");
  EXPECT_TRUE(Has(mail, "PADからのメール"_sj)) << mail;
  EXPECT_TRUE(Has(mail, body + "\r\n\r\n--\r\n"_sj + "たろう"_sj)) << mail;
  EXPECT_TRUE(Has(mail, "PADからの資料"_sj)) << mail;
  EXPECT_TRUE(Has(mail, "BIN:1_SHIRYO.LZH")) << mail;
  const std::string room = File("/service/forums/FTEST/mes3.txt");
  EXPECT_TRUE(Has(room, "PADからの発言"_sj)) << room;
  EXPECT_TRUE(Has(room, body)) << room;
  const std::string hp = File("/service/hp/XYZ00001/mes.txt");
  EXPECT_TRUE(Has(hp, "たろう PADから"_sj)) << hp;
  EXPECT_TRUE(Has(hp, body)) << hp;
}
