// The library, mail, binary-mail and HP blocks.
#include <algorithm>
#include <string>

#include "pad_fixture.h"

namespace {

// Each test runs a small PAD text through Analyse and checks the two lists that come back. For
// library blocks the command list also holds titles, log lines and prompts, which the display list
// leaves out; for mail, binary mail and HP blocks the two lists are expected to be equal. WithEnd
// adds the closing line that ends the command list. Tests that look only at the final result
// therefore read the last display line but the second-last command line.
const std::string& Menu() { return "  RTN_："_sj; }
const std::string& Supplement() { return "  RTN_補足説明 ( 300行まで　終了は行頭で/E)"_sj; }

class PadBlocks : public PadFixture {
 protected:
  // The caller's suffix carries its own mark, so "#3" gives a name ending in FTEST#3.LFD inside
  // the forum's folder under the log folder.
  std::string LibLog(const char* suffix) { return "  *LOG " + logs_ + "FTEST/FTEST" + suffix + ".LFD"; }
};

TEST_F(PadBlocks, LibraryDownload) {
  auto r = Analyse({"*GO FTEST", "*LIB 3", "*DOWN", "12", "SAVE.LZH"});
  // The data number is answered first, then the description goes to the log file, and the bare
  // "*LOG" comes before the save name. The display list keeps the answers but drops the title,
  // both log lines and the prompt.
  ExpectPad(r,
            WithEnd({"*GO FTEST", "  *LIB 3", "  *TITLE_[ライブラリダウンロード]"_sj, "  *DOWN", "  #12", LibLog("#3"),
                     "  #1", Menu(), "  #1", "  *LOG", "  #" + downloads_ + "SAVE.LZH"}),
            {"*GO FTEST", "  *LIB 3", "  *DOWN", "  #12", "  #1", "  #1", "  #" + downloads_ + "SAVE.LZH"});
}

TEST_F(PadBlocks, LibraryDownloadSaveNames) {
  // The tail is what follows "*DOWN": the data name, then an optional save name. The download
  // folder is put in front only when the save name has no folder part, so even the relative
  // "sub/X.LZH" stays as it is.
  struct Row { Lines tail; std::string save; };
  const Row rows[] = {
      {{"ABC.LZH", ""}, "  #" + downloads_ + "ABC.LZH"},  // empty: the data name in the download folder
      {{"ABC.LZH", "/home/x/X.LZH"}, "  #/home/x/X.LZH"},  // a folder part is kept
      {{"ABC.LZH", "sub/X.LZH"}, "  #sub/X.LZH"},
      // The text ends after the data name: the menu still gets a save name.
      {{"ABC.LZH"}, "  #" + downloads_ + "ABC.LZH"},
  };
  for (const Row& row : rows) {
    Lines pad = {"*GO FTEST", "*LIB 3", "*DOWN"};
    pad.insert(pad.end(), row.tail.begin(), row.tail.end());
    auto r = Analyse(pad);
    EXPECT_EQ(r.displayLines.back(), row.save);
    EXPECT_EQ(r.commandLines[r.commandLines.size() - 2], row.save);
  }
}

TEST_F(PadBlocks, LibraryDownloadCommandWordIsWrittenInCapitals) {
  // The stepper tells "  *DOWN" lines apart case-sensitively.
  auto r = Analyse({"*GO FTEST", "*lib 3", "*down 5 X", "12", "S"});
  // Stops the test before the fixed indexes below could run past the end of a short list.
  ASSERT_GE(r.commandLines.size(), 4u);
  // Entry 3 here is entry 2 in the display list, because the command list has the title line after
  // "*LIB". Only the command word changes case; the rest of the line is passed on.
  EXPECT_EQ(r.commandLines[3], "  *DOWN 5 X");
  EXPECT_EQ(r.displayLines[2], "  *DOWN 5 X");
}

TEST_F(PadBlocks, LibraryDescriptionLogNames) {
  struct Row { const char* lib; const char* suffix; };
  // The last character runs from 1 to 9 and then A for ten. Libraries 1 to 10 take "#" and 11 to
  // 20 start again with "$", so 11 gives "$1" and 20 gives "$A".
  const Row rows[] = {{"*LIB 9", "#9"}, {"*LIB 10", "#A"}, {"*LIB 11", "$1"}, {"*LIB 20", "$A"}};
  for (const Row& row : rows) {
    auto r = Analyse({"*GO FTEST", row.lib, "*DOWN", "1", "S"});
    // Entry 5 is the log line: the forum, library, title, "*DOWN" and data number lines come
    // before it.
    EXPECT_EQ(r.commandLines[5], LibLog(row.suffix)) << row.lib;
  }
  // The first forum in display order with that GO word is the current forum.
  auto r = Analyse({"*GO ftest", "*LIB 1", "*EXPL 1"});
  // "*EXPL" opens its log before asking for the entry, so the log line is already entry 3.
  EXPECT_EQ(r.commandLines[3], LibLog("#1"));
}

TEST_F(PadBlocks, LibraryDescriptionOfAnEntry) {
  auto r = Analyse({"*GO FTEST", "*LIB 2", "*expl 15", "#after"});
  // The request is sent as "*DOWN 15" and the menu is answered with "#E", so only the description
  // is fetched. The display list keeps "*expl 15" as typed, unlike "*down", which is capitalised
  // in both lists. The forum block stays open, which is why "#after" is indented.
  ExpectPad(r,
            WithEnd({"*GO FTEST", "  *LIB 2", "  *TITLE_[ライブラリ説明取得]"_sj, LibLog("#2"), "  *DOWN 15", Menu(),
                     "  #E", "  *LOG", "  #after"}),
            {"*GO FTEST", "  *LIB 2", "  *expl 15", "  #after"});
}

TEST_F(PadBlocks, LibraryRawLine) {
  // A raw line counts as the command that "*LIB" needs, and the forum block then accepts another
  // "*LIB".
  auto r = Analyse({"*GO FTEST", "*LIB 2", "#LIST", "*LIB 4", "#X"});
  Lines expected = {"*GO FTEST", "  *LIB 2", "  #LIST", "  *LIB 4", "  #X"};
  ExpectPad(r, WithEnd(expected), expected);
}

TEST_F(PadBlocks, LibraryUploadWithKeysAndBody) {
  std::string up = MakeFile("DATA.LZH", {"x"});
  auto r = Analyse({"*GO FTEST", "*LIB 1", "*UPLOAD", "Title", "key1", "key2", "", "supp line", "/E", up});
  ExpectPad(r,
            WithEnd({"*GO FTEST", "  *LIB 1", "  *TITLE_[ライブラリアップロード]"_sj, "  #UPLOAD TYPE:BIN PROT:BPL",
                     "  #Title", "  #1", Menu(), "  #key1", "  #1", Menu(), "  #key2", "  #1", Menu(), "  #",
                     Supplement(), "  本文   8-   8"_sj, "  /POST", "  #1", Menu(),
                     "  *TITLE_[ファイル "_sj + up + " のアップロード]"_sj, "  #" + up}),
            {"*GO FTEST", "  *LIB 1", "  *UPLOAD TYPE:BIN PROT:BPL", "  TITLE:Title", "  KEY:key1", "  KEY:key2",
             "  本文   8-   8"_sj, "  /POST", "  FILE:" + up});
}

TEST_F(PadBlocks, LibraryUploadWithFiveKeysAndASupplementFile) {
  std::string up = MakeFile("DATA.LZH", {"x"});
  std::string supp = MakeFile("SUPP.TXT", {"about"});
  // An option given by the user replaces both defaults, so no PROT is added. After the fifth key
  // no empty line is needed, and the next line is already the supplement.
  auto r = Analyse({"*GO FTEST", "*LIB 1", "*UPLOAD TYPE:TXT", "T", "k1", "k2", "k3", "k4", "k5", supp, up});
  Lines cmd = {"*GO FTEST", "  *LIB 1", "  *TITLE_[ライブラリアップロード]"_sj, "  #UPLOAD TYPE:TXT", "  #T", "  #1",
               Menu()};
  // Four keys return to the menu. The fifth is left out of this loop because the supplement prompt
  // follows its "#1" directly, with no menu and no lone "#".
  for (const char* k : {"k1", "k2", "k3", "k4"}) {
    cmd.push_back(std::string("  #") + k);
    cmd.push_back("  #1");
    cmd.push_back(Menu());
  }
  // A supplement taken from a file becomes one UPLOAD line, with no body range and no "/POST".
  for (const std::string& l : {std::string("  #k5"), std::string("  #1"), Supplement(), "  UPLOAD:" + supp,
                               std::string("  #1"), Menu(), "  *TITLE_[ファイル "_sj + up + " のアップロード]"_sj,
                               "  #" + up})
    cmd.push_back(l);
  ExpectPad(r, WithEnd(cmd),
            {"*GO FTEST", "  *LIB 1", "  *UPLOAD TYPE:TXT", "  TITLE:T", "  KEY:k1", "  KEY:k2", "  KEY:k3",
             "  KEY:k4", "  KEY:k5", "  補足ファイル:"_sj + supp, "  FILE:" + up});
}

TEST_F(PadBlocks, LibraryUploadWithoutKeys) {
  std::string up = MakeFile("DATA.LZH", {"x"});
  auto r = Analyse({"*GO FTEST", "*LIB 1", "*UPLOAD", "T", "", "s", "/E", up});
  // Skips the forum, library, title and upload lines, then takes the seven entries from the title
  // answer to the end of the supplement.
  Lines cmd(r.commandLines.begin() + 4, r.commandLines.begin() + 11);
  EXPECT_EQ(cmd, (Lines{"  #T", "  #1", Menu(), "  #", Supplement(), "  本文   6-   6"_sj, "  /POST"}));
  EXPECT_EQ(r.displayLines.back(), "  FILE:" + up);
}

TEST_F(PadBlocks, LibraryUploadEndsFewerThanFiveKeysWithAnEmptyAnswer) {
  std::string up = MakeFile("DATA.LZH", {"x"});
  // Five keys are left out because the list is then full and needs no empty answer to end it.
  for (int keys = 1; keys <= 4; ++keys) {
    Lines pad = {"*GO FTEST", "*LIB 1", "*UPLOAD", "T"};
    for (int k = 0; k < keys; ++k) pad.push_back("k" + platform::IntToStr(k));
    for (const std::string& l : {std::string(""), std::string("s"), std::string("/E"), up}) pad.push_back(l);
    auto r = Analyse(pad);
    // Each key adds three command lines, so the supplement prompt moves and has to be searched
    // for. The checks below walk back from it.
    auto supp = std::find(r.commandLines.begin(), r.commandLines.end(), Supplement());
    ASSERT_NE(supp, r.commandLines.end());
    EXPECT_EQ(*(supp - 1), "  #") << keys;
    EXPECT_EQ(*(supp - 2), Menu()) << keys;
    EXPECT_EQ(*(supp - 3), "  #1") << keys;
    // Keys are numbered from 0, so with three keys the last one is k2.
    EXPECT_EQ(*(supp - 4), "  #k" + platform::IntToStr(keys - 1)) << keys;
  }
}

TEST_F(PadBlocks, LibraryErrors) {
  std::string up = MakeFile("DATA.LZH", {"x"});
  const std::string noCmd3 = "ERROR(3):コマンドがありません"_sj;
  struct Row { Lines pad; std::string error; };
  const Row rows[] = {
      {{"*GO FTEST", "*LIB 0", "#B"}, "ERROR(2):ライブラリ番号が範囲内にありません"_sj},
      {{"*GO FTEST", "*LIB 21"}, "ERROR(2):ライブラリ番号が範囲内にありません"_sj},
      {{"*GO FTEST", "*LIB X"}, "ERROR(2):ライブラリ番号が範囲内にありません"_sj},
      {{"*GO FTEST", "*LIB 3"}, noCmd3},
      {{"*GO FTEST", "*LIB 3", "*SAY"}, noCmd3},
      {{"*GO FTEST", "*LIB 3", "text"}, "ERROR(4):コマンドがありません"_sj},
      {{"*GO FTEST", "*LIB 3", "*DOWN"}, "ERROR(4):データ名がありません"_sj},
      {{"*GO FTEST", "*LIB 3", "*DOWN", "", "x"}, "ERROR(4):データ名がありません"_sj},
      {{"*GO FTEST", "*LIB 3", "*EXPL"}, "ERROR(3):データ番号がありません"_sj},
      {{"*GO FTEST", "*LIB 3", "*EXPL X1"}, "ERROR(3):データ番号がありません"_sj},
      {{"*GO FTEST", "*LIB 1", "*UPLOAD"}, "ERROR{4):表題がありません"_sj},
      {{"*GO FTEST", "*LIB 1", "*UPLOAD", "", "k"}, "ERROR{4):表題がありません"_sj},
      {{"*GO FTEST", "*LIB 1", "*UPLOAD", "T"}, "ERROR{5):検索キーがありません"_sj},
      {{"*GO FTEST", "*LIB 1", "*UPLOAD", "T", "k1"}, "ERROR{6):補足の本文がありません"_sj},
      {{"*GO FTEST", "*LIB 1", "*UPLOAD", "T", "k1", ""}, "ERROR{7):補足の本文がありません"_sj},
      {{"*GO FTEST", "*LIB 1", "*UPLOAD", "T", "", "s"}, "ERROR(7):/POSTがありません"_sj},
      {{"*GO FTEST", "*LIB 1", "*UPLOAD", "T", "", "s", "/E"}, "ERROR(8):アップロードするファイルがありません"_sj},
      {{"*GO FTEST", "*LIB 1", "*UPLOAD", "T", "", "s", "/E", dir_ + "NONE.LZH"},
       "ERROR(8):アップロードするファイルがありません"_sj},
      {{"*GO FTEST", "*LIB 1", "*UPLOAD", "T", "", "s", "/E", ""}, "ERROR(8):アップロードするファイルがありません"_sj},
  };
  for (const Row& row : rows) {
    auto r = Analyse(row.pad);
    // The line count is printed too, because several rows end in the same line, such as an empty
    // one.
    EXPECT_EQ(r.displayLines.back(), row.error) << row.pad.size() << " " << row.pad.back();
    EXPECT_EQ(r.commandLines[r.commandLines.size() - 2], row.error) << row.pad.back();
  }
}

TEST_F(PadBlocks, MailHeaderInEitherOrder) {
  Lines expected = {"*MAIL", "  TO:AAA00001", "  SUB:Hi", "  本文   4-   5"_sj, "  /POST"};
  ExpectPad(Analyse({"*MAIL", "TO:AAA00001", "SUB:Hi", "body", "more", "/E"}), WithEnd(expected), expected);
  ExpectPad(Analyse({"*mail", "sub:Hi", "to:AAA00001", "body", "more", "/E"}), WithEnd(expected), expected);
}

TEST_F(PadBlocks, MailFromAFile) {
  std::string mail = MakeFile("MAIL.TXT", {"SUB:Hi", "TO:AAA00001", "body"});
  // The file carries its own header, so the PAD needs neither TO nor SUB, and no "/POST" is
  // written. "#next" is back at top level and not indented.
  auto r = Analyse({"*MAIL", mail, "#next"});
  Lines expected = {"*MAIL", "  UPLOAD:" + mail, "#next"};
  ExpectPad(r, WithEnd(expected), expected);
}

TEST_F(PadBlocks, MailFileWithABadHeaderIsCheckedSilently) {
  std::string mail = MakeFile("MAIL.TXT", {"TO:AAA00001", "body"});
  // The missing SUB brings no message of its own, as it would for a header typed in the PAD. Only
  // the two-line file error appears, and its 3 matches the PAD line that names the file.
  auto r = Analyse({"#A", "*MAIL", mail});
  Lines expected = {"#A", "*MAIL", "  UPLOAD:" + mail, "ERROR(" + mail + ":3)", "  :アップロードファイルの不備です"_sj};
  ExpectPad(r, WithEnd(expected), expected);
  // A long file line adds the length error, numbered by the file's own line.
  mail = MakeFile("MAIL2.TXT", {"TO:AAA00001", "SUB:S", "ok", std::string(81, 'x')});
  r = Analyse({"#A", "*MAIL", mail});
  expected = {"#A", "*MAIL", "  UPLOAD:" + mail, "ERROR(2):本文は半角80文字以下で改行を入れてください"_sj,
              "ERROR(" + mail + ":3)", "  :アップロードファイルの不備です"_sj};
  ExpectPad(r, WithEnd(expected), expected);
}

TEST_F(PadBlocks, MailErrors) {
  const std::string bad2 = "ERROR(2):メールの内容が不備です"_sj;
  struct Row { Lines pad; Lines out; };
  // When the header check fails, the header lines are not listed, only the errors. In the last row
  // the header is good, so both lines appear before the missing end of the body is reported.
  const Row rows[] = {
      {{"*MAIL"}, {"*MAIL", bad2}},
      {{"*MAIL", "hello"}, {"*MAIL", bad2}},
      {{"*MAIL", "TO:X"}, {"*MAIL", "ERROR(3):\"SUB:\"がありません"_sj, "ERROR(3):メールの内容が不備です"_sj}},
      {{"*MAIL", "SUB:X", "body"}, {"*MAIL", "ERROR(3):\"TO:\"がありません"_sj, bad2}},
      {{"*MAIL", "TO:X", "SUB:Y", "b"}, {"*MAIL", "  TO:X", "  SUB:Y", "ERROR(5):/POSTがありません"_sj}},
  };
  for (const Row& row : rows) {
    auto r = Analyse(row.pad);
    ExpectPad(r, WithEnd(row.out), row.out, row.pad.back());
  }
}

TEST_F(PadBlocks, MailHeaderChecksLineLengthsToTheEndOfTheFile) {
  auto r = Analyse({"*MAIL", "TO:X", "SUB:Y", "b", "/E", "*GO FTEST", "*MES 1", "*SAY", "SUB:T",
                    std::string(81, 'a'), "/E"});
  Lines expected = {"*MAIL", "  TO:X", "  SUB:Y", "ERROR(3):本文は半角80文字以下で改行を入れてください"_sj,
                    "ERROR(3):メールの内容が不備です"_sj, "*GO FTEST", "  *MES 1", "  *SAY",
                    "  SUB:T", "ERROR(10):本文は半角80桁以下で改行を入れてください"_sj};
  // Only the display list is compared, since "*SAY" adds a prompt to the command list.
  EXPECT_EQ(r.displayLines, expected);
}

TEST_F(PadBlocks, BinaryMail) {
  std::string up = MakeFile("DATA.LZH", {"x"});
  auto r = Analyse({"*BMAIL", "", "note", "*UPLOAD TYPE:BIN", up, "Title", "AAA00001", "BBB00002  ", "", "#after"});
  // The block is turned into raw lines, so "*BMAIL" itself never shows. Each recipient is trimmed
  // and followed by "#1", and the empty line that ends them is sent as a lone "#" with one more
  // "#1".
  Lines expected = {"#GO MAIL", "  #UPLOAD TYPE:BIN", "  #" + up, "  #Title", "  #1", "  #AAA00001", "  #1",
                    "  #BBB00002", "  #1", "  #", "  #1", "#after"};
  ExpectPad(r, WithEnd(expected), expected);
  // No recipients at all, ended by an empty line, is no error.
  r = Analyse({"*bmail", "*upload X", up, "T", ""});
  expected = {"#GO MAIL", "  #UPLOAD X", "  #" + up, "  #T", "  #1", "  #", "  #1"};
  ExpectPad(r, WithEnd(expected), expected);
}

TEST_F(PadBlocks, BinaryMailErrors) {
  std::string up = MakeFile("DATA.LZH", {"x"});
  const std::string noUpload = "ERROR(2):\"*UPLOAD\"がありません"_sj;
  struct Row { Lines pad; std::string error; };
  // The steps are checked in order: upload command, existing file, title, recipients. Recipients
  // must end with an empty line, so a text that stops after a valid ID asks for a line break. A
  // malformed ID is reported on its own line before that is noticed.
  const Row rows[] = {
      {{"*BMAIL"}, noUpload},
      {{"*BMAIL", "*MAIL"}, noUpload},
      {{"*BMAIL", "text"}, "ERROR(3):\"*UPLOAD\"がありません"_sj},
      {{"*BMAIL", "*UPLOAD X"}, "ERROR(3):アップロードファイルがありません"_sj},
      {{"*BMAIL", "*UPLOAD X", dir_ + "NONE"}, "ERROR(3):アップロードファイルがありません"_sj},
      {{"*BMAIL", "*UPLOAD X", up}, "ERROR(4):題名がありません"_sj},
      {{"*BMAIL", "*UPLOAD X", up, "T"}, "ERROR(5):送り先IDがありません"_sj},
      {{"*BMAIL", "*UPLOAD X", up, "T", "AAA00001"}, "ERROR(6):改行が必要です"_sj},
      {{"*BMAIL", "*UPLOAD X", up, "T", "aaa00001", ""}, "ERROR(5):送り先IDが不適切です"_sj},
      {{"*BMAIL", "*UPLOAD X", up, "T", "AAA00001", "AAA0001"}, "ERROR(6):送り先IDが不適切です"_sj},
  };
  for (const Row& row : rows) {
    auto r = Analyse(row.pad);
    EXPECT_EQ(r.displayLines.back(), row.error) << row.pad.back();
    EXPECT_EQ(r.commandLines[r.commandLines.size() - 2], row.error) << row.pad.back();
  }
}

TEST_F(PadBlocks, HPWrite) {
  auto r = Analyse({"*HP AAA00001", "", "*write", "Title", "b", "/E"});
  Lines expected = {"*HP AAA00001", "  *WRITE", "  題名:Title"_sj, "  本文   5-   5"_sj, "  /POST"};
  ExpectPad(r, WithEnd(expected), expected);
  std::string page = MakeFile("PAGE.TXT", {"text"});
  r = Analyse({"*HP AAA00001", "*WRITE", page, "#after"});
  // An HP block ends after one command, so "#after" loses its indent, whereas a forum block would
  // keep it.
  expected = {"*HP AAA00001", "  *WRITE", "  UPLOAD:" + page, "#after"};
  ExpectPad(r, WithEnd(expected), expected);
  r = Analyse({"*HP AAA00001", "#RAW", "#after"});
  expected = {"*HP AAA00001", "  #RAW", "#after"};
  ExpectPad(r, WithEnd(expected), expected);
}

TEST_F(PadBlocks, HPErrors) {
  struct Row { Lines pad; std::string error; };
  const Row rows[] = {
      {{"*HP AAA00001"}, "ERROR(2):コマンドがありません"_sj},
      {{"*HP AAA00001", "*MAIL"}, "ERROR(2):コマンドがありません"_sj},
      {{"*HP AAA00001", "text"}, "ERROR(3):コマンドがありません"_sj},
      {{"*HP AAA00001", "*WRITE"}, "ERROR(3):題名がありません"_sj},
      {{"*HP AAA00001", "*WRITE", "T", "b"}, "ERROR(5):/POSTがありません"_sj},
  };
  for (const Row& row : rows) {
    auto r = Analyse(row.pad);
    EXPECT_EQ(r.displayLines.back(), row.error) << row.pad.back();
    // The HP line is listed before its command is looked for, so it stays even when the block
    // fails.
    EXPECT_EQ(r.displayLines.front(), "*HP AAA00001");
  }
}

}  // namespace
