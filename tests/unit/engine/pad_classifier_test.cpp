// The PAD line classifier and the member-ID test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pad_analyser.h"

namespace {

using engine::PadLineKind;

TEST(PadClassifier, KindsInTheOrderOfTheTests) {
  struct Row { const char* line; PadLineKind kind; };
  const Row rows[] = {
      {"*GO FTEST", PadLineKind::Forum},    {"*go x", PadLineKind::Forum},        {"*FOO", PadLineKind::Forum},
      {"*f", PadLineKind::Forum},           {"*GOX", PadLineKind::Invalid},       {"*GO", PadLineKind::Invalid},
      {"*PATIO X", PadLineKind::Patio},     {"*PATIO", PadLineKind::Invalid},     {"*MES 3", PadLineKind::Mes},
      {"*MES   ", PadLineKind::Invalid},    {"*SAY", PadLineKind::Say},           {"*SAYX", PadLineKind::Say},
      {"*READ 3", PadLineKind::Unsupported}, {"*read", PadLineKind::Unsupported}, {"*RE 5", PadLineKind::Re},
      {"*RE", PadLineKind::Invalid},        {"*BUL", PadLineKind::Unsupported},   {"*BUL 1", PadLineKind::Invalid},
      {"*COM", PadLineKind::Com},           {"*LIB 2", PadLineKind::Lib},         {"*UPLOAD", PadLineKind::Upload},
      {"*upload TYPE:TXT", PadLineKind::Upload}, {"*DOWN", PadLineKind::Down},    {"*DOWNLOAD", PadLineKind::Down},
      {"*EXPL 3", PadLineKind::Expl},       {"*MAIL   ", PadLineKind::Mail},      {"*MAILX", PadLineKind::Invalid},
      {"*SMAIL", PadLineKind::Unsupported}, {"*BMAIL", PadLineKind::BMail},       {"*HP AAA00001", PadLineKind::HP},
      {"*WRITE", PadLineKind::Write},       {"*WRITE X", PadLineKind::Invalid},   {"*LOG", PadLineKind::Log},
      {"*LOGOFF", PadLineKind::Log},        {"*HELLO X", PadLineKind::Unsupported}, {"*HELLO", PadLineKind::Invalid},
      {"*PROF ABC12345", PadLineKind::Prof}, {"#", PadLineKind::Raw},             {"#GO X", PadLineKind::Raw},
      {"*", PadLineKind::Invalid},          {"*PATIO ", PadLineKind::Patio},      {"*patio   ", PadLineKind::Patio},
  };
  for (const Row& row : rows) {
    std::vector<std::string> text = {row.line};
    int cursor = 0;
    EXPECT_EQ(engine::ClassifyPADLine(text, cursor), row.kind) << row.line;
    EXPECT_EQ(cursor, 0);
  }
}

TEST(PadClassifier, SkipsToTheNextCommandLineAndTrimsOnlyIt) {
  std::vector<std::string> text = {"free  ", "", "*SAY  ", "body  "};
  int cursor = 0;
  EXPECT_EQ(engine::ClassifyPADLine(text, cursor), PadLineKind::Say);
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(text[2], "*SAY");
  EXPECT_EQ(text[0], "free  ");
  cursor = 3;
  EXPECT_EQ(engine::ClassifyPADLine(text, cursor), PadLineKind::End);
  EXPECT_EQ(cursor, 4);
  EXPECT_EQ(text[3], "body  ");
  // A PATIO line without owner ID keeps the one blank that makes it one.
  text = {"*PATIO    "};
  cursor = 0;
  EXPECT_EQ(engine::ClassifyPADLine(text, cursor), PadLineKind::Patio);
  EXPECT_EQ(text[0], "*PATIO ");
}

TEST(PadClassifier, MemberIdForm) {
  struct Row { const char* text; bool ok; };
  // Three capitals and five digits are required, and whatever follows the eighth character is
  // ignored. "@" and "[" are the ASCII neighbours of A and Z, so they test both ends of the letter
  // range.
  const Row rows[] = {{"ABC12345", true},  {"ABC12345XYZ", true}, {"ABC1234", false}, {"abc12345", false},
                      {"AB123456", false}, {"ABCD2345", false},   {"ABC1234X", false}, {" ABC12345", false},
                      {"", false},         {"ZZZ00000", true},    {"@BC12345", false}, {"[BC12345", false}};
  for (const Row& row : rows) EXPECT_EQ(engine::IsMemberId(row.text), row.ok) << row.text;
}

}  // namespace
