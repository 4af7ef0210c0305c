#include "browse/pad_writers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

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

// Each block, appended after a line that ends with a line break and after one
// that does not, is accepted by the analyser with the command lines the
// session needs.
TEST_F(PadWriters, EveryBlockIsAcceptedByTheAnalyser) {
  const std::string upload = env_.Home() + "FILE.LZH";
  ASSERT_TRUE(platform::WriteFileAtomic(upload, "data"));
  const platform::ProfileFile ini = platform::OpenSettings();
  const Lines sign = {"--", "", "たろう"_sj};
  const std::string prompt = "  RTN_本文（300 行まで　終了は行頭で/E）"_sj;
  // Line 1 is the memo the file starts with, so blocks start on line 2.
  struct Case {
    const char* what;
    Lines block;
    Lines commands;
  } cases[] = {
      {"mail", browse::MakeMailPad(MailRequest{"XYZ00001", "", "", false, false}, sign),
       {"*MAIL", "  TO:XYZ00001", "  SUB:[題名を入れてください]"_sj, "  本文   5-  10"_sj, "  /POST", ""}},
      {"e-mail", browse::MakeMailPad(MailRequest{"a@example.jp", "Hi", "", true, false}, {}),
       {"*MAIL", "  TO:INET:a@example.jp", "  SUB:Hi", "  本文   5-   7"_sj, "  /POST", ""}},
      {"binary mail", browse::MakeMailPad(MailRequest{"XYZ00001", "", upload, false, true}, sign),
       {"#GO MAIL", "  #UPLOAD TYPE:BIN PROT:BPL", "  #" + upload, "  #[題名を入れてください]"_sj, "  #1",
        "  #XYZ00001", "  #1", "  #", "  #1", ""}},
      {"forum", browse::MakeWritePad(ini, WriteRequest{"テスト"_sj, " 3:雑談"_sj, "", "題"_sj}, sign),
       {"*GO FTEST", "  *MES 3", "  *SAY", prompt, "  SUB:題"_sj, "  本文   6-  11"_sj, "  /POST", ""}},
      {"comment", browse::MakeWritePad(ini, WriteRequest{"テスト"_sj, "12", "345", ""}, {}),
       {"*GO FTEST", "  *MES 12", "  *RE 345", prompt, "  SUB:", "  本文   6-   8"_sj, "  /POST", ""}},
      {"patio", browse::MakeWritePad(ini, WriteRequest{"パティオ"_sj, "1", "", "x"}, {}),
       {"*PATIO XYZ00001", "  *MES 1", "  *SAY", prompt, "  SUB:x", "  本文   6-   8"_sj, "  /POST", ""}},
      {"hp", browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, ""}, sign),
       {"*HP XYZ00002", "  *WRITE", "  題名:［この行にハンドルと題名を入れてください］"_sj, "  本文   5-  10"_sj,
        "  /POST", ""}},
      {"feedback", browse::FeedbackMailPad(),
       {"*MAIL", std::string("  TO:") + browse::AuthorMemberID, "  SUB:[題名を入力してください]"_sj,
        "  本文   5-   7"_sj, "  /POST", ""}},
      {"fwincom", browse::FwincomWritePad(),
       {"*GO FWINCOM", "  *MES 10", "  *SAY", prompt, "  SUB:[題名を入力してください]"_sj, "  本文   6-   8"_sj,
        "  /POST", ""}},
  };
  for (const Case& c : cases) {
    for (const char* memo : {"memo\r\n", "memo"}) {
      ASSERT_TRUE(platform::WriteFileAtomic(Pad(), memo));
      ASSERT_EQ(engine::AppendPadBlock(c.block), engine::PadAppend::Written);
      const engine::PadAnalysis a = engine::AnalyzePADFile("Marvoli", Pad());
      for (const std::string& l : a.displayLines) EXPECT_NE(l.rfind("ERROR", 0), 0u) << c.what << ": " << l;
      EXPECT_EQ(a.commandLines, c.commands) << c.what << " after \"" << memo << "\"";
      // The block follows the memo on lines of its own.
      EXPECT_EQ(*platform::ReadLines(Pad()), [&] {
        Lines all{"memo"};
        all.insert(all.end(), c.block.begin(), c.block.end());
        return all;
      }()) << c.what;
    }
  }
}

TEST_F(PadWriters, MailBlocks) {
  const Lines sign = {"a", "", "b"};
  EXPECT_EQ(browse::MakeMailPad(MailRequest{"ABC01234", "件名"_sj, "", false, false}, sign),
            (Lines{"*Mail", "TO:ABC01234", "SUB:件名"_sj, "", browse::BodyPlaceholder(), "", "a", "", "b", "/POST"}));
  // E-Mail: the address as typed after "TO:INET:"; an empty subject gets the placeholder.
  EXPECT_EQ(browse::MakeMailPad(MailRequest{" x@y ", "", "", true, false}, {}),
            (Lines{"*Mail", "TO:INET: x@y ", "SUB:[題名を入れてください]"_sj, "", browse::BodyPlaceholder(), "",
                   "/POST"}));
  // Binary mail: no signature, no "/POST", an empty last line; the
  // recipients as the address book joins them.
  EXPECT_EQ(browse::MakeMailPad(MailRequest{"AAA00001,BBB00002", "", "/up/F.LZH", false, true}, sign),
            (Lines{"*BMail", "*UPLOAD TYPE:BIN PROT:BPL", "/up/F.LZH", "[題名を入れてください]"_sj,
                   "AAA00001,BBB00002", ""}));
  EXPECT_EQ(browse::MakeMailPad(MailRequest{"AAA00001", "S", "f", false, true}, {})[3], "S");
  EXPECT_EQ(browse::BodyPlaceholder().size(), 50u);
}

TEST_F(PadWriters, WriteAndHPBlocks) {
  platform::ProfileFile ini = platform::OpenSettings();
  ini.WriteString("パティオ"_sj, "Id", "");
  ini.WriteString("ＨＰ"_sj, "Kind", "Patio");  // only for the lower-case kind below
  ini.WriteString("メール"_sj, "Kind", "forum");
  auto first = [&](const WriteRequest& r) { return browse::MakeWritePad(ini, r, {}); };
  // A PATIO without Id keeps the blank; a kind that is neither (case counts) writes no first line.
  EXPECT_EQ(first({"パティオ"_sj, "5", "", ""})[0], "*PATIO ");
  EXPECT_EQ(first({"メール"_sj, "5", "", ""})[0], "*MES 5");
  EXPECT_EQ(first({"どこにもない"_sj, "20", "", ""})[0], "*MES 20");
  // The room's first two bytes: a one-digit room item gives two blanks after "*MES".
  const Lines w = first({"テスト"_sj, " 3:雑談"_sj, "x1", ""});
  EXPECT_EQ(w, (Lines{"*GO FTEST", "*MES  3", "*RE x1", "SUB:", "", browse::BodyPlaceholder(), "", "/POST"}));
  EXPECT_EQ(first({"テスト"_sj, "0", "", "s"})[1], "*MES 0");

  const Lines sign = {"--"};
  EXPECT_EQ(browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, "名前 題"_sj}, sign),
            (Lines{"*HP XYZ00002", "*WRITE", "名前 題"_sj, "", browse::BodyPlaceholder(), "", "--", "/POST"}));
  EXPECT_EQ(browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, ""}, {})[2], browse::HPTitlePlaceholder());
}

TEST_F(PadWriters, FixedBlocks) {
  EXPECT_EQ(browse::FeedbackMailPad(), (Lines{"*Mail", std::string("TO:") + browse::AuthorMemberID,
                                              "SUB:[題名を入力してください]"_sj, "", browse::BodyPlaceholder(), "",
                                              "/POST"}));
  EXPECT_TRUE(engine::IsMemberId(browse::AuthorMemberID));
  EXPECT_EQ(browse::FwincomWritePad(), (Lines{"*GO FWINCOM", "*MES 10", "*SAY", "SUB:[題名を入力してください]"_sj, "",
                                              browse::BodyPlaceholder(), "", "/POST"}));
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
  const Lines b = browse::MakeHPPad(ini, HPRequest{"ＨＰ"_sj, "t"}, browse::LoadSignatureLines(1));
  EXPECT_EQ(Lines(b.begin() + 5, b.end()), (Lines{"", "one", "", "three", "/POST"}));
}

TEST_F(PadWriters, DialogNumbers) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {{"0", 0},          {"20", 20},   {" 3", 3},     {"  7", 7},          {"-1", -1},
               {"+4", 4},         {"", {}},     {" ", {}},     {"3:", {}},          {"3 ", {}},
               {"x", {}},         {"1x", {}},   {"-", {}},     {"2147483647", 2147483647},
               {"2147483648", {}}, {"-2147483648", -2147483647 - 1}, {"99999999999", {}}};
  for (const Case& c : cases) EXPECT_EQ(browse::DialogNumber(c.text), c.value) << '"' << c.text << '"';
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
  ini.WriteString("Marvoli", "Editor", editor);

  EXPECT_TRUE(browse::WritePadRequest({"*Mail", "/POST"}));
  std::string seen;
  for (int i = 0; i < 300 && seen.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = platform::ReadFileBytes(out).value_or("");
  }
  EXPECT_EQ(seen, "1|" + Pad());
  EXPECT_EQ(platform::ReadFileBytes(Pad()), "*Mail\r\n/POST\r\n");
  EXPECT_TRUE(messages_.calls.empty());

  // While a session runs that takes the PAD file, the file is left alone.
  engine::Session().PadOption = true;
  engine::LockSessionControls();
  EXPECT_FALSE(browse::WritePadRequest({"*X"}));
  engine::UnlockSessionControls();
  engine::Session().PadOption = false;
  EXPECT_EQ(messages_.Texts("box"), Lines{"巡回中はPADファイルに書き込めません"_sj});
  // A file that cannot be made: the warning, and no editor.
  messages_.Clear();
  platform::DeleteFile(out);
  ini.WriteString("Marvoli", "UploadFileFolder", env_.Home() + "missing/");
  EXPECT_FALSE(browse::WritePadRequest({"*X"}));
  EXPECT_EQ(messages_.Texts("box"), Lines{"PADファイルが作成できません"_sj});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(platform::FileExists(out));
  EXPECT_EQ(platform::ReadFileBytes(Pad()), "*Mail\r\n/POST\r\n");
}

}  // namespace
