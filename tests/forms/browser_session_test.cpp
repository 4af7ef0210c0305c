// A whole sample session with the forum browser open on a forum it visits: the
// terminal stand-in reports what it captured over the real socket, and the
// browser's rows of those rooms and libraries turn unread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <memory>

#include "browse/forum_browser_form.h"
#include "catalogue/auto_pilot_list_form.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_window_start.h"
#include "catalogue/service_lists.h"
#include "catalogue/session_windows_qt.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"
#include "tests/support/text_lines.h"

namespace fs = std::filesystem;
using browse::RowMark;

namespace {

using testing_support::RoomLine;

class BrowserSessionTest : public ::testing::Test {
 protected:
  // Each test works on its own copy of the sample tree. The two settings files carry placeholders,
  // which are replaced with this run's folder and terminal program before anything reads them.
  void SetUp() override {
    testing_support::EnsureApp();
    fs::copy(std::string(MARVOLI_SOURCE_DIR) + "/sample", env_.Root(), fs::copy_options::recursive);
    for (const char* ini : {"/windows/Marvoli.INI", "/windows/HideTerm.INI"}) {
      std::string text = *platform::ReadFileBytes(env_.Root() + ini);
      Replace(text, "@SAMPLE@", env_.Root());
      Replace(text, "@HIDETERM@", std::string(MARVOLI_BIN_DIR) + "/bin/hideterm");
      ASSERT_TRUE(platform::WriteFileAtomic(env_.Root() + ini, text));
    }
    // These values belong to the whole process, so they are set back here in case an earlier test
    // changed them. The browser is installed afterwards, because resetting the extensions would
    // remove its hook again.
    catalogue::Extensions() = catalogue::MainWindowExtensions();
    catalogue::FirstActivation() = false;
    catalogue::SavedListIndexes() = {0, 0, 0, 0};
    engine::Session() = engine::PilotSession{};
    engine::QuitAfterSession() = false;
    browse::InstallForumBrowser();
    platform::OpenSettings().WriteString("Marvoli", "Opening", "no");
  }
  void TearDown() override {
    // The browser goes first and the main window last. Deferred deletions are carried out in
    // between, while the objects they may refer to still exist.
    delete ForumInspectForm;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete AutoPilotListForm;
    main_.reset();
    engine::UnlockSessionControls();
    catalogue::Extensions() = catalogue::MainWindowExtensions();
  }
  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    // Searches from the start after each replacement, so it ends only if the new text does not
    // contain the placeholder.
    for (size_t p; (p = text.find(from)) != std::string::npos;) text.replace(p, from.size(), to);
  }
  // Runs the event loop until the session has ended or the limit passed.
  static bool WaitForTheEnd(std::chrono::seconds limit) {
    // The session needs a running event loop to make progress, so this looks every 10 ms instead
    // of sleeping. The result separates a finished session from one that ran into the limit.
    QEventLoop loop;
    QTimer poll;
    const auto end = std::chrono::steady_clock::now() + limit;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!engine::SessionActive() || std::chrono::steady_clock::now() > end) loop.quit();
    });
    poll.start(10);
    loop.exec();
    return !engine::SessionActive();
  }

  // Members are destroyed in reverse order, so the temporary environment outlives the recorder and
  // the window.
  testing_support::TempEnv env_;
  platform::ScopedMessageRecorder rec_;
  std::unique_ptr<TDravel> main_;
};

TEST_F(BrowserSessionTest, ReportedRoomsAndLibrariesTurnUnreadInTheOpenBrowser) {
  // The menus an earlier session left, everything read.
  const std::string base = env_.Root() + "/logs/FTEST/FTEST";
  platform::ForceDirectories(env_.Root() + "/logs/FTEST");
  platform::WriteLines(base + "_", {RoomLine(1, 0, "雑談の部屋"_sj), RoomLine(2, 0, "質問の部屋"_sj),
                                    RoomLine(3, 0, "自己紹介"_sj)});
  platform::WriteLines(base + "#", {"   1                        便利なツール"_sj});

  main_ = std::make_unique<TDravel>();
  main_->ForumList->SetItemIndex(0);
  ASSERT_EQ(main_->ForumList->RowName(0), "テストフォーラム"_sj);
  main_->ForumListDblClick(main_->ForumList);
  ASSERT_NE(ForumInspectForm, nullptr);
  TForumInspectForm& browser = *ForumInspectForm;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(browser.MesList->Mark(i), RowMark::Read);
  ASSERT_EQ(browser.LibList->Mark(0), RowMark::Read);

  ASSERT_TRUE(engine::StartAutoPilot("毎日の巡回"_sj, true, true, catalogue::SessionWindowsOfApp()));
  // The session locks the browser's commands too.
  EXPECT_FALSE(browser.RCButton->isEnabled());
  ASSERT_TRUE(WaitForTheEnd(std::chrono::seconds(60)));
  ASSERT_EQ(ForumInspectForm, &browser);

  for (int i = 0; i < 3; ++i) EXPECT_EQ(browser.MesList->Mark(i), RowMark::Unread) << "room " << i + 1;
  EXPECT_EQ(browser.LibList->Mark(0), RowMark::Unread);
  EXPECT_EQ(browser.LibList->Mark(1), RowMark::Blank);
  EXPECT_TRUE(browser.RCButton->isEnabled());
  // What the settings say agrees with the rows.
  EXPECT_EQ(platform::OpenSettings().ReadString("テストフォーラム"_sj, "MES2AlreadyRead", ""), "no");
}

}  // namespace
