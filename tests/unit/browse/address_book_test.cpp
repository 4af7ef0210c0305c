#include "browse/address_book.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

using browse::AddressBook;
using browse::AddressEntry;
using browse::AddressPage;
using browse::ProfileStatus;

namespace {

// env_ is built before SetUp runs, so the folder variables already point into the temporary root
// when the settings are opened. The recorder collects message boxes and beeps, which lets a test
// count the warnings.
class AddressBookFile : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "LogFileFolder", env_.Root() + "/logs/");
    ini.WriteString("IDList", "Name0", "太郎"_sj);
    ini.WriteString("IDList", "ID0", "AAA01111");
    // This member is in the list, so BookFileNames tests the refusal of its ID and not a failed
    // name lookup.
    ini.WriteString("IDList", "Name1", "Bad");
    ini.WriteString("IDList", "ID1", "..");
    ini.WriteInteger("IDList", "Count", 2);
    platform::ForceDirectories(env_.Root() + "/logs/PROFILE");
  }
  std::string Common() const { return env_.Home() + "COMMON.adr"; }
  void Profile(const std::string& id, const std::string& bytes) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(platform::WriteFileAtomic(env_.Root() + "/logs/PROFILE/" + id, bytes));
  }
  testing_support::TempEnv env_{nullptr};
  platform::ScopedMessageRecorder messages_;
};

TEST_F(AddressBookFile, ThreePagesRoundTripByteForByte) {
  // Holds the awkward cases of the format: an empty page name, a blank before "]", empty fields,
  // and a fourth field with commas of its own.
  const std::string text =
      "[友人]\r\n"_sj
      "花子,HNK00001,大学の友人,電話は夜\r\n"_sj
      "Bob,bob@example.com,,\r\n"
      "[]\r\n"
      "x,y,,memo, with, commas\r\n"
      "[仕事 ]\r\n"_sj;
  ASSERT_TRUE(platform::WriteFileAtomic(Common(), text));
  AddressBook book;
  book.Load(browse::CommonBookName());
  ASSERT_EQ(book.pages.size(), 3u);
  EXPECT_EQ(book.pages[1].name, "");
  EXPECT_EQ(book.pages[1].entries.at(0).memo2, "memo, with, commas");
  EXPECT_TRUE(book.pages[2].entries.empty());
  EXPECT_EQ(book.currentBookName, browse::CommonBookName());
  // Without this, the comparison below would also pass if Save wrote nothing, since the old file
  // holds the same bytes.
  ASSERT_TRUE(platform::DeleteFile(Common()));
  book.Save(browse::CommonBookName());
  EXPECT_EQ(platform::ReadFileBytes(Common()), text);
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(AddressBookFile, LinesAreReadByTheirCommasAndHeaders) {
  // One comma, five commas, no comma, then a second page.
  ASSERT_TRUE(platform::WriteLines(Common(), {"[A]", "name,ID", "n,a,m1,f4,f5,f6", "no comma here", "[B]"}));
  AddressBook book;
  book.Load(browse::CommonBookName());
  ASSERT_EQ(book.pages.size(), 2u);
  EXPECT_EQ(book.pages[0].name, "A");
  // A line is split at its first three commas and the fourth field takes the rest, so
  // "n,a,m1,f4,f5,f6" ends with "f4,f5,f6". With one comma both memos are empty. The line without
  // a comma gives no entry.
  EXPECT_EQ(book.pages[0].entries,
            (std::vector<AddressEntry>{{"name", "ID", "", ""}, {"n", "a", "m1", "f4,f5,f6"}}));
  EXPECT_EQ(book.pages[1].name, "B");
  EXPECT_TRUE(book.pages[1].entries.empty());
  book.Save(browse::CommonBookName());
  // Saving adds the missing commas, so "name,ID" becomes "name,ID,,". The line that gave no entry
  // is gone from the file.
  EXPECT_EQ(platform::ReadLines(Common()),
            (std::vector<std::string>{"[A]", "name,ID,,", "n,a,m1,f4,f5,f6", "[B]"}));
}

TEST_F(AddressBookFile, MissingFileOrNoHeaderGivesTheStandardPage) {
  AddressBook book;
  book.Load(browse::CommonBookName());
  ASSERT_EQ(book.pages.size(), 1u);
  EXPECT_EQ(book.pages[0].name, "標準"_sj);
  EXPECT_TRUE(book.pages[0].entries.empty());
  EXPECT_FALSE(platform::FileExists(Common()));  // written only by a save

  // Entry lines before the first header: each warns and is dropped.
  ASSERT_TRUE(platform::WriteLines(Common(), {"a,b", "", "c,d"}));
  // Loads into the same book again: the pages are replaced, not added to.
  book.Load(browse::CommonBookName());
  ASSERT_EQ(book.pages.size(), 1u);
  EXPECT_EQ(book.pages[0].name, "標準"_sj);
  EXPECT_TRUE(book.pages[0].entries.empty());
  // Three lines but two warnings: the empty line is passed over silently. Each warning is one box
  // and one beep.
  EXPECT_EQ(messages_.Texts("box"), (std::vector<std::string>(2, "アドレスファイルの形式が不適切です"_sj)));
  EXPECT_EQ(messages_.Texts("beep").size(), 2u);
}

TEST_F(AddressBookFile, LongLinesAreCutAndPagesStopAtTen) {
  std::vector<std::string> lines;
  for (int i = 0; i < 12; ++i) {
    lines.push_back("[P" + std::to_string(i) + "]");
    lines.push_back("e" + std::to_string(i) + ",ID");
  }
  lines.push_back("long," + std::string(300, 'x'));
  ASSERT_TRUE(platform::WriteLines(Common(), lines));
  AddressBook book;
  book.Load(browse::CommonBookName());
  // Headers P10 and P11 open no page, so e10, e11 and the long line follow e9 in page P9. The long
  // line has 5 + 300 = 305 bytes and is cut to 255, which leaves 250 for the address.
  ASSERT_EQ(book.pages.size(), 10u);
  // The eleventh and twelfth pages' entries stay in the tenth page.
  ASSERT_EQ(book.pages[9].entries.size(), 4u);
  EXPECT_EQ(book.pages[9].entries[1].name, "e10");
  EXPECT_EQ(book.pages[9].entries[3].address.size(), 250u);  // 255 bytes with "long,"
}

TEST_F(AddressBookFile, BookFileNames) {
  EXPECT_EQ(browse::AddressBookPath(browse::CommonBookName()), Common());
  // The member name is looked up in IDList and its ID names the file: Name0 has ID0, AAA01111.
  EXPECT_EQ(browse::AddressBookPath("太郎"_sj), env_.Home() + "AAA01111.Adr");
  // A member ID that would leave the program folder is refused.
  EXPECT_THROW(browse::AddressBookPath("Bad"), platform::Error);
}

TEST_F(AddressBookFile, ProfileStatusFromTheProfileFolder) {
  Profile("HAS00001", "はなこです\r\n二行目\r\n"_sj);
  Profile("NONE0001", "－該当する利用者のプロフィールはありません－\r\n"_sj);
  Profile("EMPTY001", "\r\nあとで\r\n"_sj);
  // The notice followed by more text counts as a real profile, so a line that merely begins with
  // the notice is not enough for NoProfile.
  Profile("LONG0001", "－該当する利用者のプロフィールはありません－です"_sj);
  platform::ForceDirectories(env_.Root() + "/logs/secret");
  // A real file outside the profile folder, which "../secret/x" would reach. Unchecked therefore
  // shows that the address was turned away, not that nothing was there.
  ASSERT_TRUE(platform::WriteFileAtomic(env_.Root() + "/logs/secret/x", "x"));
  const std::string logs = env_.Root() + "/logs/";
  struct Case {
    const char* address;
    ProfileStatus status;
  } cases[] = {{"HAS00001", ProfileStatus::Fetched},   {"has00001", ProfileStatus::Fetched},
               {"NONE0001", ProfileStatus::NoProfile}, {"EMPTY001", ProfileStatus::Fetched},
               {"LONG0001", ProfileStatus::Fetched},   {"MISSING1", ProfileStatus::Unchecked},
               {"../secret/x", ProfileStatus::Unchecked}, {"..", ProfileStatus::Unchecked}};
  // "has00001" finds the file HAS00001, so letter case does not matter. A profile whose first line
  // is empty still counts as fetched.
  for (const Case& c : cases) EXPECT_EQ(browse::ProfileStatusOf(logs, c.address), c.status) << c.address;

  // Load fills in the status of the entries while it reads the book. The e-mail address has no
  // profile file and stays Unchecked.
  ASSERT_TRUE(platform::WriteLines(Common(), {"[p]", "a,HAS00001", "b,NONE0001", "c,x@y.jp"}));
  AddressBook book;
  book.Load(browse::CommonBookName());
  ASSERT_EQ(book.pages[0].entries.size(), 3u);
  EXPECT_EQ(book.pages[0].entries[0].status, ProfileStatus::Fetched);
  EXPECT_EQ(book.pages[0].entries[1].status, ProfileStatus::NoProfile);
  EXPECT_EQ(book.pages[0].entries[2].status, ProfileStatus::Unchecked);
}

// A line that begins with "[" and ends with "]" reads as a page header, so an entry of that shape
// would be lost: "[name" with "memo]" is refused, while "[group]" with "x]y" ends in "y" and
// passes. A double-byte character whose last byte is 0x5D ends the line in "]" as well. A comma in
// the address or the first memo would shift the later fields; the last memo may hold commas.
TEST(AddressEntryRefusal, RefusedExactlyWhenTheFileWouldNotGiveItBack) {
  const std::string dash = "‐"_sj;  // 0x81 0x5D: its trail byte is "]"
  ASSERT_EQ(dash, std::string("\x81\x5D"));
  struct Case {
    AddressEntry e;
    bool refused;
  } cases[] = {
      {{"花子"_sj, "HNK00001", "メモ"_sj, "memo, with comma"}, false},
      {{"[group]", "ID", "", "x]y"}, false},
      {{"a]", "ID", "", "[b]"}, false},
      {{"[name", "ID", "", "memo]"}, true},
      {{"[name", "ID", "", "ハイフン"_sj + dash}, true},
      {{"n", "a,b", "", ""}, true},
      {{"n", "a", "m,1", ""}, true},
      {{"n", "a", "line\nbreak", ""}, true},
      {{"n", "a", "", std::string(250, 'x')}, false},  // 255 bytes with the commas
      {{"n", "a", "", std::string(251, 'x')}, true},
  };
  for (const Case& c : cases) {
    const std::vector<AddressPage> pages{{"p", {c.e}}};
    // Writes the entry, reads it back and holds EntryRefusal against the outcome. A change to the
    // format or to the refusal alone shows up here.
    const browse::ParsedBook back = browse::ParseAddressBook(platform::SplitLines(browse::FormatAddressBook(pages)));
    EXPECT_EQ(browse::EntryRefusal(c.e).has_value(), c.refused) << c.e.name << "," << c.e.memo2;
    EXPECT_EQ(back.pages == pages, !c.refused) << c.e.name << "," << c.e.memo2;
  }
  // The brackets take 2 bytes: 253 + 2 = 255 fits, while 254 + 2 = 256 would lose the "]".
  EXPECT_FALSE(browse::PageNameRefusal(std::string(253, 'p')));
  EXPECT_TRUE(browse::PageNameRefusal(std::string(254, 'p')));
}

TEST(AddressRows, NamePaddedToTwentyBytesNeverCut) {
  // The name takes 4 bytes, so 16 blanks fill it up to 20 and one more separates the first memo. A
  // name of 25 bytes gets just the separator. The address and the second memo do not appear.
  EXPECT_EQ(browse::AddressRowText({"花子"_sj, "ID", "友人"_sj, "x"}), "花子"_sj + std::string(16, ' ') + " 友人"_sj);
  EXPECT_EQ(browse::AddressRowText({std::string(25, 'n'), "ID", "m", ""}), std::string(25, 'n') + " m");
}

// Tabs of 40 pixels at 0, 40, 80; the tab set is 300 wide.
int TabAt(int x) { return x >= 0 && x < 120 ? x / 40 : -1; }

// The target is an index in the old order, and the page goes in front of the page there; 3 means
// after the last of three. nullopt leaves the order as it is, also for A dropped onto B, since A
// already stands just before B.
TEST(AddressPageDrag, TargetsAndMoves) {
  struct Case {
    int s, pressX, x;
    std::optional<int> target;
    const char* order;  // pages A B C after the drop
  } cases[] = {
      {0, 10, 90, 2, "BAC"},           // onto C: just before it
      {0, 10, 200, 3, "BCA"},          // past the last tab
      {0, 10, 50, std::nullopt, "ABC"},  // onto the right neighbour
      {0, 10, 30, std::nullopt, "ABC"},  // onto itself
      {2, 90, 10, 0, "CAB"},           // C onto A
      {2, 90, -20, 0, "CAB"},          // left of the first tab
      {1, 50, 10, 0, "BAC"},
      {0, 20, 10, std::nullopt, "ABC"},  // the first tab cannot go further left
      {2, 90, 200, std::nullopt, "ABC"},  // nor the last further right
      {1, 50, 50, std::nullopt, "ABC"},   // not moved
  };
  for (const Case& c : cases) {
    const std::optional<int> t = browse::TabDropTarget(c.s, 3, c.pressX, c.x, 300, TabAt);
    EXPECT_EQ(t, c.target) << c.s << " to x " << c.x;
    std::vector<AddressPage> pages{{"A", {}}, {"B", {}}, {"C", {}}};
    std::size_t at = static_cast<std::size_t>(c.s);
    // MovePage returns where the page ends up, which differs from the target on a move to the
    // right: A with target 3 ends at index 2. The last check of the loop finds the dragged page by
    // that index.
    if (t) at = browse::MovePage(pages, static_cast<std::size_t>(c.s), static_cast<std::size_t>(*t));
    std::string order;
    for (const AddressPage& p : pages) order += p.name;
    EXPECT_EQ(order, c.order) << c.s << " to x " << c.x;
    EXPECT_EQ(pages[at].name, std::string(1, "ABC"[c.s]));
  }
}

TEST(AddressRequests, RecipientsAndBlocks) {
  // Eight IDs of eight bytes fit (the eighth brings 71 bytes), the ninth does not.
  std::vector<std::string> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back("ABC0000" + std::to_string(i));
  const browse::RecipientInsert r = browse::InsertRecipients("", nine);
  ASSERT_EQ(r.texts.size(), 8u);
  EXPECT_EQ(r.texts[6].size(), 62u);
  EXPECT_EQ(r.texts[7].size(), 71u);
  EXPECT_EQ(r.warning, "アドレスは８個までです"_sj);

  const browse::RecipientInsert one = browse::InsertRecipients("OLD00001", {"x@y.jp"});
  EXPECT_EQ(one.texts, std::vector<std::string>{"x@y.jp"});  // an e-mail address replaces the text
  EXPECT_TRUE(one.warning.empty());

  EXPECT_EQ(browse::ProfileFetchLines({"AAA00001", "a@b.jp", "BBB00002"}).lines,
            (std::vector<std::string>{"*PROF AAA00001", "*PROF BBB00002"}));
  // A lower-case ID would stop the session's analysis: refused before anything is written.
  const browse::PadBlock lower = browse::ProfileFetchLines({"AAA00001", "abc00001"});
  EXPECT_TRUE(lower.lines.empty());
  EXPECT_EQ(lower.refusal, "abc00001 はプロフを取得できるIDではありません"_sj);
  EXPECT_EQ(browse::MailRequestLines("AAA00001").lines.at(1), "TO:AAA00001");
  const std::vector<std::string> mail = browse::MailRequestLines("a@b.jp").lines;
  EXPECT_EQ(mail, (std::vector<std::string>{"*Mail", "TO:INET:a@b.jp", "SUB:[題名を入力してください]"_sj, "",
                                            "［本文：１行半角80文字以下で改行を入れてください］"_sj, "", "/POST"}));
  EXPECT_EQ(mail[4].size(), 50u);
}

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for. It prints
// times and sets no limit on them.
TEST_F(AddressBookFile, DISABLED_BenchmarkTenPagesOfThousandEntries) {
  std::vector<std::string> lines;
  for (int p = 0; p < 10; ++p) {
    lines.push_back("[ページ"_sj + std::to_string(p) + "]");
    for (int i = 0; i < 1000; ++i)
      lines.push_back("名前"_sj + std::to_string(i) + ",ABC" + std::to_string(10000 + i) + ",メモ"_sj + ",memo2");
  }
  // Gives 100 of the 1000 IDs a profile file. The ten pages repeat the same IDs, so Load meets
  // found and missing files on each page.
  for (int i = 0; i < 1000; i += 10) Profile("ABC" + std::to_string(10000 + i), "profile\r\n");
  ASSERT_TRUE(platform::WriteLines(Common(), lines));
  using Clock = std::chrono::steady_clock;
  AddressBook book;
  const auto t0 = Clock::now();
  book.Load(browse::CommonBookName());
  const auto t1 = Clock::now();
  std::size_t rows = 0;
  // The sum is checked at the end, so the formatting being timed has a result that is used.
  for (const AddressEntry& e : book.pages[5].entries) rows += browse::AddressRowText(e).size();
  const auto t2 = Clock::now();
  book.Save(browse::CommonBookName());
  const auto t3 = Clock::now();
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("load %.1f ms, rows of a page %.2f ms, save %.1f ms\n", ms(t1 - t0), ms(t2 - t1), ms(t3 - t2));
  EXPECT_GT(rows, 0u);
  EXPECT_EQ(book.pages.size(), 10u);
}

}  // namespace
