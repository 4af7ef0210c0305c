// The top level, forum and PATIO blocks, rooms, titles and bodies.
#include <string>

#include "pad_fixture.h"

namespace {

const std::string& Rtn() { return "  RTN_本文（300 行まで　終了は行頭で/E）"_sj; }

class PadTopLevel : public PadFixture {};

TEST_F(PadTopLevel, ForumSayBlockGivesBothLists) {
  auto r = Analyse({"*GO FTEST", "*MES 3", "*SAY", "SUB:Hello", "line", "/E"});
  ExpectPad(r,
             WithEnd({"*GO FTEST", "  *MES 3", "  *SAY", Rtn(), "  SUB:Hello", "  本文   5-   5"_sj, "  /POST"}),
             (Lines{"*GO FTEST", "  *MES 3", "  *SAY", "  SUB:Hello", "  本文   5-   5"_sj, "  /POST"}));
}

TEST_F(PadTopLevel, GoWordIsPassedOnAsWritten) {
  struct Row { const char* line; const char* out; };
  const Row rows[] = {{"*GO FTEST", "*GO FTEST"}, {"*FTEST", "*GO FTEST"}, {"*ftest", "*GO ftest"},
                      {"*go FTEST   ", "*GO FTEST"}};
  for (const Row& row : rows) {
    auto r = Analyse({row.line});
    ExpectPad(r, WithEnd({row.out}), (Lines{row.out}), row.line);
  }
}

TEST_F(PadTopLevel, EmptyOrMissingFileGivesEmptyLists) {
  auto r = Analyse({});
  EXPECT_TRUE(r.commandLines.empty());
  EXPECT_TRUE(r.displayLines.empty());
  r = engine::AnalyzePADFile("Marvoli", dir_ + "NOPAD.TXT");
  EXPECT_TRUE(r.commandLines.empty());
  EXPECT_TRUE(r.displayLines.empty());
  // Free text alone gives no output either, so no closing line.
  r = Analyse({"hello", "", "SUB:x", "/E"});
  EXPECT_TRUE(r.commandLines.empty());
}

TEST_F(PadTopLevel, StoppingErrorsEndTheAnalysis) {
  const std::string invalid = "ERROR(2):\"コマンドが不適切です"_sj;
  const std::string unsupported = "ERROR(2):\"そのコマンドには未対応です"_sj;
  const std::string hpId = "ERROR(2):\"*HP\"の後ろのIDがないか不適切です"_sj;
  const std::string profId = "ERROR(2):\"*PROF\"の後ろのIDがないか不適切です"_sj;
  struct Row { const char* line; const std::string& error; };
  const Row rows[] = {
      {"*GO", invalid},          {"*GO   ", invalid},         {"*MES", invalid},        {"*XYZ", invalid},
      {"*", invalid},            {"*HP", invalid},            {"*PATIO", invalid},      {"*PROF  ", invalid},
      {"*READ 3", unsupported},  {"*BUL", unsupported},       {"*SMAIL", unsupported},  {"*HELLO X", unsupported},
      {"*bul", unsupported},     {"*HP aaa00001", hpId},      {"*HP AA000001", hpId},   {"*HP AAA0001", hpId},
      {"*HP  AAA00001", hpId},   {"*PROF ABC1234", profId},   {"*PROF abc12345", profId},
  };
  for (const Row& row : rows) {
    auto r = Analyse({"#A", row.line, "#B"});
    ExpectPad(r, WithEnd({"#A", row.error}), (Lines{"#A", row.error}), row.line);
  }
}

TEST_F(PadTopLevel, UnregisteredServicesAreReportedAndTheAnalysisGoesOn) {
  auto r = Analyse({"*GO NOSUCH", "*PATIO ZZZ00009", "*HP BBB00002", "*HP AAA00009", "#B"});
  // The General service with Id AAA00009 is no HP.
  Lines expected = {"ERROR(1):このフォーラムは登録されていません"_sj, "ERROR(2):このパティオは登録されていません"_sj,
                    "*HP BBB00002", "ERROR(3):このHPは登録されていません"_sj,
                    "*HP AAA00009", "ERROR(4):このHPは登録されていません"_sj, "#B"};
  ExpectPad(r, WithEnd(expected), expected);
}

TEST_F(PadTopLevel, ForumAndPatioAreFoundIgnoringCase) {
  auto r = Analyse({"*GO fTeSt", "*PATIO pat00001", "*PATIO    PAT00001"});
  // The PATIO lookup keeps the blanks before the owner ID, so the third line
  // names no registered PATIO.
  Lines expected = {"*GO fTeSt", "*PATIO pat00001", "ERROR(3):このパティオは登録されていません"_sj};
  ExpectPad(r, WithEnd(expected), expected);
}

TEST_F(PadTopLevel, APatioLineWithoutOwnerIdIsTheMembersOwnPatio) {
  auto r = Analyse({"*PATIO ", "*MES 2", "#RC 1"});
  // No PATIO without Id is registered yet: the room line is passed over.
  Lines failed = {"ERROR(1):このパティオは登録されていません"_sj, "#RC 1"};
  ExpectPad(r, WithEnd(failed), failed);
  WriteSettings({"[S0]", "Kind=Patio", "Id="}, 1);
  r = Analyse({"*PATIO ", "*MES 2", "#RC 1"});
  Lines own = {"*PATIO ", "  *MES 2", "  #RC 1"};
  ExpectPad(r, WithEnd(own), own);
}

TEST_F(PadTopLevel, ProfileRequestCreatesTheProfileFolder) {
  auto r = Analyse({"*prof ABC12345   "});
  ExpectPad(r, WithEnd({"*PROF ABC12345"}), (Lines{"*PROF ABC12345"}));
  EXPECT_TRUE(platform::DirectoryExists(logs_ + "PROFILE"));
}

TEST_F(PadTopLevel, RawLinesAndStrayCommandsAtTopLevel) {
  // Sub-commands outside their block, Com and Log are passed over.
  auto r = Analyse({"#GO X   ", "*MES 3", "*SAY", "*WRITE", "*COM", "*LOG x", "*UPLOAD", "*DOWN 1", "*EXPL 2",
                    "free text", "", "#END"});
  ExpectPad(r, WithEnd({"#GO X", "#END"}), (Lines{"#GO X", "#END"}));
}

TEST_F(PadTopLevel, ContextsTakeRawLinesAndEndAtTheNextBlock) {
  auto r = Analyse({"*GO FTEST", "#RC 5", "*MES 3", "#X", "*PATIO PAT00001", "#Y", "*MES 20", "*DOWN 1-5",
                    "*GO FTEST", "#Z"});
  Lines expected = {"*GO FTEST", "  #RC 5", "  *MES 3", "  #X", "*PATIO PAT00001", "  #Y", "  *MES 20",
                    "  *DOWN 1-5", "*GO FTEST", "  #Z"};
  ExpectPad(r, WithEnd(expected), expected);
}

TEST_F(PadTopLevel, PatioContextHasNoLibraries) {
  // The "*LIB" line ends the PATIO block; the top level passes over it and its
  // sub-command, so the last raw line stands at top level.
  auto r = Analyse({"*PATIO PAT00001", "*LIB 1", "*DOWN", "A", "", "#Z"});
  ExpectPad(r, WithEnd({"*PATIO PAT00001", "#Z"}), (Lines{"*PATIO PAT00001", "#Z"}));
}

TEST_F(PadTopLevel, RoomNumberErrorsEndTheBlock) {
  for (const char* mes : {"*MES 0", "*MES 21", "*MES A", "*MES 3x"}) {
    // The context and the top level each step once past the failing line.
    auto r = Analyse({"*GO FTEST", mes, "#skipped", "#B"});
    Lines expected = {"*GO FTEST", "ERROR(2):会議室番号が範囲内にありません"_sj, "#B"};
    ExpectPad(r, WithEnd(expected), expected, mes);
  }
}

TEST_F(PadTopLevel, RoomCommandErrors) {
  struct Row { Lines pad; Lines out; };
  const Row rows[] = {
      {{"*GO FTEST", "*MES 3"}, {"*GO FTEST", "  *MES 3", "ERROR(3):コマンドがありません"_sj}},
      {{"*GO FTEST", "*MES 3", "*MAIL"}, {"*GO FTEST", "  *MES 3", "ERROR(3):コマンドがないか不適切です"_sj}},
      {{"*GO FTEST", "*MES 3", "*XYZ"}, {"*GO FTEST", "  *MES 3", "ERROR(3):コマンドがないか不適切です"_sj}},
      // Only free text after the room: the text ran out past the last line.
      {{"*GO FTEST", "*MES 3", "text"}, {"*GO FTEST", "  *MES 3", "ERROR(4):コマンドがないか不適切です"_sj}},
      {{"*GO FTEST", "*MES 3", "*SAY"}, {"*GO FTEST", "  *MES 3", "  *SAY", "ERROR{4):本文がありません"_sj}},
      {{"*GO FTEST", "*MES 3", "*RE 7"}, {"*GO FTEST", "  *MES 3", "  *RE 7", "ERROR(4):本文がありません"_sj}},
      {{"*GO FTEST", "*MES 3", "*SAY", "", "SUB:T"},
       {"*GO FTEST", "  *MES 3", "  *SAY", "ERROR(4):題名が必要です"_sj}},
      {{"*GO FTEST", "*MES 3", "*SAY", "Hello"}, {"*GO FTEST", "  *MES 3", "  *SAY", "ERROR(4):題名が必要です"_sj}},
  };
  for (const Row& row : rows) {
    auto r = Analyse(row.pad);
    EXPECT_EQ(r.displayLines, row.out) << row.pad.back();
    // The command list adds the prompt line after "*SAY" / "*RE".
    Lines cmd;
    for (const std::string& l : row.out) {
      cmd.push_back(l);
      if (l == "  *SAY" || l.rfind("  *RE ", 0) == 0) cmd.push_back(Rtn());
    }
    EXPECT_EQ(r.commandLines, WithEnd(cmd)) << row.pad.back();
  }
}

TEST_F(PadTopLevel, ReplyBlockAndItsNumber) {
  auto r = Analyse({"*GO FTEST", "*MES 3", "", "free", "*re 12", "sub:Re: x", "a", "b", "/post"});
  ExpectPad(r,
             WithEnd({"*GO FTEST", "  *MES 3", "  *RE 12", Rtn(), "  SUB:Re: x", "  本文   7-   8"_sj, "  /POST"}),
             (Lines{"*GO FTEST", "  *MES 3", "  *RE 12", "  SUB:Re: x", "  本文   7-   8"_sj, "  /POST"}));
  // A reply number that is no number is reported; the block is analysed on.
  r = Analyse({"*GO FTEST", "*MES 3", "*RE X", "SUB:T", "a", "/E"});
  ASSERT_GE(r.displayLines.size(), 3u);
  EXPECT_EQ(r.displayLines[2], "ERROR(3):コメント先番号が範囲内にありません"_sj);
  EXPECT_EQ(r.displayLines.back(), "  /POST");
}

TEST_F(PadTopLevel, TitleLineNamingAFileUploadsIt) {
  std::string msg = MakeFile("msg.txt", {"hello"});
  auto r = Analyse({"*GO FTEST", "*MES 3", "*SAY", msg, "#after"});
  ExpectPad(r, WithEnd({"*GO FTEST", "  *MES 3", "  *SAY", Rtn(), "  UPLOAD:" + msg, "  #after"}),
             (Lines{"*GO FTEST", "  *MES 3", "  *SAY", "  UPLOAD:" + msg, "  #after"}));
}

// The body block of a "*SAY" on lines 1-4, its body from line 5 on.
Lines SayWith(const Lines& body) {
  Lines pad = {"*GO FTEST", "*MES 3", "*SAY", "SUB:T"};
  pad.insert(pad.end(), body.begin(), body.end());
  return pad;
}

TEST_F(PadTopLevel, BodyTerminatorsAndLengths) {
  const std::string ok = "  /POST";
  const std::string wide = "ERROR(5):本文は半角80桁以下で改行を入れてください"_sj;
  std::string kana40;
  for (int i = 0; i < 40; ++i) kana40 += "あ"_sj;
  struct Row { Lines body; std::string last; };
  const Row rows[] = {
      {{"x", "/POST"}, ok},
      {{"x", "/post"}, ok},
      {{"x", "/e"}, ok},
      {{"x", "//"}, ok},
      {{"x", "/."}, ok},
      {{std::string(80, 'a'), "/E"}, ok},
      {{kana40, "/E"}, ok},
      {{std::string(81, 'a'), "/E"}, wide},
      {{kana40 + "a", "/E"}, wide},
      // Body lines are not trimmed: "/POST " is text, and the body never ends.
      {{"x", "/POST "}, "ERROR(7):/POSTがありません"_sj},
      {{"x"}, "ERROR(6):/POSTがありません"_sj},
      {{"x", "*MES 4", "/E"}, "ERROR(6):本文の途中で新たなコマンドが検出されました"_sj},
      {{"x", "*ftp", "/E"}, "ERROR(6):本文の途中で新たなコマンドが検出されました"_sj},
      // No known command, and "#" lines, are body text.
      {{"*XYZ", "#RC 5", "/E"}, ok},
  };
  for (const Row& row : rows) {
    auto r = Analyse(SayWith(row.body));
    ASSERT_FALSE(r.displayLines.empty());
    EXPECT_EQ(r.displayLines.back(), row.last) << row.body[0];
    EXPECT_EQ(r.commandLines[r.commandLines.size() - 2], row.last) << row.body[0];
  }
}

TEST_F(PadTopLevel, BodyRangeNumbers) {
  auto r = Analyse(SayWith({"/E"}));  // empty body: first one above last
  EXPECT_EQ(r.displayLines[4], "  本文   5-   4"_sj);
  r = Analyse(SayWith({"1", "2", "3", "/E"}));
  EXPECT_EQ(r.displayLines[4], "  本文   5-   7"_sj);
}

TEST_F(PadTopLevel, BodyRangeMustFitTheStepperColumns) {
  // The last body line 9999 still fits four columns.
  Lines pad(9994, "");
  for (const char* l : {"*GO FTEST", "*MES 1", "*SAY", "SUB:T", "x", "/E"}) pad.push_back(l);
  auto r = Analyse(pad);
  EXPECT_EQ(r.displayLines[4], "  本文9999-9999"_sj);
  // One line further down the range would be read back wrongly.
  pad.insert(pad.begin(), "");
  r = Analyse(pad);
  EXPECT_EQ(r.displayLines.back(), "ERROR(10001):本文は9999行目までに書いてください"_sj);
}

TEST_F(PadTopLevel, ErrorInABlockSkipsOneLineThenGoesOn) {
  auto r = Analyse({"*GO FTEST", "*MES 3", "*SAY", "Hello", "#skipped", "#C", "*MAIL", "TO:AAA00001", "SUB:S",
                    "x", "/E"});
  Lines expected = {"*GO FTEST", "  *MES 3", "  *SAY", "ERROR(4):題名が必要です"_sj, "#C", "*MAIL",
                    "  TO:AAA00001", "  SUB:S", "  本文  10-  10"_sj, "  /POST"};
  EXPECT_EQ(r.displayLines, expected);
}

}  // namespace
