#include "browse/pad_writers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "browse/address_book.h"
#include "engine/pad_analyser.h"
#include "engine/pad_file.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

using Lines = std::vector<std::string>;
using browse::HPRequest;
using browse::MailRequest;
using browse::WriteRequest;

class PadWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "UploadFileFolder", env_.Home());
    ini.WriteString("Marvoli", "LogFileFolder", env_.Home() + "logs/");
    ini.WriteString("Marvoli", "PADFile", "PAD.TXT");
    Service(ini, 0, "テスト"_sj, "Forum", "FTEST");
    Service(ini, 1, "FWINCOM", "Forum", "FWINCOM");
    Service(ini, 2, "パティオ"_sj, "Patio", "XYZ00001");
    Service(ini, 3, "ＨＰ"_sj, "HP", "XYZ00002");
    Service(ini, 4, "メール"_sj, "General", "");
    ini.WriteString("パティオ"_sj, "LogFile", "HANA");
    ini.WriteInteger("NIFObject", "Count", 5);
  }
  static void Service(platform::ProfileFile& ini, int i, const std::string& name, const char* kind, const char* id) {
    ini.WriteString("NIFObject", platform::IntToStr(i), name);
    ini.WriteString(name, "Kind", kind);
    if (*id) ini.WriteString(name, "Id", id);
    ini.WriteString(name, "LogBase", "B" + platform::IntToStr(i));
  }
  std::string Pad() const { return env_.Home() + "PAD.TXT"; }
  testing_support::TempEnv env_;
  platform::ScopedMessageRecorder messages_;
};

// Every block each writer makes from a table of inputs is either refused
// with its reason or, appended after a line that ends with a line break and
// after one that does not, read by the analyser without an error line.
TEST_F(PadWriters, EveryBlockIsAcceptedByTheAnalyserOrRefused) {
  const std::string upload = env_.Home() + "FILE.LZH";
  ASSERT_TRUE(platform::WriteFileAtomic(upload, "data"));
  platform::ProfileFile ini = platform::OpenSettings();
  Service(ini, 5, "自分のパティオ"_sj, "Patio", "");
  Service(ini, 6, "壊れたＨＰ"_sj, "HP", "xyz00003");
  ini.WriteInteger("NIFObject", "Count", 7);
  const Lines sign = {"--", "", "たろう"_sj, "*not a command", "#RC 1", "/POST "};
  const std::string prompt = "  RTN_本文（300 行まで　終了は行頭で/E）"_sj;
  const std::string s76(76, 's'), s77(77, 's');
  const std::string room = "発言先会議室番号は、1から20までの数でなければなりません"_sj;
  struct Case {
    const char* what;
    browse::PadBlock block;
    Lines commands;       // checked when not empty
    std::string refusal = {};  // "" for a block that is written
  } cases[] = {
      {"mail", browse::MakeMailPad(MailRequest{"XYZ00001", "", "", false, false}, {"--", "", "たろう"_sj}),
       {"*MAIL", "  TO:XYZ00001", "  SUB:[題名を入れてください]"_sj, "  本文   5-  10"_sj, "  /POST", ""}},
      {"e-mail", browse::MakeMailPad(MailRequest{"a@example.jp", "Hi", "", true, false}, {}),
       {"*MAIL", "  TO:INET:a@example.jp", "  SUB:Hi", "  本文   5-   7"_sj, "  /POST", ""}},
      {"mail, signature of body-like lines", browse::MakeMailPad(MailRequest{"XYZ00001", s76, "", false, false}, sign),
       {}},
      {"mail, subject of 77 bytes", browse::MakeMailPad(MailRequest{"XYZ00001", s77, "", false, false}, {}), {},
       "「題名」は半角76文字以下にしてください"_sj},
      {"mail, signature that ends the body", browse::MakeMailPad(MailRequest{"XYZ00001", "", "", false, false},
                                                                   {"--", "/e", "x"}),
       {}, "署名の2行目は本文に書けません"_sj},
      {"mail, signature that breaks the body",
       browse::MakeMailPad(MailRequest{"XYZ00001", "", "", false, false}, {"*GO FTEST"}), {},
       "署名の1行目は本文に書けません"_sj},
      {"mail, signature line of 81 bytes",
       browse::MakeMailPad(MailRequest{"XYZ00001", "", "", false, false}, {"a", std::string(81, 'x')}), {},
       "署名の2行目は半角80文字以下にしてください"_sj},
      {"binary mail", browse::MakeMailPad(MailRequest{"XYZ00001,ABC00002", "", upload, false, true}, sign),
       {"#GO MAIL", "  #UPLOAD TYPE:BIN PROT:BPL", "  #" + upload, "  #[題名を入れてください]"_sj, "  #1",
        "  #XYZ00001,ABC00002", "  #1", "  #", "  #1", ""}},
      {"binary mail, no upload file", browse::MakeMailPad(MailRequest{"XYZ00001", "", "", false, true}, {}), {},
       "アップロードファイルがありません"_sj},
      {"binary mail, missing upload file",
       browse::MakeMailPad(MailRequest{"XYZ00001", "", upload + "x", false, true}, {}), {},
       "アップロードファイルがありません"_sj},
      {"binary mail, lower-case recipient",
       browse::MakeMailPad(MailRequest{"XYZ00001,abc00002", "", upload, false, true}, {}), {},
       "送り先IDが不適切です"_sj},
      {"binary mail, recipient with more", browse::MakeMailPad(MailRequest{"XYZ000011", "", upload, false, true}, {}),
       {}, "送り先IDが不適切です"_sj},
      {"forum", browse::MakeWritePad(ini, WriteRequest{"テスト"_sj, " 3:雑談"_sj, "", "題"_sj}, {"--"}),
       {"*GO FTEST", "  *MES 3", "  *SAY", prompt, "  SUB:題"_sj, "  本文   6-   9"_sj, "  /POST", ""}},
      {"comment", browse::MakeWritePad(ini, WriteRequest{"テスト"_sj, "12", "345 ", ""}, {}),
       {"*GO FTEST", "  *MES 12", "  *RE 345", prompt, "  SUB:", "  本文   6-   8"_sj, "  /POST", ""}},
      {"patio", browse::MakeWritePad(ini, WriteRequest{"パティオ"_sj, "1", "", s76}, sign), {}},
      {"own patio", browse::MakeWritePad(ini, WriteRequest{"自分のパティオ"_sj, "2", "", "x"}, {}),
       {"*PATIO ", "  *MES 2", "  *SAY", prompt, "  SUB:x", "  本文   6-   8"_sj, "  /POST", ""}},
      {"room 0", browse::MakeWritePad(ini, WriteRequest{"テスト"_sj, "0", "", ""}, {}), {},
       "会議室番号が範囲内にありません"_sj},
      {"room +1", browse::MakeWritePad(ini, WriteRequest{"テスト"_sj, "+1", "", ""}, {}), {},
       "会議室番号が範囲内にありません"_sj},
      {"comment -5", browse::MakeWritePad(ini, WriteRequest{"テスト"_sj, "1", "-5", ""}, {}), {},
       "コメント先番号が範囲内にありません"_sj},
      {"a General service", browse::MakeWritePad(ini, WriteRequest{"メール"_sj, "1", "", ""}, {}), {},
       "このフォーラムは登録されていません"_sj},
      {"write subject of 77 bytes", browse::MakeWritePad(ini, WriteRequest{"テスト"_sj, "1", "", s77}, {}), {},
       "「題名」は半角76文字以下にしてください"_sj},
      {"hp", browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, ""}, sign), {}},
      {"hp, placeholder title", browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, ""}, {"--"}),
       {"*HP XYZ00002", "  *WRITE", "  題名:［この行にハンドルと題名を入れてください］"_sj, "  本文   5-   8"_sj,
        "  /POST", ""}},
      {"hp whose Id is no member ID", browse::MakeHPPad(ini, HPRequest{"壊れたＨＰ"_sj, "t"}, {}), {},
       "\"*HP\"の後ろのIDがないか不適切です"_sj},
      {"hp title of 81 bytes", browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, std::string(81, 't')}, {}), {},
       "「題名」は半角80文字以下にしてください"_sj},
      {"feedback", browse::FeedbackMailPad(),
       {"*MAIL", std::string("  TO:") + browse::AuthorMemberID, "  SUB:[題名を入力してください]"_sj,
        "  本文   5-   7"_sj, "  /POST", ""}},
      {"fwincom", browse::FwincomWritePad(),
       {"*GO FWINCOM", "  *MES 10", "  *SAY", prompt, "  SUB:[題名を入力してください]"_sj, "  本文   6-   8"_sj,
        "  /POST", ""}},
      {"address book mail", browse::MailRequestLines("a@example.jp"), {}},
      {"address book mail, long address", browse::MailRequestLines(std::string(70, 'a') + "@b.jp"), {},
       "「宛先」は半角72文字以下にしてください"_sj},
      {"profile fetch", browse::ProfileFetchLines({"XYZ00001", "a@b.jp", "ABC00002"}),
       {"*PROF XYZ00001", "*PROF ABC00002", ""}},
      {"profile fetch, lower-case ID", browse::ProfileFetchLines({"XYZ00001", "xyz00001"}), {},
       "xyz00001 はプロフを取得できるIDではありません"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.block.refusal, c.refusal);
    if (c.block.Refused()) {
      EXPECT_TRUE(c.block.lines.empty());
      continue;
    }
    for (const char* memo : {"memo\r\n", "memo"}) {
      ASSERT_TRUE(platform::WriteFileAtomic(Pad(), memo));
      ASSERT_EQ(engine::AppendPadBlock(c.block.lines), engine::PadAppend::Written);
      const engine::PadAnalysis a = engine::AnalyzePADFile("Marvoli", Pad());
      for (const std::string& l : a.displayLines) EXPECT_NE(l.rfind("ERROR", 0), 0u) << l;
      if (!c.commands.empty()) {
        EXPECT_EQ(a.commandLines, c.commands) << "after \"" << memo << "\"";
      }
      // The block follows the memo on lines of its own.
      Lines all{"memo"};
      all.insert(all.end(), c.block.lines.begin(), c.block.lines.end());
      EXPECT_EQ(*platform::ReadLines(Pad()), all);
    }
  }
}

TEST_F(PadWriters, MailBlocks) {
  const Lines sign = {"a", "", "b"};
  EXPECT_EQ(browse::MakeMailPad(MailRequest{"ABC01234", "件名"_sj, "", false, false}, sign).lines,
            (Lines{"*Mail", "TO:ABC01234", "SUB:件名"_sj, "", browse::BodyPlaceholder(), "", "a", "", "b", "/POST"}));
  // E-Mail: the address as typed after "TO:INET:"; an empty subject gets the placeholder.
  EXPECT_EQ(browse::MakeMailPad(MailRequest{" x@y ", "", "", true, false}, {}).lines,
            (Lines{"*Mail", "TO:INET: x@y ", "SUB:[題名を入れてください]"_sj, "", browse::BodyPlaceholder(), "",
                   "/POST"}));
  // Binary mail: no signature, no "/POST", an empty last line; the
  // recipients as the address book joins them.
  const std::string upload = env_.Home() + "F.LZH";
  ASSERT_TRUE(platform::WriteFileAtomic(upload, "x"));
  EXPECT_EQ(browse::MakeMailPad(MailRequest{"AAA00001,BBB00002", "", upload, false, true}, sign).lines,
            (Lines{"*BMail", "*UPLOAD TYPE:BIN PROT:BPL", upload, "[題名を入れてください]"_sj, "AAA00001,BBB00002", ""}));
  EXPECT_EQ(browse::MakeMailPad(MailRequest{"AAA00001", "S", upload, false, true}, {}).lines.at(3), "S");
  EXPECT_EQ(browse::BodyPlaceholder().size(), 50u);
}

TEST_F(PadWriters, WriteAndHPBlocks) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("パティオ"_sj, "Id", "");
  auto first = [&](const WriteRequest& r) { return browse::MakeWritePad(ini, r, {}).lines; };
  // A PATIO without Id keeps the blank.
  EXPECT_EQ(first({"パティオ"_sj, "5", "", ""}).at(0), "*PATIO ");
  // The room's first two bytes: a one-digit room item gives two blanks after "*MES".
  const Lines w = first({"テスト"_sj, " 3:雑談"_sj, "12", ""});
  EXPECT_EQ(w, (Lines{"*GO FTEST", "*MES  3", "*RE 12", "SUB:", "", browse::BodyPlaceholder(), "", "/POST"}));
  // A kind that is neither (letter case counts) or no service: nothing the session would read.
  ini.WriteString("メール"_sj, "Kind", "forum");
  EXPECT_EQ(browse::MakeWritePad(ini, {"メール"_sj, "5", "", ""}, {}).refusal, "このフォーラムは登録されていません"_sj);
  EXPECT_EQ(browse::MakeWritePad(ini, {"どこにもない"_sj, "20", "", ""}, {}).refusal,
            "このフォーラムは登録されていません"_sj);

  const Lines sign = {"--"};
  EXPECT_EQ(browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, "名前 題"_sj}, sign).lines,
            (Lines{"*HP XYZ00002", "*WRITE", "名前 題"_sj, "", browse::BodyPlaceholder(), "", "--", "/POST"}));
  EXPECT_EQ(browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, ""}, {}).lines.at(2), browse::HPTitlePlaceholder());
}

TEST_F(PadWriters, FixedBlocks) {
  EXPECT_EQ(browse::FeedbackMailPad().lines, (Lines{"*Mail", std::string("TO:") + browse::AuthorMemberID,
                                                    "SUB:[題名を入力してください]"_sj, "", browse::BodyPlaceholder(),
                                                    "", "/POST"}));
  EXPECT_TRUE(engine::IsMemberId(browse::AuthorMemberID));
  EXPECT_EQ(browse::FwincomWritePad().lines, (Lines{"*GO FWINCOM", "*MES 10", "*SAY", "SUB:[題名を入力してください]"_sj,
                                                    "", browse::BodyPlaceholder(), "", "/POST"}));
  // Without the forum registered the session would not start: refused.
  platform::OpenSettings().WriteString("FWINCOM", "Id", "FWINCOMX");
  EXPECT_EQ(browse::FwincomWritePad().refusal, "このフォーラムは登録されていません"_sj);
  EXPECT_TRUE(browse::FwincomWritePad().lines.empty());
}

// The PAD maker's OK checks, without a screen: in their order, then the block's own.
TEST_F(PadWriters, ThePadMakersChecks) {
  using Kind = platform::MsgKind;
  auto texts = [](const browse::PadMakeResult& r) {
    Lines t;
    for (const auto& m : r.messages) t.push_back(m.text);
    return t;
  };
  browse::PadMakeInput mail;
  EXPECT_EQ(texts(browse::AcceptPadMake(mail, {})), Lines{"宛先を入力してください"_sj});
  EXPECT_EQ(browse::AcceptPadMake(mail, {}).messages.at(0).kind, Kind::Confirmation);
  mail.mail = {"ABC01234", "", "", true, true};
  EXPECT_EQ(texts(browse::AcceptPadMake(mail, {})), Lines{"E-Mailではバイナリメールは送れません"_sj});
  mail.mail.email = false;  // now the binary mail's own check
  EXPECT_EQ(texts(browse::AcceptPadMake(mail, {})), Lines{"アップロードファイルがありません"_sj});
  EXPECT_EQ(browse::AcceptPadMake(mail, {}).messages.at(0).kind, Kind::Warning);

  struct Case {
    bool listed;
    const char* room;
    const char* comment;
    Lines messages;
  } writes[] = {
      {false, "25", "x",
       {"このフォーラムは登録されていません"_sj, "発言先会議室番号は、1から20までの数でなければなりません"_sj,
        "コメント先は数字でなければなりません"_sj}},
      {true, "0", "", {"発言先会議室番号は、1から20までの数でなければなりません"_sj}},
      {true, "+1", "", {"発言先会議室番号は、1から20までの数でなければなりません"_sj}},
      {true, "3:", "", {"発言先会議室番号は、1から20までの数でなければなりません"_sj}},
      {true, "", "", {"発言先会議室番号は、1から20までの数でなければなりません"_sj}},
      {true, " 7:x", "+12", {"コメント先は数字でなければなりません"_sj}},
      {true, "20", "-5", {"コメント先は数字でなければなりません"_sj}},
      {true, "1 ", " 12 ", {}},
      {true, " 3", "", {}},
  };
  for (const Case& c : writes) {
    browse::PadMakeInput in;
    in.page = 1;
    in.listed = c.listed;
    in.write = {"テスト"_sj, c.room, c.comment, ""};
    const browse::PadMakeResult r = browse::AcceptPadMake(in, {});
    EXPECT_EQ(texts(r), c.messages) << c.room << "|" << c.comment;
    EXPECT_EQ(r.lines.empty(), !c.messages.empty()) << c.room;
  }
  browse::PadMakeInput hp;
  hp.page = 2;
  hp.hp = {"ＨＰ"_sj, ""};
  EXPECT_EQ(texts(browse::AcceptPadMake(hp, {})), Lines{"このHPは登録されていません"_sj});
  hp.listed = true;
  EXPECT_EQ(browse::AcceptPadMake(hp, {"/."}).messages.at(0).text, "署名の1行目は本文に書けません"_sj);
  EXPECT_EQ(browse::AcceptPadMake(hp, {"--"}).lines.back(), "/POST");
}

TEST_F(PadWriters, SignatureOfThePageFoundIgnoringCase) {
  platform::ProfileFile ini = platform::OpenSettings();
  ASSERT_TRUE(platform::WriteFileAtomic(env_.Home() + "sign2.txt", "one\r\n\r\nthree\r\n"));
  ASSERT_TRUE(platform::WriteFileAtomic(env_.Home() + "SIGN0.TXT", "never\r\n"));
  EXPECT_EQ(browse::LoadSignatureLines(1), Lines{"never"});  // no choice stored: the digit 0
  ini.WriteInteger("PadMake", "Page1Sign", 2);
  ini.WriteInteger("PadMake", "Page2Sign", 3);
  EXPECT_EQ(browse::LoadSignatureLines(1), (Lines{"one", "", "three"}));
  EXPECT_EQ(browse::LoadSignatureLines(2), Lines{});  // no SIGN3.TXT
  // In the block the three lines stand between the second "" and "/POST".
  const Lines b = browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, "t"}, browse::LoadSignatureLines(1)).lines;
  EXPECT_EQ(Lines(b.begin() + 5, b.end()), (Lines{"", "one", "", "three", "/POST"}));
}

TEST_F(PadWriters, RoomItemsFromTheRoomMenu) {
  platform::ProfileFile ini = platform::OpenSettings();
  const std::string menu = env_.Home() + "logs/B0/B0_";
  platform::ForceDirectories(env_.Home() + "logs/B0/");
  auto line = [](const char* no, const std::string& name) {
    return std::string(no) + "     123" + std::string(18, ' ') + name;
  };
  // Rooms 1, 3 and 5: the skipped rooms 2 and 4 are bare numbers; nothing after room 5.
  ASSERT_TRUE(platform::WriteLines(menu, {line(" 1", "雑談"_sj), line(" 3", "質問"_sj), line(" 5", "5番"_sj)}));
  EXPECT_EQ(browse::RoomItemsOf(ini, "テスト"_sj),
            (Lines{" 1:雑談"_sj, " 2", " 3:質問"_sj, " 4", " 5:5番"_sj}));
  // A line that is no room is skipped; an empty line ends the menu.
  ASSERT_TRUE(platform::WriteLines(menu, {"xx", line("12", "十二"_sj), "", line("13", "z")}));
  const auto twelve = browse::RoomItemsOf(ini, "テスト"_sj);
  ASSERT_TRUE(twelve);
  ASSERT_EQ(twelve->size(), 12u);
  EXPECT_EQ(twelve->front(), " 1");
  EXPECT_EQ(twelve->back(), "12:十二"_sj);
  // A line out of order gives bare numbers up to 20 and later lines go on from where they were.
  ASSERT_TRUE(platform::WriteLines(menu, {line(" 2", "b"), line(" 1", "a"), line(" 3", "c")}));
  const auto odd = browse::RoomItemsOf(ini, "テスト"_sj);
  ASSERT_TRUE(odd);
  ASSERT_EQ(odd->size(), 2u + 18u + 1u);  // 1-2, 3-20 bare, 3 again
  EXPECT_EQ((*odd)[1], " 2:b");
  EXPECT_EQ((*odd)[19], "20");
  EXPECT_EQ(odd->back(), " 3:c");
  // A line shorter than the name's column gives an empty name.
  ASSERT_TRUE(platform::WriteLines(menu, {" 1"}));
  EXPECT_EQ(browse::RoomItemsOf(ini, "テスト"_sj), Lines{" 1:"});

  // The PATIO's menu lives under PATIO/ with its LogFile.
  platform::ForceDirectories(env_.Home() + "logs/PATIO/");
  ASSERT_TRUE(platform::WriteLines(env_.Home() + "logs/PATIO/HANA_", {line(" 2", "p")}));
  EXPECT_EQ(browse::RoomItemsOf(ini, "パティオ"_sj), (Lines{" 1", " 2:p"}));
  // No menu, another kind or no service: the list is left alone.
  EXPECT_FALSE(browse::RoomItemsOf(ini, "FWINCOM"));
  EXPECT_FALSE(browse::RoomItemsOf(ini, "ＨＰ"_sj));
  EXPECT_FALSE(browse::RoomItemsOf(ini, "メール"_sj));
  EXPECT_FALSE(browse::RoomItemsOf(ini, "nothing"));
}

TEST_F(PadWriters, WritingOpensTheEditorOrSaysWhy) {
  const std::string editor = env_.Root() + "/editor.sh";
  const std::string out = env_.Root() + "/opened";
  {
    std::ofstream s(editor);
    s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
  }
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  platform::ProfileFile ini = platform::OpenSettings();
  const browse::PadBlock block{{"*Mail", "/POST"}, ""};

  // No editor: the placeholders could never be replaced, so nothing is written.
  EXPECT_FALSE(browse::WritePadRequest(block));
  EXPECT_EQ(messages_.Texts("box"), Lines{"エディタが設定されていません"_sj});
  EXPECT_FALSE(platform::FileExists(Pad()));
  messages_.Clear();

  ini.WriteString("Marvoli", "Editor", editor);
  EXPECT_TRUE(browse::WritePadRequest(block));
  std::string seen;
  for (int i = 0; i < 300 && seen.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = platform::ReadFileBytes(out).value_or("");
  }
  EXPECT_EQ(seen, "1|" + Pad());
  EXPECT_EQ(platform::ReadFileBytes(Pad()), "*Mail\r\n/POST\r\n");
  EXPECT_TRUE(messages_.calls.empty());

  // A refused block: its reason, nothing written, no editor.
  platform::DeleteFile(out);
  EXPECT_FALSE(browse::WritePadRequest(browse::PadBlock{{}, "理由"_sj}));
  EXPECT_EQ(messages_.Texts("box"), Lines{"理由"_sj});
  // While a session runs that takes the PAD file, the file is left alone.
  messages_.Clear();
  engine::Session().PadOption = true;
  engine::LockSessionControls();
  EXPECT_FALSE(browse::WritePadRequest(block));
  engine::UnlockSessionControls();
  engine::Session().PadOption = false;
  EXPECT_EQ(messages_.Texts("box"), Lines{"巡回中はPADファイルに書き込めません"_sj});
  // A file that cannot be made: the warning, and no editor.
  messages_.Clear();
  ini.WriteString("Marvoli", "UploadFileFolder", env_.Home() + "missing/");
  EXPECT_FALSE(browse::WritePadRequest(block));
  EXPECT_EQ(messages_.Texts("box"), Lines{"PADファイルが作成できません"_sj});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(platform::FileExists(out));
  EXPECT_EQ(platform::ReadFileBytes(Pad()), "*Mail\r\n/POST\r\n");
}

}  // namespace
