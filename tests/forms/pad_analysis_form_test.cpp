/*
 * Checks the reservation list of the PAD analysis window together with the queue files behind it.
 * Tests append jobs through the engine, open the window either on its own or on a session's
 * ReservationQueue, delete rows and close with OK or Cancel, then read the command and index files
 * back. The index holds pairs of lines, a job's name and its number of command lines, so both
 * files must change together.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "catalogue/pad_analysis_form.h"
#include "engine/reservation_queue.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using Lines = std::vector<std::string>;

namespace {

Lines Rows(QListWidget* list) {
  Lines out;
  for (int i = 0; i < list->count(); ++i) out.push_back(platform::FromQString(list->item(i)->text()));
  return out;
}

// The marker keeps an absent file apart from an empty one when two reads are compared.
Lines Read(const std::string& path) { return platform::ReadLines(path).value_or(Lines{"<missing>"}); }

class PadAnalysisFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
  }

  // The blocks have 3, 2, 4 and 2 command lines. Only A and C carry a $USER line, so parking for
  // one user sets the other's job aside and leaves B and D in place.
  static void QueueFour() {
    engine::AppendReservationBlock("A", {"$USER a", "  \\A1", ""});
    engine::AppendReservationBlock("B", {"  \\B1", ""});
    engine::AppendReservationBlock("C", {"$USER b", "  \\C1", "  \\C2", ""});
    engine::AppendReservationBlock("ｸﾘｯﾋﾟﾝｸﾞ D"_sj, {"  \\D1", ""});
  }

  // Presses a button of the modal window once its loop runs.
  static void PressWhenModal(QPushButton* TPADAnalysis::*button) {
    // The call that shows the window blocks, so the press is queued beforehand and fires from the
    // modal loop.
    QTimer::singleShot(0, [button] {
      auto* w = dynamic_cast<TPADAnalysis*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      (w->*button)->click();
    });
  }

  platform::ScopedMessageRecorder messages_;
  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
};

TEST_F(PadAnalysisFormTest, CreationMergesParkedJobsBackAfterNewOnes) {
  QueueFour();
  {
    // This queue is gone before the window is built, so the window can learn of the parked job
    // only from the files.
    engine::ReservationQueue q;
    q.ParkOtherUsersJobs("a");  // C is set aside
  }
  engine::AppendReservationBlock("E", {"  \\E1", ""});
  TPADAnalysis w;
  EXPECT_EQ(w.windowTitle(), u"PAD解析"_qs);
  EXPECT_EQ(Rows(w.SysReserveList), (Lines{"A", "B", "ｸﾘｯﾋﾟﾝｸﾞ D"_sj, "E", "C"}));
  EXPECT_FALSE(platform::FileExists(engine::ParkedIndexFile()));
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(PadAnalysisFormTest, SessionLoadLeavesParkedJobsAside) {
  QueueFour();
  engine::ReservationQueue q;
  q.ParkOtherUsersJobs("b");  // A goes
  TPADAnalysis w(q);
  EXPECT_EQ(Rows(w.SysReserveList), (Lines{"B", "C", "ｸﾘｯﾋﾟﾝｸﾞ D"_sj}));
  EXPECT_TRUE(platform::FileExists(engine::ParkedIndexFile()));
  // The session's own queue is the one edited.
  w.SysReserveList->item(0)->setSelected(true);
  w.Button4->click();
  // The deletion shows in the session's queue at once, before OK is pressed.
  EXPECT_EQ(q.Rows(), (Lines{"C", "ｸﾘｯﾋﾟﾝｸﾞ D"_sj}));
}

TEST_F(PadAnalysisFormTest, DeleteSelectedThenCancelOrOk) {
  QueueFour();
  const Lines cmd = Read(engine::QueueCommandFile());
  const Lines cmj = Read(engine::QueueIndexFile());
  {
    TPADAnalysis w;
    w.SysReserveList->item(0)->setSelected(true);
    w.SysReserveList->item(2)->setSelected(true);
    w.Button4->click();
    EXPECT_EQ(Rows(w.SysReserveList), (Lines{"B", "ｸﾘｯﾋﾟﾝｸﾞ D"_sj}));
    w.Button2->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
  }
  // Cancel must leave both files as they were, although the rows had already gone from the list.
  EXPECT_EQ(Read(engine::QueueCommandFile()), cmd);
  EXPECT_EQ(Read(engine::QueueIndexFile()), cmj);
  {
    TPADAnalysis w;
    // Selected in the opposite order to the first round; the outcome must not depend on it.
    w.SysReserveList->item(2)->setSelected(true);
    w.SysReserveList->item(0)->setSelected(true);
    w.Button4->click();
    w.Button1->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
  }
  // Deleting A and C takes their 3 and 4 lines out of the middle of the command file, leaving B's
  // two and D's two, which the index counts must match.
  EXPECT_EQ(Read(engine::QueueCommandFile()), (Lines{"  \\B1", "", "  \\D1", ""}));
  EXPECT_EQ(Read(engine::QueueIndexFile()), (Lines{"B", "2", "ｸﾘｯﾋﾟﾝｸﾞ D"_sj, "2"}));
  {
    TPADAnalysis w;
    w.SysReserveList->selectAll();
    w.Button4->click();
    EXPECT_EQ(w.SysReserveList->count(), 0);
    w.Button1->click();
  }
  // An emptied queue means no files at all, not two empty ones.
  EXPECT_FALSE(platform::FileExists(engine::QueueCommandFile()));
  EXPECT_FALSE(platform::FileExists(engine::QueueIndexFile()));
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(PadAnalysisFormTest, DeleteWithoutSelectionOrOnBrokenCountsChangesNothing) {
  // The counts add up to 10 while the command file has 2 lines, so B's block cannot be cut out
  // reliably.
  platform::WriteLines(engine::QueueIndexFile(), {"A", "1", "B", "9"});
  platform::WriteLines(engine::QueueCommandFile(), {"  \\A1", "  \\B1"});
  TPADAnalysis w;
  w.Button4->click();
  EXPECT_TRUE(messages_.calls.empty());
  w.SysReserveList->item(1)->setSelected(true);
  w.Button4->click();
  // The one box comes from the second press; pressing with nothing selected is silent.
  ASSERT_EQ(messages_.Texts("box").size(), 1u);
  EXPECT_EQ(messages_.calls[0].kind, platform::MsgKind::Warning);
  EXPECT_EQ(Rows(w.SysReserveList), (Lines{"A", "B"}));
}

TEST_F(PadAnalysisFormTest, UnreadableQueueShowsTheErrorAndOkKeepsTheFiles) {
  platform::WriteLines(engine::QueueIndexFile(), {"A", "1"});  // its command file is missing
  TPADAnalysis w;
  ASSERT_EQ(messages_.Texts("error").size(), 1u);
  EXPECT_NE(messages_.Texts("error")[0].find("MARVOLI.CMD"), std::string::npos);
  EXPECT_FALSE(w.QueueLoaded());
  // The list is empty only because loading failed. If OK stored it, the index file would be
  // removed as for an emptied queue.
  w.Button1->click();
  EXPECT_TRUE(platform::FileExists(engine::QueueIndexFile()));
}

TEST_F(PadAnalysisFormTest, ShowsTheAnalysisAndOpensItsHelp) {
  TPADAnalysis w;
  w.ShowAnalysis({"#GO FWINCOM", "  RTN_x", ""}, {"FWINCOM MES 3", "ERROR 12: x"});
  EXPECT_EQ(Rows(w.PADDispList), (Lines{"FWINCOM MES 3", "ERROR 12: x"}));
  EXPECT_EQ(Rows(w.PADAnalList), (Lines{"#GO FWINCOM", "  RTN_x", ""}));
  // The analysed lines are filled in but kept hidden; only the result list is on view.
  EXPECT_TRUE(w.PADAnalList->isHidden());
  w.Button3->click();
  ASSERT_EQ(messages_.Texts("help"), (Lines{"AboutPADAnalysis"}));
}

TEST_F(PadAnalysisFormTest, SessionShowingIsModalAndTellsOkFromCancel) {
  QueueFour();
  engine::ReservationQueue q;
  q.Load();
  PressWhenModal(&TPADAnalysis::Button2);
  EXPECT_FALSE(TPADAnalysis::ShowForSession(nullptr, {}, {"x"}, q));
  // The global pointer is set while the window is up and must be null again once it has closed.
  EXPECT_EQ(PADAnalysis, nullptr);

  QTimer::singleShot(0, [] {
    auto* w = dynamic_cast<TPADAnalysis*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, PADAnalysis);
    EXPECT_EQ(Rows(w->PADDispList), Lines{"x"});
    // Row 3 is D. Three jobs remain, which makes 3 x 2 = 6 index lines.
    w->SysReserveList->item(3)->setSelected(true);
    w->Button4->click();
    w->Button1->click();
  });
  EXPECT_TRUE(TPADAnalysis::ShowForSession(nullptr, {}, {"x"}, q));
  EXPECT_EQ(q.Rows().size(), 3u);
  EXPECT_EQ(Read(engine::QueueIndexFile()).size(), 6u);
}

}  // namespace
