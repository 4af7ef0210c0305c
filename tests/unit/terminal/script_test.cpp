// The terminal script against a scripted peer: a DdeServer that answers the
// request words the way the program does (answer set into the item, none
// leaves the word there).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>

#include "platform/dde_client.h"
#include "platform/dde_server_qt.h"
#include "platform/files.h"
#include "platform/text.h"
#include "terminal/dde_link.h"
#include "terminal/host_entry.h"
#include "terminal/script.h"
#include "terminal/sim_service.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using namespace terminal;

namespace {

// ASSERT_TRUE needs a void function and returns from this helper alone, so after a failed write
// the calling test is marked failed but runs on. The parent folders are made first, which lets
// tests name deep paths directly.
void Write(const std::string& path, const std::vector<std::string>& lines) {
  platform::ForceDirectories(platform::ExtractFilePath(path));
  ASSERT_TRUE(platform::WriteLines(path, lines)) << path;
}

// A missing file reads as no lines, so a test that must tell it from an empty file has to ask
// FileExists.
std::vector<std::string> Read(const std::string& path) {
  auto l = platform::ReadLines(path);
  return l ? *l : std::vector<std::string>{};
}

// Runs the real script against a DdeServer that plays the program. RunSession starts a session,
// the onPoke handler answers each word from answers_, commands_ or uploads_, and poked_ keeps the
// words in order for the checks. The service folder, the logs and the answers live as long as the
// test, so a second session in one test sees what the first left behind.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureCoreApp();
    root_ = env_.Root() + "/";
    svc_ = root_ + "service/";
    logs_ = root_ + "logs/";
    Write(svc_ + "members.txt", {"ABC01234\tpass\tTaro", "XYZ00001\tother\tHanako"});
    Write(svc_ + "forums/FTEST/forum.txt", {"テストフォーラム"_sj});
    Write(svc_ + "forums/FTEST/news.txt", {"今日のお知らせ"_sj});
    // Three rooms are listed but only room 1 gets a message file; rooms 2 and 3 serve the tests as
    // empty ones.
    Write(svc_ + "forums/FTEST/rooms.txt", {"1\t雑談"_sj, "2\t質問"_sj, "3\t報告"_sj});
    Write(svc_ + "forums/FTEST/mes1.txt",
          {"@1\tXYZ00001\tはなこ\t26/12/01\tこんにちは"_sj, "本文です"_sj, "@2\tXYZ00001\tはなこ\t26/12/02\t続き"_sj, "二行目"_sj});
    Write(svc_ + "forums/FTEST/libs.txt", {"1\tツール"_sj});
    Write(svc_ + "forums/FTEST/lib1.txt",
          {"@1\tXYZ00001\t26/11/01\tBIN\t4\tOLD.LZH\t古いツール"_sj, "古い説明"_sj,
           "@2\tXYZ00001\t26/12/20\tBIN\t1\tNEW.LZH\t新しいツール"_sj, "新しい説明"_sj, "二行目の説明"_sj});
    Write(svc_ + "forums/FTEST/lib1/NEW.LZH", {"new file"});
    Write(svc_ + "forums/FTEST/lib1/OLD.LZH", {"old file"});

    server_ = std::make_unique<platform::DdeServer>("marvoli", "オートログイン"_sj);
    // This first text is a placeholder: RunSession puts the member's id into the item before the
    // script reads it.
    server_->AddItem("DdeServerItem1", {"ErrorCode 3"});
    std::string error;
    ASSERT_TRUE(server_->Listen(&error)) << error;
    // Question and answer share one item. The handler takes the word from its first line and
    // overwrites it with the answer; with no answer the word stays, and the script reads its own
    // word back.
    server_->onPoke = [this](const std::string& item) {
      auto lines = server_->ItemText(item);
      std::string word = lines.empty() ? "" : lines[0];
      poked_.push_back(word);
      std::optional<std::string> answer;
      if (word == "Command") {
        // An empty queue answers "Exit", so a session ends even when a test queues too few
        // commands.
        answer = commands_.empty() ? "Exit" : commands_.front();
        if (!commands_.empty()) commands_.pop_front();
        // "Forum|FPC": answer "Forum" and take the details of the step "FPC".
        std::size_t bar = answer->find('|');
        // For "Forum|FPC" the step is "FPC" and the script gets "Forum"; without a bar the whole
        // answer is also the step name.
        std::string step = bar == std::string::npos ? *answer : answer->substr(bar + 1);
        if (bar != std::string::npos) answer = answer->substr(0, bar);
        // The step's details are merged into answers_ and stay there, so a later step that does
        // not set a key gets the value of an earlier one.
        if (auto it = steps_.find(step); it != steps_.end())
          for (const auto& [k, v] : it->second) answers_[k] = v;
        if (*answer == "<none>") answer.reset();
      } else if (word == "UploadString" || word == "HPSubject") {
        // The subject of an HP message comes from the same queue as the upload lines, so a test
        // queues it before the body. Once the queue is empty these words stay unanswered.
        if (!uploads_.empty()) {
          answer = uploads_.front();
          uploads_.pop_front();
        }
      } else if (auto it = answers_.find(word); it != answers_.end()) {
        answer = it->second;
      }
      if (answer) server_->SetItemText(item, {*answer});
    };
    // The answers a plain session needs: the version is accepted and the password is that of
    // ABC01234. Tests add to or replace these.
    answers_ = {{"Ver_1.17", "OK"}, {"Password", "pass"}, {"LogFileFolder", logs_}};
  }
  // The server goes first because its handler uses poked_, answers_ and the queues. They are
  // declared after server_, so they would otherwise be destroyed before it.
  void TearDown() override {
    server_.reset();
  }

  // Starts a session for the member and runs the script to its end.
  std::optional<int> RunSession(const std::string& member = "ABC01234") {
    // Only the record of words starts afresh. answers_, steps_ and whatever is left in commands_
    // and uploads_ carry over into the next session.
    poked_.clear();
    server_->SetItemText("DdeServerItem1", {member});
    // Stays empty when the connection fails, so a comparison with any end code fails too.
    std::optional<int> code;
    testing_support::RunWhileServing([&] {
      platform::DdeClient client(5000);
      std::string error;
      if (client.Connect("marvoli", "オートログイン"_sj, &error)) {
        DdeLink link(client);
        SimService service(svc_);
        TerminalScript script(link, service);
        code = script.Run();
      }
    });
    return code;
  }

  // The poked words with the status texts left out.
  std::vector<std::string> Words() const {
    std::vector<std::string> out;
    // Status texts are the words that begin with '$', such as the one a TITLE_ command produces in
    // the download test.
    for (const auto& w : poked_)
      if (w.empty() || w[0] != '$') out.push_back(w);
    return out;
  }

  // The set clock gives the dates the tests expect, such as 26/12/21 on a posted message, and
  // "win" is the folder below the root where the tests put HideTerm.INI.
  testing_support::TempEnv env_{"2026-12-21T09:30:00", {.windows = "win"}};
  std::string root_, svc_, logs_;
  std::unique_ptr<platform::DdeServer> server_;
  std::vector<std::string> poked_;
  std::map<std::string, std::string> answers_;
  // Both are used up from the front, one entry for each word answered.
  std::deque<std::string> commands_, uploads_;
  std::map<std::string, std::map<std::string, std::string>> steps_;  // details per Command answer
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(ScriptTest, LoginRefusedForAWrongPasswordOrAnUnknownMember) {
  answers_["Password"] = "wrong";
  EXPECT_EQ(RunSession(), 1);
  // The end code follows "Password" directly: a refused member never gets as far as "Command".
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "ErrorCode 1"}));
  answers_["Password"] = "pass";
  // The password is right again here, so the refusal can only come from the unknown id.
  EXPECT_EQ(RunSession("NOONE999"), 1);
  EXPECT_EQ(Words().back(), "ErrorCode 1");
  // The password check ignores nothing: the member's own password works.
  EXPECT_EQ(RunSession(), 0);
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "ErrorCode 0"}));
}

// The version is checked before the login, so "Password" is not asked at all.
TEST_F(ScriptTest, VersionRefusedEndsWithCode4) {
  answers_["Ver_1.17"] = "NG";
  EXPECT_EQ(RunSession(), 4);
  EXPECT_EQ(Words(), (V{"Ver_1.17", "ErrorCode 4"}));
}

TEST_F(ScriptTest, EndWordsGiveTheirEndCodes) {
  commands_ = {"NOP", "ScriptExit"};
  EXPECT_EQ(RunSession(), 0);
  // "NOP" just leads to the next "Command". "ScriptExit" reports -3 first and then the normal end
  // code 0, which is also what Run returns.
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "Command", "ErrorCode -3", "ErrorCode 0"}));
  commands_ = {"ErrorExit"};
  EXPECT_EQ(RunSession(), 2);
  EXPECT_EQ(Words().back(), "ErrorCode 2");
  // A "Command" that keeps coming back unanswered does not loop for ever.
  commands_.assign(30, "<none>");
  EXPECT_EQ(RunSession(), 4);
  // The script gives up after 20 tries with end code 4. The queue holds 30 entries so that it
  // cannot run dry first and let the handler answer "Exit".
  EXPECT_EQ(std::count(poked_.begin(), poked_.end(), "Command"), 20);
}

TEST_F(ScriptTest, ForumWalkCapturesMenusNewMessagesAndNewLibraryEntries) {
  std::string base = logs_ + "FTEST/FTEST";
  answers_["ForumGoCommand"] = "FTEST";
  answers_["ForumHandle"] = "たろう"_sj;
  answers_["ForumLogBase"] = base;
  // Asks for rooms 1 and 2 and library 1. Room 3 is left out here but still appears in the
  // captured menu below.
  answers_["ForumIn"] = "M1,2L1";
  answers_["LIB1AccessDate"] = "261219";  // entries from 26/12/19 on
  commands_ = {"Forum", "Exit"};
  EXPECT_EQ(RunSession(), 0);
  // There is no "MESRead2" because room 2 has no messages. The access date is asked before the
  // library is read, since it decides which entries are listed.
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "ForumGoCommand", "ForumHandle", "ForumLogBase", "ForumIn",
                        "MESRead1", "LIB1AccessDate", "LIBRead1", "Command", "ErrorCode 0"}));
  EXPECT_EQ(Read(base + "_.$$$"), V{"今日のお知らせ"_sj});
  auto menu = Read(base + "_");
  ASSERT_EQ(menu.size(), 3u);
  // Room 1 has two messages in its file, hence the 2 in the count column; room 2 has no file and
  // shows 0.
  EXPECT_EQ(menu[0].substr(0, 10), " 1       2");
  EXPECT_EQ(menu[1].substr(0, 10), " 2       0");
  EXPECT_EQ(menu[2].substr(28), "報告"_sj);
  auto libMenu = Read(base + "#");
  ASSERT_EQ(libMenu.size(), 1u);
  EXPECT_EQ(libMenu[0].substr(2, 2), " 1");
  EXPECT_EQ(libMenu[0].substr(28), "ツール"_sj);
  auto room = Read(base + "_1");
  ASSERT_FALSE(room.empty());
  EXPECT_NE(room[0].find("こんにちは"_sj), std::string::npos);
  EXPECT_FALSE(platform::FileExists(base + "_2"));  // room 2 has nothing
  auto lib = Read(base + "#1");
  ASSERT_EQ(lib.size(), 2u);  // the new entry and the prompt
  // The row keeps the entry's own number 2, although it is the only one listed: entry 1 is from
  // 26/11/01, before the access date. The 10 is the size of NEW.LZH, the 8 bytes of "new file"
  // plus CR LF.
  EXPECT_EQ(lib[0], "   2 XYZ00001 26/12/20 10 1 BIN " + "新しいツール"_sj);
  EXPECT_EQ(lib[1], "＞"_sj);

  // The next visit sees nothing new in room 1; an empty date lists the whole library.
  answers_["LIB1AccessDate"] = "";
  commands_ = {"Forum", "Exit"};
  EXPECT_EQ(RunSession(), 0);
  // Each session builds a new SimService, so what was already read has to be kept in the service
  // folder.
  EXPECT_EQ(std::count(poked_.begin(), poked_.end(), "MESRead1"), 0);
  // Two lines are from the first visit and three from this one; a capture that replaced the file
  // would leave three.
  EXPECT_EQ(Read(base + "#1").size(), 2u + 3u);  // appended: two entries and the prompt
  // A forum that is not due is left at once.
  answers_["ForumGoCommand"] = "ForumExit";
  commands_ = {"Forum", "Exit"};
  RunSession();
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "ForumGoCommand", "Command", "ErrorCode 0"}));
}

TEST_F(ScriptTest, PadMessageIsPostedAfterThePromptReport) {
  answers_["ForumGoCommand"] = "FTEST";
  answers_["ForumHandle"] = "たろう"_sj;
  // "GoForum" only enters the forum, so ForumLogBase and ForumIn are not asked. A leading "#"
  // types the rest of the line at the host, and "Upload" fetches lines with "UploadString" until
  // "/POST" arrives.
  commands_ = {"GoForum", "MES 3", "#COM", "Upload", "Exit"};
  uploads_ = {"SUB:Hello", "line one", "/POST"};
  EXPECT_EQ(RunSession(), 0);
  std::string body = "RTN_本文（300 行まで　終了は行頭で/E）"_sj;
  // After a typed line or an opened room the script reports the prompt the host now shows as
  // "RTN_" plus its text. Here "MES 3" gives the first report and "#COM" the second.
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "ForumGoCommand", "ForumHandle", "Command", "RTN_："_sj,
                        "Command", body, "Command", "UploadString", "UploadString", "UploadString", "Command",
                        "ErrorCode 0"}));
  // A second SimService reads room 3 from disk. The fixture made no file for that room, so the one
  // message found is the posted one.
  SimService svc(svc_);
  auto ms = svc.Messages(svc_ + "forums/FTEST/mes3.txt");
  ASSERT_EQ(ms.size(), 1u);
  EXPECT_EQ(ms[0].id, "ABC01234");
  EXPECT_EQ(ms[0].handle, "たろう"_sj);
  // The "SUB:" line becomes the title and is not part of the body checked below.
  EXPECT_EQ(ms[0].title, "Hello");
  EXPECT_EQ(ms[0].date, "26/12/21");
  EXPECT_EQ(ms[0].body, V{"line one"});

  // A fixture that changes the body prompt makes the report differ.
  Write(svc_ + "prompts.txt", {"body\t本文を入力してください"_sj});
  commands_ = {"GoForum", "MES 3", "#COM", "Upload", "ErrorExit"};
  uploads_ = {"SUB:Again", "x", "/POST"};
  // The peer sends "ErrorExit" whatever the report says, so this code does not prove the
  // difference; the search for the changed prompt does.
  EXPECT_EQ(RunSession(), 2);
  EXPECT_NE(std::find(poked_.begin(), poked_.end(), "RTN_本文を入力してください"_sj), poked_.end());
}

TEST_F(ScriptTest, LibraryDownloadCapturesTheDescriptionAndCopiesTheFile) {
  answers_["ForumGoCommand"] = "FTEST";
  answers_["ForumHandle"] = "";
  std::string lfd = logs_ + "FTEST/FTEST#1.LFD";
  std::string save = root_ + "down/NEW.LZH";
  // TITLE_ sets a status text, "#2" picks the data number, "LOG" with a path opens a capture and a
  // bare "LOG" closes it. The two "#1" lines fall between them, so the host's answers to both are
  // captured. The last line names the file to save to.
  commands_ = {"GoForum", "LIB 1", "TITLE_[ライブラリダウンロード]"_sj, "#DOWN", "#2", "LOG " + lfd, "#1", "#1", "LOG",
               "#" + save, "Exit"};
  EXPECT_EQ(RunSession(), 0);
  // Reports after "LIB 1", "DOWN", the data name, the first "1" (the one the
  // pilot lines check), the second "1" and the save name.
  std::vector<std::string> reports;
  for (const auto& x : Words())
    if (x.rfind("RTN_", 0) == 0) reports.push_back(x);
  // LIB 1 and the five typed lines give one report each; the TITLE_ and LOG commands give none.
  ASSERT_EQ(reports.size(), 6u);
  EXPECT_EQ(reports[3], "RTN_："_sj);
  EXPECT_EQ(Read(save), V{"new file"});
  auto desc = Read(lfd);
  ASSERT_GE(desc.size(), 3u);
  EXPECT_NE(desc[0].find("新しいツール"_sj), std::string::npos);
  EXPECT_EQ(desc[1], "新しい説明"_sj);
  EXPECT_EQ(desc[2], "二行目の説明"_sj);
  // The protocol menu is in the file as well, because the capture is still open when the host
  // shows it.
  EXPECT_TRUE(std::find(desc.begin(), desc.end(), "転送プロトコル B-PLUS"_sj) != desc.end());
  EXPECT_EQ(std::find(poked_.begin(), poked_.end(), "$[ライブラリダウンロード]"_sj) != poked_.end(), true);
}

TEST_F(ScriptTest, LibraryUploadFollowsTheDialogueOfThePilotLines) {
  answers_["ForumGoCommand"] = "FTEST";
  std::string file = root_ + "up/TOOL.LZH";
  Write(file, {"payload"});
  std::string supplement = "RTN_補足説明 ( 300行まで　終了は行頭で/E)"_sj;
  // The title and the key are each confirmed with "1", and the empty "#" ends the keys. The
  // supplement then goes through "Upload", is confirmed with another "1", and the last line is the
  // path of the file to send.
  commands_ = {"GoForum", "LIB 1", "#UPLOAD TYPE:BIN", "#便利ツール"_sj, "#1", "#ツール"_sj, "#1", "#", "Upload",
               "#1", "#" + file, "Exit"};
  uploads_ = {"説明です"_sj, "/POST"};
  EXPECT_EQ(RunSession(), 0);
  auto w = Words();
  // after "#1" following the title and the key: "："; after the empty key: the supplement prompt
  std::vector<std::string> reports;
  for (const auto& x : w)
    if (x.rfind("RTN_", 0) == 0) reports.push_back(x);
  // One report for "LIB 1" and one for each of the eight typed lines. "Upload" gives none, so
  // index 7 already belongs to the "1" after it.
  ASSERT_EQ(reports.size(), 9u);
  EXPECT_EQ(reports[3], "RTN_："_sj);  // after the title's "1"
  EXPECT_EQ(reports[5], "RTN_："_sj);  // after the key's "1"
  EXPECT_EQ(reports[6], supplement);
  EXPECT_EQ(reports[7], "RTN_："_sj);  // after the supplement's "1"
  EXPECT_EQ(reports[8], "RTN_："_sj);  // back at the library
  SimService svc(svc_);
  auto entries = svc.LibEntries(svc_ + "forums/FTEST/lib1.txt");
  // The fixture's two entries stay and the new one is added behind them at index 2.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].title, "便利ツール"_sj);
  EXPECT_EQ(entries[2].id, "ABC01234");
  // Only the file name is kept from the path; the contents go into the library's own folder, as
  // checked below.
  EXPECT_EQ(entries[2].file, "TOOL.LZH");
  // The key typed in the dialogue is stored as the first line of the description, ahead of the
  // uploaded text.
  EXPECT_EQ(entries[2].description, (V{"KEY: ツール"_sj, "説明です"_sj}));
  EXPECT_EQ(Read(svc_ + "forums/FTEST/lib1/TOOL.LZH"), V{"payload"});
}

TEST_F(ScriptTest, MailIsSentAndThenReadByItsRecipient) {
  commands_ = {"MailWrite", "Upload", "Exit"};
  uploads_ = {"TO:XYZ00001", "SUB:件名"_sj, "本文"_sj, "/POST"};
  EXPECT_EQ(RunSession(), 0);
  // Four "UploadString" words fetch the recipient, the subject, the one body line and "/POST",
  // which ends the upload.
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "Command", "UploadString", "UploadString", "UploadString",
                        "UploadString", "Command", "ErrorCode 0"}));

  // The second session logs in as the recipient, who has another password than the one set up by
  // default.
  answers_["Password"] = "other";
  answers_["MailLogFile"] = "Mail";
  answers_["MailDelete"] = "yes";
  answers_["BMailDown"] = "yes";
  commands_ = {"メール"_sj, "Exit"};
  EXPECT_EQ(RunSession("XYZ00001"), 0);
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "LogFileFolder", "MailLogFile", "MailDelete", "BMailDown",
                        "MailRead", "Command", "ErrorCode 0"}));
  // MailLogFile holds a bare name, so the capture lands in the folder given by LogFileFolder.
  auto log = Read(logs_ + "Mail");
  ASSERT_GE(log.size(), 2u);
  EXPECT_NE(log[0].find("ABC01234"), std::string::npos);
  EXPECT_NE(log[0].find("件名"_sj), std::string::npos);
  EXPECT_EQ(log[1], "本文"_sj);
  // "MailDelete" yes: the box is empty afterwards, and nothing is read again.
  SimService svc(svc_);
  EXPECT_TRUE(svc.Messages(svc_ + "mail/XYZ00001.txt").empty());
  commands_ = {"メール"_sj, "Exit"};
  RunSession("XYZ00001");
  // With an empty box the script does not announce a read at all.
  EXPECT_EQ(std::count(poked_.begin(), poked_.end(), "MailRead"), 0);
}

TEST_F(ScriptTest, ClippingListAndFolderReads) {
  SimService svc(svc_);
  ClipFolder f;
  f.name = "経済"_sj;
  f.days = 7;
  f.sources = {2};
  f.expressions = {"株価"_sj};
  ASSERT_TRUE(svc.WriteClipFolders("ABC01234", {f}));
  // The articles of a folder are kept in a file named after the folder, under the member's id.
  Write(svc_ + "clip/ABC01234/経済.txt"_sj, {"@1\tNEWS\t読売\t26/12/21\t株価上昇"_sj, "記事"_sj});
  answers_["ClipName0"] = "";
  answers_["ClipName1"] = "経済"_sj;
  answers_["ClipName2"] = "古い"_sj;  // left from an earlier session, no longer online
  answers_["ClipName3"] = "";
  answers_["ClipLogFile1"] = "U0CLIP1";
  commands_ = {"GetClipSet", "ClipRead", "Exit"};
  EXPECT_EQ(RunSession(), 0);
  // All four slots are asked, as an empty name does not end the scan. ClipLogFile is asked only
  // for slot 1, whose folder exists online. LogFileFolder is asked once and then serves ClipRead
  // too.
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "LogFileFolder", "GetClipSet", "Command", "ClipName0",
                        "ClipName1", "ClipLogFile1", "ClipRead " + "経済"_sj, "ClipName2", "ClipName3", "Command",
                        "ErrorCode 0"}));
  auto clip = Read(logs_ + "CLIP.LOG");
  ASSERT_GE(clip.size(), 4u);
  EXPECT_EQ(clip[2].substr(2, 10), "ホルダー名"_sj);
  EXPECT_EQ(clip[2].substr(16), "経済"_sj);
  EXPECT_NE(Read(logs_ + "U0CLIP1").at(0).find("株価上昇"_sj), std::string::npos);

  // A clipping folder set up by the reservation's raw lines.
  commands_ = {"#GO CLIP", "#2", "#1", "#国際"_sj, "#1", "#5", "#1", "#1 3 ", "#", "#外交,首脳"_sj, "#", "#1", "#1",
               "#1", "#E", "Exit"};
  EXPECT_EQ(RunSession(), 0);
  auto folders = SimService(svc_).ClipFolders("ABC01234");
  ASSERT_EQ(folders.size(), 2u);
  // The folder comes from the typed lines: the name 国際, then "5" for the days, "1 3 " for the
  // sources and one expression. The "#1" lines in between are menu choices and confirmations.
  EXPECT_EQ(folders[1].name, "国際"_sj);
  EXPECT_EQ(folders[1].days, 5);
  EXPECT_EQ(folders[1].sources, (std::vector<int>{1, 3}));
  EXPECT_EQ(folders[1].expressions, V{"外交,首脳"_sj});
  commands_ = {"#GO CLIP", "#2", "#3", "ClipRelease " + "経済"_sj, "Exit"};
  RunSession();
  folders = SimService(svc_).ClipFolders("ABC01234");
  // 経済 was written directly by the test and 国際 typed through the menus; releasing the first by
  // name leaves the second.
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].name, "国際"_sj);
}

TEST_F(ScriptTest, PatioAndHpNeedTheirPasswords) {
  // The first line is the password and the second the title; hp.txt below starts with its password
  // too.
  Write(svc_ + "patios/XYZ00001/patio.txt", {"ppw", "はなこの部屋"_sj});
  Write(svc_ + "patios/XYZ00001/rooms.txt", {"1\t広場"_sj});
  Write(svc_ + "patios/XYZ00001/mes1.txt", {"@1\tXYZ00001\tはなこ\t26/12/20\tようこそ"_sj, "どうぞ"_sj});
  Write(svc_ + "hp/XYZ00001/hp.txt", {"hpw"});
  Write(svc_ + "hp/XYZ00001/mes.txt", {"@1\tXYZ00001\tはなこ\t26/12/20\t日記"_sj, "今日は晴れ"_sj});
  answers_["PatioID"] = "XYZ00001";
  answers_["PatioPassword"] = "ppw";
  answers_["PatioHandle"] = "たろう"_sj;
  answers_["LogFile"] = "HANA";
  answers_["HPID"] = "XYZ00001";
  answers_["HPPassword"] = "hpw";
  answers_["HPLogFile"] = "HANA.LOG";
  answers_["HPFolder"] = logs_ + "HP/";
  commands_ = {"Patio", "HP", "HPWrite", "Upload", "Exit"};
  // "HPSubject" takes the first entry as the title, and the two "UploadString" words take the
  // rest.
  uploads_ = {"お返事"_sj, "いいですね"_sj, "/POST"};
  EXPECT_EQ(RunSession(), 0);
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "PatioID", "PatioPassword", "PatioHandle", "LogFileFolder",
                        "LogFile", "MESRead1", "Command", "HPID", "HPPassword", "HPLogFile", "HPFolder", "HPRead",
                        "Command", "HPID", "HPPassword", "HPSubject", "Command", "UploadString", "UploadString",
                        "Command", "ErrorCode 0"}));
  // Patio captures go into a PATIO folder below the log folder, with the same "_" and "_1" endings
  // as a forum.
  EXPECT_EQ(Read(logs_ + "PATIO/HANA_").at(0).substr(28), "広場"_sj);
  EXPECT_NE(Read(logs_ + "PATIO/HANA_1").at(0).find("ようこそ"_sj), std::string::npos);
  EXPECT_NE(Read(logs_ + "HP/HANA.LOG").at(0).find("日記"_sj), std::string::npos);
  auto hp = SimService(svc_).Messages(svc_ + "hp/XYZ00001/mes.txt");
  ASSERT_EQ(hp.size(), 2u);
  EXPECT_EQ(hp[1].title, "お返事"_sj);
  EXPECT_EQ(hp[1].body, V{"いいですね"_sj});

  // Wrong passwords: nothing captured, nothing written, the upload drained.
  answers_["PatioPassword"] = "bad";
  answers_["HPPassword"] = "bad";
  commands_ = {"Patio", "HPWrite", "Upload", "Exit"};
  uploads_ = {"x", "y", "/POST"};
  // A refused patio or HP password does not end the session: the script goes on to the next
  // command and finishes with 0.
  EXPECT_EQ(RunSession(), 0);
  EXPECT_EQ(std::count(poked_.begin(), poked_.end(), "MESRead1"), 0);
  EXPECT_EQ(SimService(svc_).Messages(svc_ + "hp/XYZ00001/mes.txt").size(), 2u);
  // The script still fetches up to "/POST". Lines left in the queue would be handed out as answers
  // to the next upload.
  EXPECT_TRUE(uploads_.empty());
}

TEST_F(ScriptTest, NoticesBillsAndProfiles) {
  Write(svc_ + "notices.txt", {"@1\tINFO\t事務局\t26/12/20\t年末のお知らせ"_sj, "休みます"_sj});
  Write(svc_ + "bills/ABC01234.txt", {"今月のご利用額  1,200円"_sj});
  Write(svc_ + "profiles/XYZ00001.txt", {"はなこです"_sj});
  answers_["NewsRead"] = "no";
  commands_ = {"お知らせ"_sj, "Bill", "PROF XYZ00001", "PROF NOBODY01", "Exit"};
  answers_["LogFile"] = "NEWS";
  // "LogFile" answers the current service's log: the test's peer cannot change it
  // between services, so bills go to NEWS too here; the layout is what counts.
  EXPECT_EQ(RunSession(), 0);
  // LogFileFolder is asked for the notices and not again for the bill, which only needs its own
  // LogFile. The two PROF commands ask nothing, hence three "Command" words in a row.
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "NewsRead", "LogFileFolder", "LogFile", "NewsReadComplete",
                        "Command", "LogFile", "Complete", "Command", "Command", "Command", "ErrorCode 0"}));
  auto news = Read(logs_ + "NEWS");
  EXPECT_NE(news.at(0).find("年末のお知らせ"_sj), std::string::npos);
  EXPECT_NE(std::find(news.begin(), news.end(), "今月のご利用額  1,200円"_sj), news.end());
  EXPECT_EQ(Read(logs_ + "PROFILE/XYZ00001"), V{"はなこです"_sj});
  // An unknown member still gets a capture file, holding the host's reply that there is no such
  // profile.
  EXPECT_EQ(Read(logs_ + "PROFILE/NOBODY01"), V{"－該当する利用者のプロフィールはありません－"_sj});
}

TEST_F(ScriptTest, HostEntryComesFromHideTermIni) {
  std::string win = root_ + "win/";
  Write(win + "HideTerm.INI", {"[HostList]", "Marvoli=1", "Other=1", "[marvoli]", "ScriptFile=marvoli.SCR",
                               "SimService=service", "[Other]", "ScriptFile=other.scr", "SimService=/x"});
  std::string error;
  // The lookup ignores case, and the name comes back as [HostList] spells it, not as it was asked
  // for.
  auto e = ReadHostEntry("MARVOLI", &error);
  ASSERT_TRUE(e) << error;
  EXPECT_EQ(e->name, "Marvoli");
  // A relative SimService is taken from the folder of the INI file and gets a closing slash.
  // Nothing creates win/service/ here, so the entry is accepted without its folder existing.
  EXPECT_EQ(e->serviceFolder, win + "service/");
  EXPECT_FALSE(ReadHostEntry("Other", &error));
  EXPECT_FALSE(ReadHostEntry("Missing", &error));
}

TEST_F(ScriptTest, SampleServiceWalksEveryKindOfEntry) {
  // The sample setup's service, walked the way its round list asks.
  std::filesystem::remove_all(svc_);
  // The session writes into its service folder, so it works on a copy. The fixture's own forum is
  // removed beforehand so that just the sample's data is tested.
  std::filesystem::copy(std::string(MARVOLI_SOURCE_DIR) + "/sample/service", svc_,
                        std::filesystem::copy_options::recursive);
  answers_["Password"] = "sample";
  // Details per step let one key change during a session: LogFile is NEWS for the notices and
  // U0BILL.LOG for the bill.
  steps_["メール"_sj] = {{"MailLogFile", "Mail"}, {"MailDelete", "no"}, {"BMailDown", "yes"}};
  steps_["お知らせ"_sj] = {{"NewsRead", "no"}, {"LogFile", "NEWS"}};
  steps_["FTEST"] = {{"ForumGoCommand", "FTEST"}, {"ForumHandle", "たろう"_sj},
                     {"ForumLogBase", logs_ + "FTEST/FTEST"}, {"ForumIn", "M1,2,3L1"}, {"LIB1AccessDate", ""}};
  // ForumHandle is not given here, so FPC is entered with the handle left from FTEST.
  steps_["FPC"] = {{"ForumGoCommand", "FPC"}, {"ForumLogBase", logs_ + "FPC/FPC"}, {"ForumIn", "M1L"}};
  steps_["Patio"] = {{"PatioID", "XYZ00001"}, {"PatioPassword", "ppw"}, {"PatioHandle", ""}, {"LogFile", "HANA"}};
  steps_["HP"] = {{"HPID", "XYZ00001"}, {"HPPassword", "hpw"}, {"HPLogFile", "HANA.LOG"},
                  {"HPFolder", logs_ + "HP/"}};
  steps_["ClipRead"] = {{"ClipName0", ""}, {"ClipName1", "経済"_sj}, {"ClipLogFile1", "U0CLIP1"}, {"ClipName2", ""},
                        {"ClipName3", ""}};
  steps_["Bill"] = {{"LogFile", "U0BILL.LOG"}};
  commands_ = {"メール"_sj, "お知らせ"_sj, "Forum|FTEST", "Forum|FPC", "Patio", "HP", "ClipRead", "Bill", "Exit"};
  EXPECT_EQ(RunSession(), 0);
  for (const char* w : {"MailRead", "NewsReadComplete", "MESRead1", "MESRead2", "LIBRead1", "HPRead", "Complete"})
    EXPECT_NE(std::find(poked_.begin(), poked_.end(), w), poked_.end()) << w;
  EXPECT_NE(std::find(poked_.begin(), poked_.end(), "ClipRead " + "経済"_sj), poked_.end());
  EXPECT_EQ(std::find(poked_.begin(), poked_.end(), "MESRead3"), poked_.end());  // an empty room
  for (const std::string f : {"Mail", "NEWS", "FTEST/FTEST_.$$$", "FTEST/FTEST_", "FTEST/FTEST#", "FTEST/FTEST_1",
                              "FTEST/FTEST_2", "FTEST/FTEST#1", "FPC/FPC_1", "PATIO/HANA_", "PATIO/HANA_1",
                              "HP/HANA.LOG", "U0CLIP1", "U0BILL.LOG"})
    EXPECT_TRUE(platform::FileExists(logs_ + f)) << f;
  // Every capture is CP932 with CR LF.
  auto bytes = platform::ReadFileBytes(logs_ + "FTEST/FTEST_1");
  ASSERT_TRUE(bytes);
  // Finds one CR LF in the raw bytes, which ReadLines would not show.
  EXPECT_NE(bytes->find("\r\n"), std::string::npos);
  EXPECT_NE(bytes->find("寒くなりましたね"_sj), std::string::npos);
}

TEST_F(ScriptTest, HidetermRunsTheHostEntrysSession) {
  std::string win = root_ + "win/";
  Write(win + "HideTerm.INI", {"[HostList]", "Marvoli=1", "[Marvoli]", "ScriptFile=Marvoli.scr",
                               "SimService=" + svc_});
  commands_ = {"Exit"};
  // The session runs in another program, so these two lines do by hand what RunSession does before
  // it starts the script.
  poked_.clear();
  server_->SetItemText("DdeServerItem1", {"ABC01234"});
  // Starts as a failure, so the check below cannot pass unless the command was really run.
  int status = -1;
  // std::system waits for hideterm to end, and hideterm waits for answers, so the call has to run
  // while the server is being served.
  testing_support::RunWhileServing(
      [&] { status = std::system((std::string(MARVOLI_BIN_DIR) + "/bin/hideterm Marvoli").c_str()); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Words(), (V{"Ver_1.17", "Password", "Command", "ErrorCode 0"}));
  // An entry that is not ours starts nothing.
  EXPECT_NE(std::system((std::string(MARVOLI_BIN_DIR) + "/bin/hideterm Other 2>/dev/null").c_str()), 0);
}

TEST_F(ScriptTest, ReservationJobsRunThroughTheHostsMenus) {
  std::string bin = root_ + "up/PIC.BIN";
  Write(bin, {"binary"});
  std::string prf = root_ + "up/ABC01234.prf";
  Write(prf, {"太郎です"_sj});
  std::string mfm = logs_ + "ABC01234.mfm";
  commands_ = {// binary mail to one member
               "#GO MAIL", "#UPLOAD TYPE:BIN", "#" + bin, "#写真"_sj, "#1", "#XYZ00001", "#1", "#", "#1",
               // MyForum list into its capture
               "#SET PAGE OFF", "LOG " + mfm, "#MYFORUM", "LOG",
               // profile upload
               "#GO PROFILE", "#2", "Upload", "#2", "#1",
               // unread pointer of room 1: read up to 2, then leave 1 unread
               "GoForum", "MES 1", "#RC 2", "RC 1", "Exit"};
  // Only the profile part uses "Upload"; the binary mail sends its file by path.
  uploads_ = {"太郎です"_sj, "/POST"};
  answers_["ForumGoCommand"] = "FTEST";
  EXPECT_EQ(RunSession(), 0);
  SimService svc(svc_);
  auto mail = svc.Messages(svc_ + "mail/XYZ00001.txt");
  ASSERT_EQ(mail.size(), 1u);
  EXPECT_EQ(mail[0].title, "写真"_sj);
  // The message carries one extra line; what follows its first four bytes is the name under which
  // the file is stored.
  ASSERT_EQ(mail[0].extra.size(), 1u);
  EXPECT_EQ(Read(svc_ + "mail/files/" + mail[0].extra[0].substr(4)), V{"binary"});
  auto list = Read(mfm);
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[1].substr(0, 3), "1  ");
  // The title is padded to 46 bytes: its 8 characters take 16, so 30 spaces follow and the forum
  // id starts at 3 + 46 = 49.
  EXPECT_EQ(list[1].substr(3, 46), "テストフォーラム"_sj + std::string(46 - 16, ' '));
  EXPECT_EQ(list[1].substr(49), "FTEST");
  EXPECT_EQ(list.back(), "表示終了"_sj);
  EXPECT_EQ(Read(svc_ + "profiles/ABC01234.txt"), V{"太郎です"_sj});
  EXPECT_EQ(svc.Pointer("ABC01234", "FORUM/FTEST/MES1"), 1);  // "RC 1": two messages, one left unread
  // The walk then captures only the message after the pointer.
  answers_["ForumLogBase"] = logs_ + "FTEST/FTEST";
  answers_["ForumIn"] = "M1L";
  commands_ = {"Forum", "Exit"};
  RunSession();
  auto room = Read(logs_ + "FTEST/FTEST_1");
  ASSERT_FALSE(room.empty());
  // The heading gives the message number and the total. Had "RC 1" not moved the pointer back from
  // 2, nothing would be left to capture.
  EXPECT_EQ(room[0].substr(0, 9), "0002/0002");
  EXPECT_EQ(std::count_if(room.begin(), room.end(), [](const std::string& l) { return l.rfind("000", 0) == 0; }), 1);
}

TEST(SimHost, NothingTypedBreaksIt) {
  testing_support::TempDir temp;
  const std::string dir = temp.Path() + "/";
  platform::WriteLines(dir + "members.txt", {"A\tp"});
  platform::ForceDirectories(dir + "forums/F/");
  platform::WriteLines(dir + "forums/F/rooms.txt", {"1\tx"});
  platform::WriteLines(dir + "forums/F/libs.txt", {"1\ty"});
  SimService svc(dir);
  std::vector<std::string> shown;
  SimHost host(svc, "A", [&](const std::string& l) { shown.push_back(l); });
  // Mixes valid commands with numbers that do not exist, commands given in the wrong place, folder
  // names with dots, a CP932 lead byte without its second byte and a line of 1000 characters.
  const std::vector<std::string> lines = {"", " ", "GO F", "MES 1", "MES 99", "LIB 1", "LIB x", "UPLOAD", "1", "",
                                          "DOWN", "999", "DOWN 1", "E", "COM", "/POST", "RE", "RE 1", "/E", "RC x",
                                          "GO MAIL", "UPLOAD", "/nonexistent", "GO CLIP", "2", "1", "", "3", "none",
                                          "GO PROFILE", "2", "/POST", "2", "1", "GO ../..", "GO .", "\x81", "MYFORUM",
                                          std::string(1000, 'x'), "TOP"};
  // Later rounds meet the messages, folders and settings the earlier ones may have stored.
  for (int round = 0; round < 3; ++round)
    for (const auto& l : lines) {
      host.Type(l);
      // The rule under test: whatever was typed, the host is left in a state that has a prompt.
      EXPECT_FALSE(host.Prompt().empty());
    }
}

TEST(TerminalScript, ALinkClosedByTheEndCodeStillEndsTheSession) {
  // The program quits after the end code and may close the link before the
  // poke is acknowledged.
  struct Link : ProgramLink {
    // Works like the DDE item: one text that Poke replaces and Request reads back. It starts with
    // the member's id, which the script reads before its first word.
    std::string item = "ABC01234";
    std::vector<std::string> poked;
    // The word is recorded before the link fails, so the end code can be checked although its poke
    // returns false.
    bool Poke(const std::string& w) override {
      poked.push_back(w);
      if (w == "Ver_1.17") item = "OK";
      else if (w == "Password") item = "pass";
      else if (w == "Command") item = "Exit";
      else if (w.rfind("ErrorCode", 0) == 0) return false;
      else item = w;
      return true;
    }
    std::optional<std::string> Request() override { return item; }
  } link;
  testing_support::TempDir temp;
  const std::string dir = temp.Path() + "/";
  platform::WriteLines(dir + "members.txt", {"ABC01234\tpass"});
  SimService svc(dir);
  TerminalScript script(link, svc);
  // The failed poke does not change the result: the session had already ended normally.
  EXPECT_EQ(script.Run(), 0);
  EXPECT_EQ(link.poked.back(), "ErrorCode 0");
}

TEST(Sample, EveryTextFileIsCp932WithCrLf) {
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(MARVOLI_SOURCE_DIR) + "/sample")) {
    // The .keep files are no part of the sample's text.
    if (!e.is_regular_file() || e.path().filename() == ".keep") continue;
    auto bytes = platform::ReadFileBytes(platform::FromSysPath(e.path().string()));
    ASSERT_TRUE(bytes) << e.path();
    ++files;
    // Looks at each LF for a CR before it; a CR that stands alone is not noticed.
    for (std::size_t i = 0; i < bytes->size(); ++i) {
      if ((*bytes)[i] == '\n') {
        ASSERT_TRUE(i > 0 && (*bytes)[i - 1] == '\r') << e.path() << " byte " << i;
      }
    }
    // Bytes that do not form CP932 characters would not survive the way to UTF-8 and back
    // unchanged.
    EXPECT_EQ(platform::Utf8ToCp932(platform::Cp932ToUtf8(*bytes)), *bytes) << e.path();
  }
  // Guards against a walk that finds little or nothing, which would pass the checks above without
  // testing them.
  EXPECT_GT(files, 20);
  // The settings carry the placeholders run.sh fills in.
  auto ini = platform::ReadFileBytes(std::string(MARVOLI_SOURCE_DIR) + "/sample/windows/Marvoli.INI");
  ASSERT_TRUE(ini);
  // The line end is part of the search, so the placeholder must be the last thing on its line.
  EXPECT_NE(ini->find("HideTerm=@HIDETERM@\r\n"), std::string::npos);
  EXPECT_NE(ini->find("LOGFileFolder=@SAMPLE@/logs/\r\n"), std::string::npos);
}
