// The PAD-mode stepper over small command lists.
#include "engine/pad_stepper.h"

#include "session_fixture.h"

namespace sessiontest {
namespace {

using Lines_ = std::vector<std::string>;

// Each test loads a command list into the session and walks it with Next. The place in the list is
// kept in the session's PADAnalIndex, so one call carries on where the last one stopped.
class Stepper : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Settings({"[Marvoli]"});
  }
  // Rewinds the index and sets first_ again. A test that starts in the middle of a list must
  // therefore change PADAnalIndex and first_ after calling List, not before.
  void List(const Lines_& lines) {
    S().PADAnalList = lines;
    S().PADAnalIndex = 0;
    first_ = true;
  }
  // One call as the "Command" sequencer makes it; the answer, or "<none>".
  std::string Next(bool* usedUp = nullptr) {
    // The item goes in holding "Command", so an item that comes back unchanged means no answer was
    // given. That is a different result from the answer "NOP".
    std::vector<std::string> item{"Command"};
    bool r = engine::NextPADCommand(S(), first_, S().CurrentObject, S().PromptError, item);
    first_ = false;
    if (usedUp) *usedUp = r;
    return item == Lines_{"Command"} ? "<none>" : item.at(0);
  }
  bool first_ = true;
};

TEST_F(Stepper, Classifier) {
  struct Row {
    std::string line;
    int code;
  };
  // Case counts, as "*FTEST" gives 0 but "*ftest" 21, and "*MAIL" must stand as a whole word, as
  // "*MAILX" gives 21. The empty line gets 21 too.
  const Row rows[] = {
      {"  本文   1-   2"_sj, 25}, {"  RTN_x", 24}, {"*MAIL", 9}, {"*MAILX", 21}, {"*HP 123", 12},
      {"*GO FTEST", 0}, {"*PATIO ABC12345", 28}, {"*FTEST", 0}, {"*ftest", 21}, {"*BMAIL", 11},
      {"*PROF ABC12345", 17}, {"  *MES 3", 1}, {"  *LIB 2", 6}, {"  *SAY", 2}, {"  *RE 12", 3},
      {"  *BUL", 4}, {"  *COM", 5}, {"  *UPLOAD", 7}, {"  *DOWN 1", 8}, {"  *READ", 13},
      {"  *WRITE", 14}, {"  *LOG", 15}, {"*LOG a", 15}, {"  *DEL x", 27}, {"*DEL x", 27},
      {"  *TITLE_x", 23}, {"*TITLE_x", 23}, {"  #GO CLIP", 19}, {"#x", 19}, {"  \\GetClipSet", 26},
      {"\\x", 26}, {"", 21}, {"$USER taro", 21}, {"  TITLE_x", 21}, {"  /POST", 21},
  };
  for (const Row& row : rows) EXPECT_EQ(engine::ClassifyPilotLine(row.line), row.code) << row.line;
  List({"*MAIL"});
  // Index 1 is past the end of a list with one entry. The session overload answers 22 there, which
  // keeps the end of the list distinct from an empty line.
  S().PADAnalIndex = 1;
  EXPECT_EQ(engine::ClassifyPilotLine(S()), 22);
}

TEST_F(Stepper, ForumRoomAndReplyWithBody) {
  Service("Test", {{"Kind", "Forum"}, {"Id", "ftest"}});
  S().PADMemo = {"a", "b", "c", "d", "the word"};
  const std::string prompt = "  RTN_本文（300 行まで　終了は行頭で/E）"_sj;
  // The first two calls take one line each. The third takes everything from "  *SAY" to "  /POST"
  // in one go, which leaves only the closing empty line and so sets usedUp.
  List({"*GO FTEST", "  *MES 3", "  *SAY", prompt, "  SUB:Hello", "  本文   5-   5"_sj, "  /POST", ""});
  bool usedUp = true;
  EXPECT_EQ(Next(&usedUp), "GoForum");
  EXPECT_FALSE(usedUp);
  EXPECT_EQ(S().CurrentObject, "Test");  // found by Id, ignoring case
  EXPECT_EQ(Next(&usedUp), "MES 3");
  EXPECT_FALSE(usedUp);
  EXPECT_EQ(Next(&usedUp), "#COM");
  EXPECT_TRUE(usedUp);
  EXPECT_EQ(S().ExpectedPrompt, prompt.substr(2));
  // The body line is replaced by the PAD lines it names, counted from 1: 5 to 5 is the fifth entry
  // of PADMemo, "the word".
  EXPECT_EQ(S().UploadList, (Lines_{"SUB:Hello", "the word", "/POST"}));
  EXPECT_EQ(S().UploadIndex, 0);
}

TEST_F(Stepper, PromptErrorPassesOverTheRestOfTheCommand) {
  List({"*GO FTEST", "  *MES 3", "  *SAY", "  RTN_x", "  SUB:Hello", "  本文   5-   5"_sj, "  /POST", ""});
  // Starts as if "GoForum" had already been handed out. The error costs only the indented lines
  // that remain of this command, and the flag is cleared so that it does not hit the next one.
  S().PADAnalIndex = 1;
  first_ = false;
  S().PromptError = true;
  bool usedUp = false;
  EXPECT_EQ(Next(&usedUp), "NOP");
  EXPECT_TRUE(usedUp);
  EXPECT_FALSE(S().PromptError);

  // A next command after the failed one is handed out.
  List({"*GO FTEST", "  *MES 3", "*GO OTHER", ""});
  S().PADAnalIndex = 1;
  first_ = false;
  S().PromptError = true;
  EXPECT_EQ(Next(&usedUp), "GoForum");
  EXPECT_EQ(S().CurrentObject, "OTHER");  // not registered: the GO word itself
  EXPECT_TRUE(usedUp);
}

TEST_F(Stepper, SingleLineAnswers) {
  struct Row {
    std::string line;
    std::string answer;
  };
  const Row rows[] = {
      {"*FTEST", "GoForum"},
      {"*ftest", "NOP"},  // passed over; the list then ends
      {"  *LOG /logs/x", "LOG /logs/x"},
      {"  *LOG", "LOG"},
      {"*LOG", "LOG"},
      {"  \\GetClipSet", "GetClipSet"},
      {"  #GO CLIP", "#GO CLIP"},
      {"  *TITLE_abc def", "TITLE_abc def"},
      {"*PROF ABC12345", "PROF ABC12345"},
      {"  *BUL", "#BUL"},
      {"  *LIB 4", "LIB 4"},
      {"  *DOWN 3 x.lzh", "#DOWN 3 x.lzh"},
      {"  *RE 12", "#RE 12"},
      {"*PATIO ABC12345", "<none>"},  // not registered: no answer
      {"$USER taro", "NOP"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    S() = engine::PilotSession{};
    // A reply takes its text from the lines after it, so this row gets an UPLOAD line. The file
    // can be made after List because it is read during Next.
    if (row.line == "  *RE 12")
      List({row.line, "  UPLOAD:" + File("up.txt"), ""}), MakeFile("up.txt", {"x"});
    else
      List({row.line, ""});
    EXPECT_EQ(Next(), row.answer);
  }
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(Stepper, ALastLineWithoutTheClosingEmptyLineIsNeverHandedOut) {
  // usedUp is already true after "#first", although "#second" is still in the list. A list needs
  // the closing "" for its last command to count.
  List({"#first", "#second"});
  bool usedUp = false;
  EXPECT_EQ(Next(&usedUp), "#first");
  EXPECT_TRUE(usedUp);
  List({"#only"});
  EXPECT_EQ(Next(&usedUp), "NOP");
  EXPECT_TRUE(usedUp);
  S().PADAnalList.clear();
  EXPECT_EQ(Next(&usedUp), "NOP");
  EXPECT_TRUE(usedUp);
}

TEST_F(Stepper, DeleteLine) {
  MakeFile("old.txt", {"x"});
  List({"*DEL " + File("old.txt"), "  *DEL " + File("gone.txt"), ""});
  EXPECT_EQ(Next(), "NOP");
  EXPECT_FALSE(platform::FileExists(File("old.txt")));
  EXPECT_EQ(Next(), "NOP");
}

TEST_F(Stepper, UploadFiles) {
  // The empty entries after "/e " are dropped, and "/e " itself, matched despite its case and
  // trailing blank, gives way to "/POST". The blank line before it stays as part of the text.
  MakeFile("a.txt", {"line 1", "  ", "/e ", "", ""});
  S().UploadIndex = -1;
  engine::LoadUploadFile(S(), File("a.txt"));
  EXPECT_EQ(S().UploadList, (Lines_{"line 1", "  ", "/POST"}));
  EXPECT_EQ(S().UploadIndex, 0);
  MakeFile("b.txt", {"  ", " ", ""});
  engine::LoadUploadFile(S(), File("b.txt"));
  EXPECT_EQ(S().UploadList, Lines_{"/POST"});
  MakeFile("c.txt", {"text  ", "//"});
  engine::LoadUploadFile(S(), File("c.txt"));
  EXPECT_EQ(S().UploadList, (Lines_{"text  ", "/POST"}));
  MakeFile("d.txt", {"text"});
  engine::LoadUploadFile(S(), File("d.txt"));
  EXPECT_EQ(S().UploadList, (Lines_{"text", "/POST"}));
  EXPECT_THROW(engine::LoadUploadFile(S(), File("none.txt")), platform::Error);
}

TEST_F(Stepper, BodyRanges) {
  S().PADMemo = {"one", "two", "three"};
  // A range that runs backwards names no lines and is not an error. The index is left on the "
  // /POST" line that ended the text, not behind it.
  List({"  本文   3-   2"_sj, "  /POST"});
  S().UploadList.clear();
  engine::QueueBodyLines(S());
  EXPECT_EQ(S().UploadList, Lines_{"/POST"});
  EXPECT_EQ(S().PADAnalIndex, 1);
  List({"  本文   1-   3"_sj, "  /POST"});
  S().UploadList.clear();
  engine::QueueBodyLines(S());
  EXPECT_EQ(S().UploadList, (Lines_{"one", "two", "three", "/POST"}));
  List({"  本文   x-   3"_sj});
  EXPECT_THROW(engine::QueueBodyLines(S()), platform::ConvertError);
}

TEST_F(Stepper, MailAndHpWrites) {
  Service("Home", {{"Kind", "HP"}, {"Id", "ABC12345"}});
  S().PADMemo = {"body"};
  MakeFile("mail.txt", {"TO:x", "SUB:y", "text"});
  List({"*MAIL", "  TO:ABC12345", "  SUB:Hi", "  本文   1-   1"_sj, "  /POST",  //
        "*MAIL", "  UPLOAD:" + File("mail.txt"),                               //
        "*HP ABC12345", "  *WRITE", "  題名:Title"_sj, "  本文   1-   1"_sj, "  /POST",  //
        "*HP abc12345", "  *WRITE", "  UPLOAD:" + File("mail.txt"), ""});
  EXPECT_EQ(Next(), "MailWrite");
  EXPECT_EQ(S().UploadList, (Lines_{"TO:ABC12345", "SUB:Hi", "body", "/POST"}));
  S().UploadIndex = -1;
  EXPECT_EQ(Next(), "MailWrite");
  EXPECT_EQ(S().UploadList, (Lines_{"TO:x", "SUB:y", "text", "/POST"}));
  S().UploadIndex = -1;
  EXPECT_EQ(Next(), "HPWrite");
  EXPECT_EQ(S().CurrentObject, "Home");
  EXPECT_EQ(S().UploadList, (Lines_{"Title", "body", "/POST"}));
  S().UploadIndex = -1;
  // A marker value: if it survives the call, the failed match left CurrentObject alone. "*GO"
  // differs, as it puts its own word there when nothing matches.
  S().CurrentObject = "before";
  bool usedUp = false;
  EXPECT_EQ(Next(&usedUp), "HPWrite");
  EXPECT_EQ(S().CurrentObject, "before");  // the HP's Id is compared exactly
  EXPECT_TRUE(usedUp);
}

TEST_F(Stepper, HpWithoutWriteGivesNoAnswerAndGoesOn) {
  // No "  *WRITE" follows, so there is nothing to hand out. The index must still move on by one,
  // or the next call would meet the same line again.
  List({"*HP ABC12345", "#next", ""});
  EXPECT_EQ(Next(), "<none>");
  EXPECT_EQ(S().PADAnalIndex, 1);
  EXPECT_EQ(Next(), "#next");
}

// A line that cannot be handed out is passed over with the error shown, and
// the next call never repeats it.
TEST_F(Stepper, FailingLinesArePassedOver) {
  S().PADMemo = {"only"};
  // One call meets three failures in a row, shows an error for each and goes on to the first line
  // it can hand out. The mail breaks because PADMemo has one line and the range asks for nine.
  List({"  UPLOAD:" + File("missing.txt"),                               //
        "*MAIL", "  TO:x", "  SUB:y", "  本文   1-   9"_sj, "  /POST",  // beyond the PAD text
        "*BMAIL",                                                         // no step of its own
        "#reached", ""});
  bool usedUp = false;
  EXPECT_EQ(Next(&usedUp), "#reached");
  EXPECT_TRUE(usedUp);
  EXPECT_EQ(messages_.Texts("error").size(), 3u);
  EXPECT_EQ(S().UploadIndex, -1);

  // A reply whose upload file is gone: the "#COM" already set is taken back.
  messages_.Clear();
  List({"*GO F", "  *SAY", "  RTN_p", "  UPLOAD:" + File("missing.txt"), "#reached", ""});
  S().PADAnalIndex = 1;
  first_ = false;
  EXPECT_EQ(Next(&usedUp), "#reached");
  // The prompt of the failed reply is taken back as well, or "#reached" would be handed out with
  // it still set.
  EXPECT_EQ(S().ExpectedPrompt, "");
  EXPECT_EQ(messages_.Texts("error").size(), 1u);

  messages_.Clear();
  List({"*MAIL", "  TO:x", "  SUB:y", "  本文   a-   1"_sj, "  /POST", ""});
  EXPECT_EQ(Next(&usedUp), "NOP");
  EXPECT_TRUE(usedUp);
  EXPECT_EQ(messages_.Texts("error").size(), 1u);
}

}  // namespace
}  // namespace sessiontest
