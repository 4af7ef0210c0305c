// A member entered through the settings dialog, then a whole session started
// with that member against the terminal stand-in.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "catalogue/cp932_items_qt.h"
#include "catalogue/env_set_form.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "engine/users.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

extern char** environ;

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (size_t p; (p = text.find(from)) != std::string::npos;) text.replace(p, from.size(), to);
}

int RunProgram(std::vector<std::string> args) {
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

}  // namespace

TEST(SettingsSession, AMemberEnteredInTheDialogLogsIn) {
  testing_support::TempEnv env;
  fs::copy(std::string(MARVOLI_SOURCE_DIR) + "/sample", env.Root(), fs::copy_options::recursive);
  for (const char* ini : {"/windows/Marvoli.INI", "/windows/HideTerm.INI"}) {
    std::string text = *platform::ReadFileBytes(env.Root() + ini);
    Replace(text, "@SAMPLE@", env.Root());
    Replace(text, "@HIDETERM@", std::string(MARVOLI_BIN_DIR) + "/bin/hideterm");
    ASSERT_TRUE(platform::WriteFileAtomic(env.Root() + ini, text));
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing_support::EnsureApp();
  catalogue::FirstActivation() = false;
  platform::ScopedMessageRecorder messages;
  // The member's password is not stored yet; the member types it in the dialog.
  platform::OpenSettings().WriteString("IDList", "Password0", "");
  {
    auto window = std::make_unique<TDravel>();
    catalogue::RunEnvSetForm = [](TEnvSetForm& f) {
      catalogue::SelectRowOf(f.IDList, 0);
      f.IDListClick();
      f.PassNotSaveCheck->setChecked(false);
      f.PasswordEdit->setText(u"sample"_s);
      f.AddButtonClick();
      f.OKButtonClick();
      return f.result() == QDialog::Accepted;
    };
    window->KE1Click();
    catalogue::RunEnvSetForm = [](TEnvSetForm& f) { return f.exec() == QDialog::Accepted; };
  }
  EXPECT_TRUE(messages.calls.empty());
  const engine::UserInfo user = engine::LookupUser("太郎"_sj);
  EXPECT_EQ(user.memberId, "ABC01234");
  EXPECT_EQ(user.password, "sample");
  EXPECT_NE(platform::OpenSettings().ReadString("IDList", "Password0", ""), "sample");

  std::string pilot = "\"" + platform::Cp932ToUtf8("毎日の巡回"_sj) + "\"";
  ASSERT_EQ(RunProgram({pilot, "-X"}), 0);
  const std::string log = platform::ReadFileBytes(env.Root() + "/home/MARVOLI.LOG").value_or("");
  EXPECT_NE(log.find("LOGOUT   26/12/21 09:30:00 ErrorCode = 0"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(env.Root() + "/logs/U0BILL.LOG"));
}
