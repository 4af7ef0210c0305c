#include "browse/download_request.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/pad_analyser.h"
#include "engine/pad_stepper.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

using Lines = std::vector<std::string>;

// "ABCDEFG  more words" is cut to "ABCDEFG  mor" and then loses its blanks, which gives
// "ABCDEFGmor". In the third case 11 letters are followed by a character on bytes 12 and 13, so
// that character is dropped whole. A path keeps just its last part, and that part may still be
// unusable, like ".." or the empty name.
TEST(DownName, IsTheFirstTwelveBytesLessBlanksAsABareFileName) {
  struct Case {
    std::string description, name;
  } cases[] = {
      {"ABCDEFG  more words", "ABCDEFGmor"},
      {"SHORT.LZH", "SHORT.LZH"},
      {"ABCDEFGHIJK" + "漢字"_sj, "ABCDEFGHIJK"},  // the character across byte 12 is not split
      {"AB " + "漢字"_sj + " XYZ", "AB" + "漢字"_sj + "XYZ"},
      {"../etc/pass", "pass"},
      {"a/..", ".."},  // refused by the name check
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(browse::ProposedDownName(c.description), c.name) << c.description;
}

class DownRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lock outlives a single test, and IsRefusedWhileASessionRuns leaves it set. Unlocking
    // here and in TearDown keeps one test from refusing the requests of the next.
    engine::UnlockSessionControls();
    downloads_ = env_.Root() + "/dl/";
    ASSERT_EQ(::mkdir(downloads_.c_str(), 0700), 0);
    platform::ProfileFile ini = platform::OpenSettings();
    // UploadFileFolder and PADFile together give the path that Pad() returns. A test makes the PAD
    // file unwritable by changing the folder alone.
    ini.WriteString("Marvoli", "UploadFileFolder", env_.Root() + "/");
    ini.WriteString("Marvoli", "PADFile", "PAD.TXT");
    ini.WriteString("Marvoli", "DownloadFileFolder", downloads_);
    ini.WriteString("Marvoli", "LogFileFolder", env_.Root() + "/logs/");
    // The list names one object, and the section of that name describes it. Requests use this
    // name, and the block begins with "*GO FTEST".
    ini.WriteString("NIFObject", "Count", "1");
    ini.WriteString("NIFObject", "0", "テスト"_sj);
    ini.WriteString("テスト"_sj, "Kind", "Forum");
    ini.WriteString("テスト"_sj, "Id", "FTEST");
    ini.WriteString("テスト"_sj, "LogBase", "FTEST");
  }
  void TearDown() override { engine::UnlockSessionControls(); }

  // Answers the file-name dialog from a script; records what it was shown.
  browse::AskDownName Dialog(std::vector<std::optional<std::string>> answers) {
    // The script lives in the fixture, so a further call of Dialog replaces what is left of it.
    // The returned function captures this and must not outlive the test.
    answers_ = std::move(answers);
    return [this](const std::string& warning, const std::string& text) -> std::optional<std::string> {
      asked_.push_back(warning + "|" + text);
      // A used-up script answers like a cancelled dialog, so an unexpected question ends the
      // request instead of repeating forever.
      if (answers_.empty()) return std::nullopt;
      auto a = answers_.front();
      answers_.erase(answers_.begin());
      return a;
    };
  }
  std::string Pad() const { return env_.Root() + "/PAD.TXT"; }
  // The marker keeps a missing PAD file apart from an empty one in a failure message.
  Lines PadLines() const { return platform::ReadLines(Pad()).value_or(Lines{"<none>"}); }
  browse::DownResult Request(const std::string& description, browse::AskDownName ask) {
    return browse::MakeDownPad({"テスト"_sj, "LIB 3", "1234", description}, ask);
  }

  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
  platform::ScopedMessageRecorder messages_;
  std::string downloads_;
  std::vector<std::optional<std::string>> answers_;
  std::vector<std::string> asked_;
};

TEST_F(DownRequest, AppendsABlockThatAnalysesAndIsHandedOutByTheStepper) {
  ASSERT_TRUE(platform::WriteFileAtomic(Pad(), "#GO NEWS"));  // no final line break
  ASSERT_EQ(Request("ABCDEFG  more words", Dialog({})), browse::DownResult::Written);
  // The old last line had no line break, yet "*GO FTEST" starts on a line of its own: the break is
  // added before the block.
  EXPECT_EQ(PadLines(), (Lines{"#GO NEWS", "*GO FTEST", "*LIB 3", "*DOWN PROT:BPL", "1234",
                               "ABCDEFGmor", ""}));
  EXPECT_EQ(messages_.Texts("box"), (Lines{"PADファイルを作成しました"_sj}));
  EXPECT_TRUE(asked_.empty());
  EXPECT_FALSE(platform::FileExists(downloads_ + "ABCDEFGmor"));  // the trial file is gone

  const engine::PadAnalysis a = engine::AnalyzePADFile("Marvoli", Pad());
  // rfind with position 0 tests the beginning of the line only.
  for (const std::string& l : a.displayLines) EXPECT_NE(l.rfind("ERROR", 0), 0u) << l;
  engine::PilotSession s;
  s.PADAnalList = a.commandLines;
  std::vector<std::string> answers;
  bool usedUp = false;
  // The limit of 100 turns a stepper that never reports its end into a failed ASSERT instead of a
  // hang. The second argument is true on the first call only.
  for (int n = 0; n < 100 && !usedUp; ++n) {
    std::vector<std::string> item{"Command"};
    usedUp = engine::NextPADCommand(s, n == 0, s.CurrentObject, s.PromptError, item);
    answers.push_back(item.at(0));
  }
  ASSERT_TRUE(usedUp);
  auto has = [&](const std::string& a) { return std::find(answers.begin(), answers.end(), a) != answers.end(); };
  EXPECT_TRUE(has("LIB 3"));
  EXPECT_TRUE(has("#DOWN PROT:BPL"));
  EXPECT_TRUE(has("#1234"));
  // The PAD file holds the bare name; the stepper hands it out with the download folder in front.
  EXPECT_TRUE(has("#" + downloads_ + "ABCDEFGmor"));
  EXPECT_TRUE(messages_.Texts("error").empty());
}

// What the session could not read is refused before the name is asked for
// and before anything is written.
TEST_F(DownRequest, ABlockTheSessionCouldNotReadIsRefused) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("別の"_sj, "Id", "FOTHER");  // a section, but no registered forum
  struct Case {
    const char* what;
    browse::DownRequest request;
    std::optional<std::string> typed;
    std::string warning;
  } cases[] = {
      {"empty number cell", {"テスト"_sj, "LIB 3", "", "X.LZH"}, {}, "番号のない行はダウンロードできません"_sj},
      {"a heading's word", {"テスト"_sj, "LIB 3", "番号"_sj, "X.LZH"}, {}, "番号のない行はダウンロードできません"_sj},
      {"a forum not registered", {"別の"_sj, "LIB 3", "12", "X.LZH"}, {}, "このフォーラムは登録されていません"_sj},
      {"library 21", {"テスト"_sj, "LIB 21", "12", "X.LZH"}, {}, "ライブラリ番号が範囲内にありません"_sj},
      {"a typed name of 81 bytes", {"テスト"_sj, "LIB 3", "12", ""}, std::string(81, 'n'),
       "「ファイル名」は半角80文字以下にしてください"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.Clear();
    EXPECT_EQ(browse::MakeDownPad(c.request, Dialog({c.typed})), browse::DownResult::Refused);
    EXPECT_EQ(messages_.Texts("box"), Lines{c.warning});
    EXPECT_FALSE(platform::FileExists(Pad()));
  }
}

TEST_F(DownRequest, AnExistingFileGoesOnlyOnceTheBlockIsWritten) {
  const std::string old = downloads_ + "OLD.LZH";
  ASSERT_TRUE(platform::WriteFileAtomic(old, "old"));

  // Yes, but the PAD file cannot be written: the old file stays.
  platform::ProfileFile ini = platform::OpenSettings();
  // This folder does not exist, so opening the PAD file fails after the question about the old
  // file was answered with Yes.
  ini.WriteString("Marvoli", "UploadFileFolder", env_.Root() + "/missing/");
  messages_.answers = {platform::MsgAnswer::Yes};
  EXPECT_EQ(Request("OLD.LZH", Dialog({})), browse::DownResult::CannotOpen);
  EXPECT_TRUE(platform::FileExists(old));
  EXPECT_EQ(messages_.Texts("box"), (Lines{"OLD.LZH が存在します。削除しますか？"_sj, "PADファイルが作成できません"_sj}));
  EXPECT_EQ(messages_.calls.at(1).kind, platform::MsgKind::Error);

  ini.WriteString("Marvoli", "UploadFileFolder", env_.Root() + "/");
  messages_.Clear();
  messages_.answers = {platform::MsgAnswer::Yes};
  EXPECT_EQ(Request("OLD.LZH", Dialog({})), browse::DownResult::Written);
  EXPECT_FALSE(platform::FileExists(old));
  EXPECT_EQ(messages_.Texts("box"), (Lines{"OLD.LZH が存在します。削除しますか？"_sj, "PADファイルを作成しました"_sj}));
  EXPECT_EQ(messages_.calls.at(0).buttons, platform::MsgButtons::YesNoCancel);
}

TEST_F(DownRequest, NoAsksForAnotherNameAndCancelWritesNothing) {
  ASSERT_TRUE(platform::WriteFileAtomic(downloads_ + "OLD.LZH", "old"));
  struct Case {
    std::vector<platform::MsgAnswer> boxes;
    std::vector<std::optional<std::string>> typed;
    browse::DownResult result;
    Lines asked;
  } cases[] = {
      {{platform::MsgAnswer::No}, {"NEW NAME.LZH"}, browse::DownResult::Written, {"ダウンロードファイル名|"_sj}},
      {{platform::MsgAnswer::No}, {std::nullopt}, browse::DownResult::Cancelled, {"ダウンロードファイル名|"_sj}},
      {{platform::MsgAnswer::Cancel}, {}, browse::DownResult::Cancelled, {}},
      // Asked again for a typed name that exists too.
      {{platform::MsgAnswer::No, platform::MsgAnswer::Cancel}, {"OLD.LZH"}, browse::DownResult::Cancelled,
       {"ダウンロードファイル名|"_sj}},
  };
  for (const Case& c : cases) {
    // Without an earlier PAD file the block starts at index 0 and its file name is at index 4. A
    // file left by the previous case would also spoil the check that nothing was written.
    platform::DeleteFile(Pad());
    messages_.Clear();
    messages_.answers = c.boxes;
    asked_.clear();
    EXPECT_EQ(Request("OLD.LZH", Dialog(c.typed)), c.result);
    EXPECT_EQ(asked_, c.asked);
    EXPECT_TRUE(platform::FileExists(downloads_ + "OLD.LZH"));
    if (c.result == browse::DownResult::Written)
      EXPECT_EQ(PadLines().at(4), "NEW NAME.LZH");  // as typed, blanks kept
    else
      EXPECT_FALSE(platform::FileExists(Pad()));
  }
}

// A folder of the proposed name counts as an invalid name, so no deletion is offered for it. The
// dialog shows the rejected text again: first the proposed name, then the typed "x/y".
TEST_F(DownRequest, ANameThatIsNoBareFileNameIsAskedForAgain) {
  ASSERT_EQ(::mkdir((downloads_ + "SUB").c_str(), 0700), 0);
  for (const std::string desc : {"a/..", "", "SUB"}) {
    SCOPED_TRACE(desc);
    platform::DeleteFile(Pad());
    asked_.clear();
    EXPECT_EQ(Request(desc, Dialog({"x/y", "GOOD.LZH"})), browse::DownResult::Written);
    const std::string proposed = browse::ProposedDownName(desc);
    EXPECT_EQ(asked_, (Lines{"ファイル名が無効です|"_sj + proposed, "ファイル名が無効です|x/y"_sj}));
    EXPECT_EQ(PadLines().at(4), "GOOD.LZH");
  }
  EXPECT_TRUE(platform::DirectoryExists(downloads_ + "SUB"));
  // Besides the folder nothing is left here, so the rejected names and the accepted one leave no
  // trial file.
  EXPECT_EQ(platform::ListFolder(downloads_), (Lines{"SUB"}));
}

TEST_F(DownRequest, IsRefusedWhileASessionRunsThatTakesThePadFile) {
  engine::Session().PadOption = true;
  engine::LockSessionControls();
  EXPECT_EQ(Request("A.LZH", Dialog({})), browse::DownResult::Refused);
  EXPECT_EQ(messages_.Texts("box"), (Lines{"巡回中はPADファイルに書き込めません"_sj}));  // as every PAD writer
  EXPECT_EQ(messages_.calls.at(0).kind, platform::MsgKind::Warning);
  EXPECT_FALSE(platform::FileExists(Pad()));
  // A run that leaves the PAD file out ("-P-") neither reads nor retires it.
  engine::Session().PadOption = false;
  messages_.Clear();
  EXPECT_EQ(Request("A.LZH", Dialog({})), browse::DownResult::Written);
  EXPECT_EQ(messages_.calls.at(0).kind, platform::MsgKind::Information);  // written, not refused
  EXPECT_EQ(PadLines().at(4), "A.LZH");
  engine::UnlockSessionControls();
}

}  // namespace
