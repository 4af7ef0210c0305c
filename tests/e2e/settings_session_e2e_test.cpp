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

#include "catalogue/env_set_form.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "engine/users.h"
#include "platform/cp932_items_qt.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/sample_program.h"
#include "tests/support/temp_env.h"


using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

TEST(SettingsSession, AMemberEnteredInTheDialogLogsIn) {
  testing_support::TempEnv env;
  ASSERT_TRUE(testing_support::CopySample(env.Root()));
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing_support::EnsureApp();
  catalogue::FirstActivation() = false;
  platform::ScopedMessageRecorder messages;
  // The member's password is not stored yet; the member types it in the dialog.
  platform::OpenSettings().WriteString("IDList", "Password0", "");
  {
    auto window = std::make_unique<TDravel>();
    catalogue::RunEnvSetForm = [](TEnvSetForm& f) {
      platform::SelectRowOf(f.IDList, 0);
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
  ASSERT_EQ(testing_support::RunMarvoli({pilot, "-X"}), 0);
  const std::string log = platform::ReadFileBytes(env.Root() + "/home/MARVOLI.LOG").value_or("");
  EXPECT_NE(log.find("LOGOUT   26/12/21 09:30:00 ErrorCode = 0"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(env.Root() + "/logs/U0BILL.LOG"));
}
