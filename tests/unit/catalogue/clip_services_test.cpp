#include "catalogue/clip_services.h"

#include <gtest/gtest.h>

#include "engine/settings_lists.h"
#include "platform/text.h"
#include "temp_settings.h"

using catalogue::ClipKeywordRows;

namespace {

using Strings = std::vector<std::string>;

TEST(ClipExpressions, KeywordRowsJoinByAndOrNotOrStartTheNextExpression) {
  const std::string k1 = "株価"_sj, k2 = "円高"_sj, k3 = "原油"_sj, k4 = "中東"_sj, k5 = "金利"_sj;
  // Rows 2 to 7: keyword, its box (starts a new expression), AND, NOT.
  struct Row {
    std::string key;
    bool box, andJoin, notJoin;
  };
  // expressions is the full result of joining the rows, including empty entries. sent is the part
  // before the first empty entry, and count is the number of keywords that are not empty, whether
  // or not they are sent.
  struct Case {
    const char* what;
    std::vector<Row> rows;  // keywords 2 .. ; the rest empty with their box checked
    Strings expressions;
    Strings sent;
    int count;
  } cases[] = {
      {"K1, K2 AND; K3 new, K4 NOT",
       {{k2, false, true, false}, {k3, true, false, false}, {k4, false, false, true}},
       {k1 + "," + k2, k3 + " NOT " + k4, "", "", ""},
       {k1 + "," + k2, k3 + " NOT " + k4},
       4},
      {"an empty keyword 2 with its box checked hides expression 3",
       {{"", true, false, false}, {k3, true, false, false}},
       {k1, "", k3, "", "", "", ""},
       {k1},
       2},
      {"a row with neither box nor radio appends without a joiner",
       {{k2, false, false, false}},
       {k1 + k2, "", "", "", "", ""},
       {k1 + k2},
       2},
      {"a join without a keyword leaves the joiner",
       {{"", false, true, false}, {k3, false, false, true}},
       {k1 + ", NOT " + k3, "", "", "", ""},
       {k1 + ", NOT " + k3},
       2},
      {"seven keywords, seven expressions",
       {{k2, true, false, false}, {k3, true, false, false}, {k4, true, false, false}, {k5, true, false, false},
        {k1, true, false, false}, {k2, true, false, false}},
       {k1, k2, k3, k4, k5, k1, k2},
       {k1, k2, k3, k4, k5, k1, k2},
       7},
  };
  for (const Case& c : cases) {
    ClipKeywordRows rows;
    rows.keywords[0] = k1;
    // Each unused row keeps its box checked and so opens an empty expression of its own. That is
    // why the first case ends in three empty strings, for rows 5 to 7.
    rows.startsNew.fill(true);
    // The table begins with row 2, hence the shift by one; row 1 is always k1.
    for (size_t i = 0; i < c.rows.size(); ++i) {
      rows.keywords[i + 1] = c.rows[i].key;
      rows.startsNew[i + 1] = c.rows[i].box;
      rows.andJoin[i + 1] = c.rows[i].andJoin;
      rows.notJoin[i + 1] = c.rows[i].notJoin;
    }
    const catalogue::ClipExpressions e = catalogue::BuildClipExpressions(rows);
    EXPECT_EQ(e.expressions, c.expressions) << c.what;
    // SentExpressions stops at the first empty entry. In the second case k3 is built as expression
    // 3 but never sent, although it still counts as a keyword.
    EXPECT_EQ(catalogue::SentExpressions(e.expressions), c.sent) << c.what;
    EXPECT_EQ(e.keywordCount, c.count) << c.what;
  }
}

// Positions are counted in bytes from 1, and a byte below 0x80 at an odd position fails the text.
// Even positions are not judged because the second byte of a CP932 character may itself lie in the
// ASCII range. In "株a" the kanji takes bytes 1 and 2, so the letter falls on 3.
TEST(ClipExpressions, FullWidthTestLooksAtEveryOddPosition) {
  const struct {
    std::string text;
    bool ok;
  } cases[] = {
      {"", true},
      {"株価"_sj, true},
      {"ａｂ"_sj, true},
      {"ab", false},
      {"a株"_sj, false},              // position 1
      {"株a"_sj, false},              // position 3
      {"株a価"_sj, false},             // position 3, then a character on the even positions
      {"株価a"_sj, false},            // position 5, the last of an odd length
      {"株"_sj + std::string(1, static_cast<char>(0x82)), true},  // a trailing lead byte is the last odd position
      {"\xb1\xb2\xb3", true},         // half-width kana are 0x80 or above
  };
  // The text is converted to UTF-8 only to keep the failure message readable.
  for (const auto& c : cases) EXPECT_EQ(catalogue::IsFullWidthKeyword(c.text), c.ok) << platform::Cp932ToUtf8(c.text);
}

// Supplies a valid input that each test changes as it needs, and a short way to read back stored
// values.
class ClipRecordTest : public TempSettings {
 protected:
  // Only the first keyword is filled, and the papers 1 and 3 are chosen. The boxes of all rows are
  // checked, as in a dialog with the other rows unused.
  catalogue::ClipInput Input(const std::string& name, const std::string& user, int folder) {
    catalogue::ClipInput in;
    in.name = name;
    in.user = user;
    in.folder = folder;
    in.logFile = "U0CLIP" + platform::IntToStr(folder);
    in.folderName = "経済"_sj;
    in.days = "10";
    in.rows.keywords[0] = "株価"_sj;
    in.rows.startsNew.fill(true);
    in.papers = {true, false, true, false, false, false, false};
    return in;
  }
  // The default "(none)" tells a missing key from one stored empty.
  std::string S(const std::string& sec, const std::string& key) { return Ini().ReadString(sec, key, "(none)"); }
};

TEST_F(ClipRecordTest, ANewRecordIsAppendedWithEveryKey) {
  auto ini = Ini();
  engine::RewriteList(ini, "NIFObject", {"mail"});
  catalogue::ClipInput in = Input("clip", "太郎"_sj, 2);
  // Row 7 is filled while rows 2 to 6 stay empty, so the keys must follow the row number and not
  // close up.
  in.rows.keywords[6] = "中東"_sj;
  in.rows.startsNew[6] = false;
  in.rows.notJoin[6] = true;
  catalogue::SaveClipService(ini, in, -1, "D3");
  EXPECT_EQ(engine::ReadList(Ini(), "NIFObject"), (Strings{"mail", "clip"}));
  // Empty keywords get no key, which leaves Key1 and Key7, but the And and Not flags are written
  // for all rows from 2 on. The comparison also fixes the order of the keys.
  EXPECT_EQ(Ini().ReadSection("clip"),
            (Strings{"Kind", "Service", "User", "NIFTYFolder", "NIFTYFolderName", "LogFile", "GetDay", "Key1", "Key7",
                     "Key2And", "Key2Not", "Key3And", "Key3Not", "Key4And", "Key4Not", "Key5And", "Key5Not",
                     "Key6And", "Key6Not", "Key7And", "Key7Not", "Paper1", "Paper2", "Paper3", "Paper4", "Paper5",
                     "Paper6", "Paper7", "Access"}));
  EXPECT_EQ(S("clip", "Service"), "クリッピングサービス"_sj);
  EXPECT_EQ(S("clip", "NIFTYFolder"), "2");
  EXPECT_EQ(S("clip", "GetDay"), "10");
  EXPECT_EQ(S("clip", "Key7Not"), "1");
  EXPECT_EQ(S("clip", "Paper3"), "1");
  EXPECT_EQ(S("clip", "Paper2"), "0");
  EXPECT_EQ(S("clip", "Access"), "D3");
  // Read back as the dialog reads it.
  const catalogue::ClipFields f = catalogue::ReadClipFields(Ini(), "clip");
  // Arrays count from 0 and keys from 1: element 6 is Key7, and papers[1] is Paper2.
  EXPECT_EQ(f.keywords[6], "中東"_sj);
  EXPECT_TRUE(f.notJoin[6]);
  EXPECT_FALSE(f.papers[1]);
  EXPECT_EQ(f.days, "10");
}

TEST_F(ClipRecordTest, SavingAnEditKeepsReadMarksAndDropsClearedKeywords) {
  // The three names cover an edit without renaming, a change of case only, and a real rename. The
  // second is the delicate one, since the old and the new name mean the same section.
  for (const char* newName : {"clip", "CLIP", "renamed"}) {
    auto ini = Ini();
    // Erasing "clip" also clears what the "CLIP" pass left, because section names ignore case.
    // Each pass therefore starts from the same record.
    ini.EraseSection("clip");
    ini.EraseSection("renamed");
    engine::RewriteList(ini, "NIFObject", {"mail", "clip"});
    // AlreadyRead and AccessDate are not part of the dialog's input, so a save that rebuilt the
    // section from the input alone would lose them.
    ini.WriteString("clip", "AlreadyRead", "no");
    ini.WriteString("clip", "AccessDate", "26/12/20");
    ini.WriteString("clip", "Key1", "old"_sj);
    ini.WriteString("clip", "Key3", "gone"_sj);
    engine::RewriteList(ini, "AccessPatern", {"morning"});
    engine::RewriteList(ini, "AccessPatern_morning", {"mail", "clip"});
    catalogue::ClipInput in = Input(newName, "太郎"_sj, 1);
    // Index 1 is clip's place in NIFObject. The save finds the old name there, so the list must
    // still hold it when the call is made.
    catalogue::SaveClipService(ini, in, 1, "A");
    // The renamed service stays in the round lists that walked it.
    EXPECT_EQ(engine::ReadList(Ini(), "AccessPatern_morning"), (Strings{"mail", newName})) << newName;
    EXPECT_EQ(engine::ReadList(Ini(), "NIFObject"), (Strings{"mail", newName})) << newName;
    EXPECT_EQ(S(newName, "AlreadyRead"), "no") << newName;
    EXPECT_EQ(S(newName, "AccessDate"), "26/12/20") << newName;
    EXPECT_EQ(S(newName, "Key1"), "株価"_sj) << newName;
    // The new input has no third keyword, so the old Key3 must be removed and not merely left
    // unwritten.
    EXPECT_EQ(S(newName, "Key3"), "(none)") << newName;
    const Strings sections = Ini().ReadSections();
    // The count compares exact spelling, so the header itself has to read CLIP after the change of
    // case.
    EXPECT_EQ(std::count(sections.begin(), sections.end(), std::string(newName)), 1) << newName;
    // The other two names still answer to "clip", so only a real rename can show that the old
    // section is gone.
    if (std::string(newName) == "renamed") {
      EXPECT_FALSE(Ini().SectionExists("clip"));
    }
  }
}

TEST_F(ClipRecordTest, TheScheduleGoesToEveryClippingServiceOfTheMember) {
  auto ini = Ini();
  // c2 matches c1 in both service and member. bill differs in the service and other in the member,
  // so each of them proves one half of the condition.
  engine::RewriteList(ini, "NIFObject", {"c1", "c2", "bill", "other"});
  for (const char* s : {"c1", "c2", "other"}) ini.WriteString(s, "Service", "クリッピングサービス"_sj);
  ini.WriteString("bill", "Service", "課金情報"_sj);
  for (const char* s : {"c1", "c2", "bill"}) ini.WriteString(s, "User", "太郎"_sj);
  ini.WriteString("other", "User", "花子"_sj);
  for (const char* s : {"c1", "c2", "bill", "other"}) ini.WriteString(s, "Access", "A");
  // Only c1 is saved, yet c2 receives the schedule too.
  catalogue::SaveClipService(ini, Input("c1", "太郎"_sj, 1), 0, "W0100010");
  EXPECT_EQ(S("c1", "Access"), "W0100010");
  EXPECT_EQ(S("c2", "Access"), "W0100010");
  EXPECT_EQ(S("bill", "Access"), "A");
  EXPECT_EQ(S("other", "Access"), "A");
}

TEST_F(ClipRecordTest, ANameSharingTheSectionOfAnotherServiceIsRefused) {
  auto ini = Ini();
  engine::RewriteList(ini, "NIFObject", {"Mail", "clip"});
  const struct {
    std::string name;
    int index;
    catalogue::ClipCheck check;
  } cases[] = {
      {"Mail", 1, catalogue::ClipCheck::SameName},
      {"MAIL", 1, catalogue::ClipCheck::SameName},  // one section for both
      {"CLIP", 1, catalogue::ClipCheck::None},      // the edited record, renamed in case only
      {"clip", -1, catalogue::ClipCheck::SameName},
      {"NIFObject", 1, catalogue::ClipCheck::ServiceName},
      {"a]b", 1, catalogue::ClipCheck::ServiceName},
      // The round lists' pool words stand for services of a kind.
      {"クリッピングサービス"_sj, 1, catalogue::ClipCheck::ServiceName},
      {"課金情報"_sj, 1, catalogue::ClipCheck::ServiceName},
      {"", 1, catalogue::ClipCheck::ServiceName},
  };
  for (const auto& c : cases) {
    const auto r = catalogue::CheckClipInput(Ini(), Input(c.name, "太郎"_sj, 1), c.index);
    EXPECT_EQ(r ? r->check : catalogue::ClipCheck::None, c.check) << c.name;
  }
}

// The folder name goes online (at most 20 bytes) and the log name becomes a
// file of the log folder.
TEST_F(ClipRecordTest, FolderNameBytesAndLogNamesAreChecked) {
  const struct {
    std::string folderName, logFile;
    catalogue::ClipCheck check;
  } cases[] = {
      {"経済ニュースab速報cd"_sj + "x", "U0CLIP1", catalogue::ClipCheck::FolderNameLength},  // 21 bytes
      {"経済ニュースab速報cd"_sj, "U0CLIP1", catalogue::ClipCheck::None},                // 20 bytes
      {"経済"_sj, "../U0CLIP1", catalogue::ClipCheck::LogFile},
      {"経済"_sj, "a/b", catalogue::ClipCheck::LogFile},
      {"経済"_sj, "..", catalogue::ClipCheck::LogFile},
      {"経済"_sj, ".", catalogue::ClipCheck::LogFile},
      {"経済"_sj, "..clip", catalogue::ClipCheck::None},
  };
  for (const auto& c : cases) {
    catalogue::ClipInput in = Input("clip", "太郎"_sj, 1);
    in.folderName = c.folderName;
    in.logFile = c.logFile;
    const auto r = catalogue::CheckClipInput(Ini(), in, -1);
    EXPECT_EQ(r ? r->check : catalogue::ClipCheck::None, c.check) << c.folderName.size() << " " << c.logFile;
  }
}

TEST_F(ClipRecordTest, TheLookupFindsTheLastRecordOfMemberAndFolder) {
  auto ini = Ini();
  engine::RewriteList(ini, "NIFObject", {"a", "b", "c", "d"});
  ini.WriteString("a", "User", "太郎"_sj);
  ini.WriteString("a", "NIFTYFolder", "1");
  ini.WriteString("b", "User", "花子"_sj);
  ini.WriteString("b", "NIFTYFolder", "1");
  ini.WriteString("c", "User", "太郎"_sj);
  ini.WriteString("c", "NIFTYFolder", "1");
  ini.WriteString("d", "User", "太郎"_sj);  // no folder: "-1"
  // Entries a and c both match, and the later index wins: 2, not 0.
  EXPECT_EQ(catalogue::FindClipService(Ini(), "太郎"_sj, "1"), 2);
  EXPECT_EQ(catalogue::FindClipService(Ini(), "花子"_sj, "1"), 1);
  EXPECT_EQ(catalogue::FindClipService(Ini(), "太郎"_sj, "2"), -1);
  // d has no folder key. It must not be taken for folder 0, so the search finds nothing.
  EXPECT_EQ(catalogue::FindClipService(Ini(), "太郎"_sj, "0"), -1);
}

}  // namespace
