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

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "browse/download_request.h"
#include "browse/pad_writers.h"
#include "catalogue/clip_form.h"
#include "catalogue/clip_services.h"
#include "engine/pad_file.h"
#include "engine/reservation_queue.h"
#include "platform/dde_client.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/sample_program.h"
#include "tests/support/temp_env.h"


namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for every test, so each one works on its own copy of the sample. A
// changed password or a rewritten PAD file in one test does not reach the next.
class SampleSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy is made here and not in a constructor because ASSERT_TRUE needs a function
    // returning void. When it fails, gtest skips the test body.
    ASSERT_TRUE(testing_support::CopySample(env_.Root()));
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }

  int Run(std::vector<std::string> args) { return testing_support::RunMarvoli(std::move(args)); }

  // A file that cannot be read counts as empty text, so a positive Has check on it simply fails.
  // Comparing two files needs a separate check that they are not empty.
  std::string File(const std::string& rel) { return platform::ReadFileBytes(env_.Root() + rel).value_or(""); }
  // The search is by bytes, so the part has to be in the encoding of the text searched. The
  // service and log files are CP932, which is why the Japanese parts are _sj literals.
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  testing_support::TempEnv env_;
};

}  // namespace

TEST_F(SampleSession, ACommandLineRunPostsCapturesAndQuits) {
  // The command line takes the pilot's name as UTF-8, unlike the CP932 files, and the double
  // quotes are part of the argument itself.
  std::string pilot = "\"" + platform::Cp932ToUtf8("毎日の巡回"_sj) + "\"";
  auto started = std::chrono::steady_clock::now();
  // Exit code 0 only says that the program ended normally: the session with a wrong password below
  // returns 0 as well. How the session went is read from ErrorCode in the log.
  ASSERT_EQ(Run({pilot, "-X"}), 0);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  std::printf("whole sample session: %lld ms\n", static_cast<long long>(ms));
  // Puts the duration into gtest's report file as well. It is recorded only, no limit is checked.
  RecordProperty("session_ms", static_cast<int>(ms));

  std::string log = File("/home/MARVOLI.LOG");
  // LOGIN and LOGOUT are expected with the same second although the session takes real time, so
  // these checks hold only while the program runs on a fixed clock.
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
  // Walks every section of the settings, not just services. A section without an AlreadyRead key
  // gets the default "yes" and is not counted, so only entries marked "no" add to the sum.
  for (const std::string& svc : ini.ReadSections())
    if (ini.ReadString(svc, "AlreadyRead", "yes") == "no") ++unread;
  EXPECT_GT(unread, 0);
}

TEST_F(SampleSession, AWrongPasswordEndsTheSessionAbnormallyAndKeepsThePadFile) {
  platform::ProfileFile ini("Marvoli.INI");
  // Replaces the stored password of the first member (index 0) before the program starts, so that
  // the login is refused by the service.
  ini.WriteString("IDList", "Password0", "wrong");
  std::string pilot = "\"" + platform::Cp932ToUtf8("毎日の巡回"_sj) + "\"";
  ASSERT_EQ(Run({pilot, "-x"}), 0);
  EXPECT_TRUE(Has(File("/home/MARVOLI.LOG"), "ErrorCode = 1"));
  // After a failed login the PAD file must keep its name, so the requests in it are not lost. The
  // next check shows that its mail was not sent either.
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
  using engine::AppendPadBlock;
  ASSERT_EQ(AppendPadBlock(browse::MakeMailPad({"XYZ00001", "PADからのメール"_sj, "", false, false}, sign).lines),
            engine::PadAppend::Written);
  ASSERT_EQ(AppendPadBlock(browse::MakeWritePad(ini, {"テストフォーラム"_sj, " 3:質問"_sj, "", "PADからの発言"_sj}, sign).lines),
            engine::PadAppend::Written);
  ASSERT_EQ(AppendPadBlock(browse::MakeHPPad(ini, {"花子のＨＰ"_sj, "たろう PADから"_sj}, sign).lines),
            engine::PadAppend::Written);
  ASSERT_EQ(AppendPadBlock(browse::MakeMailPad({"XYZ00001", "PADからの資料"_sj, upload, false, true}, {}).lines),
            engine::PadAppend::Written);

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

TEST_F(SampleSession, AClippingFolderSetUpInTheDialogIsSetOnlineAndListedBackTheSame) {
  testing_support::EnsureApp();
  platform::ScopedMessageRecorder messages;  // OK to the reservation question
  {
    // The dialog lives only in this block, so it is gone before the settings are read and the
    // program is started.
    TClipForm d;
    d.PrepareNew("新製品ニュース"_sj);
    d.UserNameCombo->setEditText(platform::ToQString("太郎"_sj));
    d.Folder2Radio->setChecked(true);
    auto set = [](QLineEdit* e, const std::string& t) { e->setText(platform::ToQString(t)); };
    set(d.NIFTYFolderEdit, "新製品"_sj);
    set(d.GetDayEdit, "10");
    // Clears five of the paper boxes; the others keep the state PrepareNew gave them.
    for (int p : {1, 2, 4, 5, 6}) d.PaperCheck[p]->setChecked(false);
    // 電池,新型 / 自動車 NOT 中古 / 半導体: five keywords in three expressions.
    set(d.KeyEdit[0], "電池"_sj);
    set(d.KeyEdit[1], "新型"_sj);
    // The radios at index n join keyword n to keyword n-1. And at 1 gives "電池,新型" and Not at 3
    // gives "自動車 NOT 中古". Nothing is set for 2 and 4, so each of them begins a new expression.
    d.KeyAndRadio[1]->setChecked(true);
    set(d.KeyEdit[2], "自動車"_sj);
    set(d.KeyEdit[3], "中古"_sj);
    d.KeyNotRadio[3]->setChecked(true);
    set(d.KeyEdit[4], "半導体"_sj);
    d.OKButtonClick();
    ASSERT_EQ(d.result(), QDialog::Accepted);
  }
  platform::ProfileFile ini("Marvoli.INI");
  // The fields have to be read before the run, because the import removes the service under this
  // name. They are the reference for the comparison at the end.
  const catalogue::ClipFields stored = catalogue::ReadClipFields(ini, "新製品ニュース"_sj);
  // Then the folder list is fetched in the same session.
  engine::AppendReservationBlock("ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得"_sj,
                                 {"$USER 太郎"_sj, "  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得]"_sj, "  \\GetClipSet", ""});

  std::string pilot = "\"" + platform::Cp932ToUtf8("毎日の巡回"_sj) + "\"";
  ASSERT_EQ(Run({pilot, "-X"}), 0);
  EXPECT_TRUE(Has(File("/home/MARVOLI.LOG"), "ErrorCode = 0"));
  // The set job reached the service: the member's second folder.
  std::string folders = File("/service/clip/ABC01234.txt");
  // The 10 is the number of days typed into GetDayEdit, so the line shows that both the folder
  // name and the days reached the service.
  EXPECT_TRUE(Has(folders, "FOLDER\t"_sj + "新製品"_sj + "\t10")) << platform::Cp932ToUtf8(folders);
  // The import replaced the member's services by the listing; the new folder
  // comes back as the service the dialog stored.
  const std::vector<std::string> services = [&] {
    std::vector<std::string> v;
    // ini was made before the run but is read after it, so these reads must see what the program
    // wrote meanwhile. Without a Count the default 0 gives an empty list.
    for (long long i = 0, n = ini.ReadInteger("NIFObject", "Count", 0); i < n; ++i)
      v.push_back(ini.ReadString("NIFObject", std::to_string(i), ""));
    return v;
  }();
  // The listing knows folder names only, so the service returns as "クリップ_" plus the folder name
  // 新製品, and the name given in the dialog is gone.
  EXPECT_EQ(std::count(services.begin(), services.end(), "新製品ニュース"_sj), 0);
  EXPECT_EQ(std::count(services.begin(), services.end(), "クリップ_経済"_sj), 1);
  ASSERT_EQ(std::count(services.begin(), services.end(), "クリップ_新製品"_sj), 1);
  const catalogue::ClipFields back = catalogue::ReadClipFields(ini, "クリップ_新製品"_sj);
  EXPECT_EQ(back, stored);
  // Looks at two values directly, since the comparison above would also hold for two equally
  // incomplete sets: the fifth keyword kept its slot and the Not stayed at index 3.
  EXPECT_EQ(back.keywords[4], "半導体"_sj);
  EXPECT_TRUE(back.notJoin[3]);
  EXPECT_FALSE(std::filesystem::exists(env_.Root() + "/logs/CLIP.LOG"));
}

TEST_F(SampleSession, ADownloadRequestedFromTheListViewerArrivesInTheDownloadFolder) {
  testing_support::EnsureApp();
  platform::ScopedMessageRecorder messages;
  // Gives no other name whenever it is asked, so the request has to be written under the entry's
  // title as it stands.
  auto noOtherName = [](const std::string&, const std::string&) -> std::optional<std::string> { return std::nullopt; };
  ASSERT_EQ(browse::MakeDownPad({"テストフォーラム"_sj, "LIB 1", "1", "電卓ツール"_sj}, noOtherName),
            browse::DownResult::Written);
  std::string pilot = "\"" + platform::Cp932ToUtf8("毎日の巡回"_sj) + "\"";
  ASSERT_EQ(Run({pilot, "-X"}), 0);
  EXPECT_TRUE(Has(File("/home/MARVOLI.LOG"), "ErrorCode = 0"));
  // The file is stored under the title from the list, not as CALC.LZH, and must match the
  // service's copy byte for byte.
  EXPECT_EQ(File("/download/" + "電卓ツール"_sj), File("/service/forums/FTEST/lib1/CALC.LZH"));
  // Needed because File gives "" for a missing file: if both were missing, the comparison above
  // would still hold.
  EXPECT_FALSE(File("/download/" + "電卓ツール"_sj).empty());
}

// Nobody is there to press a button. A prompt differs from the one the room
// write expects: the program reports the passed-over write without holding
// the terminal, so every later answer comes within a second (the test plays
// the terminal, with that patience), the mail after the write goes out, and
// the session ends with its end code.
TEST_F(SampleSession, APromptMismatchHoldsNoAnswerOfTheUnattendedSession) {
  platform::ProfileFile ini("Marvoli.INI");
  ini.WriteString("Marvoli", "HideTerm", "/bin/true");
  ini.WriteInteger("AccessPatern_"_sj + "いつもの巡回"_sj, "Count", 0);  // the PAD file alone
  const pid_t pid = testing_support::StartMarvoli({"\"" + platform::Cp932ToUtf8("毎日の巡回"_sj) + "\"", "-X"});
  ASSERT_NE(pid, 0);
  platform::DdeClient terminal(1000);
  std::string error;
  ASSERT_TRUE(testing_support::ConnectAsTerminal(terminal, "ABC01234", &error)) << error;
  const std::vector<std::pair<std::string, std::string>> script = {
      {"Ver_1.17", "OK"},
      {"Command", "GoForum"},
      {"ForumGoCommand", "FTEST"},
      {"Command", "MES 3"},
      {"Command", "#COM"},
      {"RTN_"_sj + "違うプロンプト"_sj, "RTN_"_sj + "違うプロンプト"_sj},
      {"Command", "Upload"},
      {"UploadString", "SUB:"_sj + "はじめまして"_sj},
      {"UploadString", "サンプルからの書き込みです。"_sj},
      {"UploadString", "/POST"},
      {"Command", "MailWrite"},  // the mismatch is reported here
      {"Command", "Upload"},
      {"UploadString", "TO:XYZ00001"},
      {"UploadString", "SUB:"_sj + "こんにちは"_sj},
      {"UploadString", "サンプルからのメールです。"_sj},
      {"UploadString", "/POST"},
      {"Command", "Exit"},
  };
  auto ask = [&](const std::string& word) -> std::string {
    if (!terminal.Poke("DdeServerItem1", word)) return "<no answer within a second>";
    auto lines = terminal.RequestLines("DdeServerItem1");
    if (!lines) return "<no data>";
    return lines->empty() ? std::string() : lines->front();
  };
  EXPECT_EQ(ask("Password").empty(), false);
  for (const auto& [word, answer] : script) EXPECT_EQ(ask(word), answer) << platform::Cp932ToUtf8(word);
  EXPECT_TRUE(terminal.Poke("DdeServerItem1", "ErrorCode 0"));
  terminal.Close();
  EXPECT_EQ(testing_support::WaitMarvoli(pid, std::chrono::seconds(20)), 0);
  const std::string log = File("/home/MARVOLI.LOG");
  EXPECT_TRUE(Has(log, "LOGOUT   26/12/21 09:30:00 ErrorCode = 0")) << log;
  EXPECT_TRUE(fs::exists(env_.Root() + "/upload/PAD.BAK"));
}
