#include "browse/library_listing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

using Lines = std::vector<std::string>;

// A listing line: number, ID, date, size, references, format, description.
std::string Entry(const std::string& number, int refs, const std::string& desc = "DATA.LZH  some file") {
  // The words become cells 0 to 5: number, ID, date, size, references, format. The rest of the
  // line is cell 6 with its blanks kept, so the tests look at cells[4] for the count and cells[6]
  // for the description.
  return number + " ABC01234 96/04/01 12345 " + platform::IntToStr(refs) + " BIN " + desc;
}

// Fixture with a folder of its own for each test and one listing object. The listing keeps its
// path and rows between calls, so several tests open, change and save the same one.
class Listing : public ::testing::Test {
 protected:
  std::string Write(const Lines& lines) {
    // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
    // returns void.
    EXPECT_TRUE(platform::WriteLines(path_, lines));
    return path_;
  }
  static std::vector<std::string> Column(const browse::LibraryListing& l, int c) {
    std::vector<std::string> out;
    // Rows count from 1 up to and including RowCount(), cells from 0.
    for (int r = 1; r <= l.RowCount(); ++r) out.push_back(l.Row(r).cells[static_cast<std::size_t>(c)]);
    return out;
  }
  // The marker line keeps a file that cannot be read apart from an empty one.
  Lines FileLines() const { return platform::ReadLines(path_).value_or(Lines{"<unreadable>"}); }

  testing_support::TempDir dir_;
  // Uses dir_, so it must be declared after it.
  std::string path_ = dir_.Path() + "/FTEST#3";
  browse::LibraryListing listing_;
};

TEST_F(Listing, ARepeatedEntryKeepsItsFirstPlaceWithTheLaterFields) {
  Write({Entry("5", 1), Entry("12", 2, "OLD.LZH"), Entry("7", 3), Entry("12", 9, "新しい説明 です"_sj)});
  ASSERT_TRUE(listing_.OpenListFile(path_));
  // Read again without the sort: 12 stays in second place.
  ASSERT_TRUE(listing_.LoadListFile());
  EXPECT_EQ(Column(listing_, 0), (Lines{"5", "12", "7"}));
  EXPECT_EQ(listing_.Row(2).cells[4], "9");
  EXPECT_EQ(listing_.Row(2).cells[6], "新しい説明 です"_sj);
  // Leading blanks are skipped and the first word is taken as the number; the result is a row
  // counted from 1, or -1.
  EXPECT_EQ(listing_.FindListRow("  12 x y"), 2);
  EXPECT_EQ(listing_.FindListRow("13 x"), -1);
  EXPECT_EQ(listing_.FindListRow("12"), -1);  // no blank after the word: no number

  ASSERT_TRUE(listing_.OpenListFile(path_));
  EXPECT_EQ(Column(listing_, 0), (Lines{"12", "7", "5"}));
  ASSERT_EQ(listing_.SaveListFile(), browse::ListSave::Written);
  // The four lines have become three, written in the order the rows are shown.
  EXPECT_EQ(FileLines(), (Lines{Entry("12", 9, "新しい説明 です"_sj), Entry("7", 3), Entry("5", 1)}));
}

TEST_F(Listing, EveryAppendedCaptureIsReadWithItsPromptsRemoved) {
  // Three captures appended by sessions; the first line carries a prompt too.
  Write({
      "＞"_sj + Entry("3", 1),
      Entry("5", 1),
      "＞"_sj + Entry("7", 2),
      "＞"_sj,
      Entry("9", 4),
      "＞"_sj + Entry("5", 6, "UPDATED.LZH"),
      "",
      "   ",
      "＞   "_sj,
      Entry("11", 2),
  });
  // Blank lines and lines holding only a prompt neither give a row nor end the reading. Six of the
  // ten lines are entries, and 5 comes twice, which leaves five rows.
  ASSERT_TRUE(listing_.OpenListFile(path_));
  EXPECT_EQ(Column(listing_, 0), (Lines{"11", "9", "7", "5", "3"}));
  EXPECT_EQ(listing_.Row(4).cells[6], "UPDATED.LZH");
  ASSERT_EQ(listing_.SaveListFile(), browse::ListSave::Written);
  EXPECT_EQ(FileLines().size(), 5u);
  // Saved once, read again: the same file.
  const Lines saved = FileLines();
  ASSERT_TRUE(listing_.OpenListFile(path_));
  ASSERT_EQ(listing_.SaveListFile(), browse::ListSave::Written);
  EXPECT_EQ(FileLines(), saved);
}

TEST_F(Listing, RowsWithoutANumberComeLastOnceEach) {
  // A number is what the PAD language reads as one: no sign, at most 2147483647.
  Write({Entry("12", 1), Entry("2147483647", 2, "A"), "番号 ID 登録日"_sj, Entry("2147483648", 3),
         Entry("2147483647", 5, "B"), "番号 ID 登録日"_sj, Entry("+4", 1), Entry("0012", 7)});
  ASSERT_TRUE(listing_.OpenListFile(path_));
  Lines numbers = Column(listing_, 0);
  ASSERT_EQ(numbers.size(), 5u);
  EXPECT_EQ(Lines(numbers.begin(), numbers.begin() + 2), (Lines{"2147483647", "0012"}));
  std::sort(numbers.begin() + 2, numbers.end());
  EXPECT_EQ(Lines(numbers.begin() + 2, numbers.end()), (Lines{"+4", "2147483648", "番号"_sj}));
  EXPECT_EQ(listing_.Row(1).cells[6], "B");
  EXPECT_EQ(listing_.Row(2).cells[4], "7");  // "0012" is entry 12
  listing_.SortAll(browse::LibraryListing::kReferenceColumn);
  EXPECT_EQ(listing_.Row(1).cells[0], "0012");
  EXPECT_EQ(listing_.Row(listing_.RowCount()).cells[0], "番号"_sj);  // its reference cell is no number
}

// Open, close (write back), open: the table read back is the table written,
// and a second write leaves the file as it was.
TEST_F(Listing, WhatIsWrittenReadsBackToTheSameTable) {
  const std::string longDesc(255 - 3, 'd');  // "12 " and one word: a 255-byte line of two words
  struct Case {
    const char* what;
    Lines file;
    Lines rows;  // column 0 after the first open
  } cases[] = {
      {"entries after a doubled prompt",
       {Entry("5", 1), "＞＞"_sj + Entry("12", 3, "NOT.LZH"), Entry("12", 2, "REAL.LZH")},
       {"12", "5", "＞12"_sj}},
      {"a prompt after a blank", {" ＞"_sj + Entry("12", 3, "NOT.LZH"), Entry("12", 2, "REAL.LZH")},
       {"12", "＞12"_sj}},
      {"menus and answers after a stop line",
       {"番号 ID"_sj, Entry("3", 1), "＞"_sj, "ライブラリ 3"_sj, "1", Entry("4", 1), "", "番号 ID"_sj, "＞１"_sj},
       {"4", "3", "番号"_sj}},
      {"a 255-byte line of two words", {"12 " + longDesc, Entry("3", 1)}, {"12", "3"}},
      {"a line of one word and a lone prompt", {"lone", "＞＞"_sj, Entry("3", 1)}, {"3", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.file);
    ASSERT_TRUE(listing_.OpenListFile(path_));
    EXPECT_EQ(Column(listing_, 0), c.rows);
    std::vector<engine::LibListRow> first;
    for (int r = 1; r <= listing_.RowCount(); ++r) first.push_back(listing_.Row(r));
    ASSERT_EQ(listing_.SaveListFile(), browse::ListSave::Written);
    const std::string written = *platform::ReadFileBytes(path_);
    ASSERT_TRUE(listing_.OpenListFile(path_));
    ASSERT_EQ(listing_.RowCount(), static_cast<int>(first.size()));
    for (int r = 1; r <= listing_.RowCount(); ++r) EXPECT_EQ(listing_.Row(r).cells, first[r - 1].cells) << r;
    ASSERT_EQ(listing_.SaveListFile(), browse::ListSave::Written);
    EXPECT_EQ(*platform::ReadFileBytes(path_), written);
    // The long line keeps its length: empty cells are not written as blanks.
    if (c.file.front().size() == 255) {
      EXPECT_EQ(platform::SplitLines(written).front(), c.file.front());
    }
  }
}

TEST_F(Listing, ALineOverTheReadersLimitKeepsExactlyItsFirst255Bytes) {
  std::string line = Entry("9", 1, "");
  while (line.size() < 300) line += "w" + platform::IntToStr(static_cast<long long>(line.size())) + " ";
  Write({line, Entry("3", 1)});
  ASSERT_TRUE(listing_.OpenListFile(path_));
  ASSERT_EQ(listing_.SaveListFile(), browse::ListSave::Written);
  EXPECT_EQ(FileLines(), (Lines{line.substr(0, 255), Entry("3", 1)}));
}

TEST_F(Listing, EqualReferenceCountsComeOutInTheQuicksortsOrder) {
  Write({Entry("1", 5), Entry("2", 3), Entry("3", 5), Entry("4", 3), Entry("5", 5)});
  // Opening gives entries 5 4 3 2 1 with counts 5 3 5 3 5. The middle count 5 is the pivot: the
  // two ends swap, then entries 4 and 3, which gives 1 3 4 2 5. Sorting the first two and the last
  // three in the same way gives 3 1 and 5 2 4.
  ASSERT_TRUE(listing_.OpenListFile(path_));
  listing_.SortAll(browse::LibraryListing::kReferenceColumn);
  // A stable sort would give 5 3 1 4 2.
  EXPECT_EQ(Column(listing_, 0), (Lines{"3", "1", "5", "2", "4"}));
  EXPECT_EQ(Column(listing_, 4), (Lines{"5", "5", "5", "3", "3"}));
  listing_.SortAll(browse::LibraryListing::kNumberColumn);
  EXPECT_EQ(Column(listing_, 0), (Lines{"5", "4", "3", "2", "1"}));
}

// The middle-pivot quicksort, recursive, as the grid sort is defined.
void ReferenceSort(std::vector<std::pair<int, int>>& v, int lo, int hi) {
  // The pivot is kept as a value, because the swaps may move the element it came from.
  const int p = v[static_cast<std::size_t>((lo + hi) / 2)].first;
  int i = lo, j = hi;
  // Sorts downwards. Both scans stop at values equal to the pivot, so neither runs out of the
  // range, and equal counts do change places. Making a comparison non-strict would alter the order
  // of ties that the tests rely on.
  for (;;) {
    while (p < v[static_cast<std::size_t>(i)].first) ++i;
    while (v[static_cast<std::size_t>(j)].first < p) --j;
    if (i >= j) break;
    std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
    ++i;
    --j;
  }
  // If the scans met on one element, it equals the pivot and is left out of both parts. The
  // conditions skip parts of fewer than two elements.
  if (lo < i - 1) ReferenceSort(v, lo, i - 1);
  if (j + 1 < hi) ReferenceSort(v, j + 1, hi);
}

TEST_F(Listing, SortMatchesTheRecursiveQuicksortOnAwkwardInputs) {
  // A fixed seed gives the same inputs on every run.
  std::mt19937 rng(7);
  struct Input {
    const char* what;
    std::vector<int> refs;
  };
  std::vector<Input> inputs;
  for (int n : {2, 3, 17, 200}) {
    std::vector<int> few(static_cast<std::size_t>(n));
    // Only the values 0 to 3 occur, so ties are frequent and their order is really tested.
    for (int& x : few) x = static_cast<int>(rng() % 4);
    inputs.push_back({"few distinct values", few});
  }
  std::vector<int> sorted(20000), equal(20000, 7), rising(20000);
  // The sort puts the largest first, so falling counts are the ones already in order.
  for (int i = 0; i < 20000; ++i) sorted[static_cast<std::size_t>(i)] = 20000 - i, rising[static_cast<std::size_t>(i)] = i;
  inputs.push_back({"already sorted", sorted});
  inputs.push_back({"sorted the other way", rising});
  inputs.push_back({"all equal", equal});

  for (const Input& in : inputs) {
    SCOPED_TRACE(std::string(in.what) + " n=" + std::to_string(in.refs.size()));
    Lines lines;
    std::vector<std::pair<int, int>> expected;  // (refs, entry)
    for (std::size_t i = 0; i < in.refs.size(); ++i) {
      lines.push_back(Entry(platform::IntToStr(static_cast<long long>(i) + 1), in.refs[i]));
      expected.emplace_back(in.refs[i], static_cast<int>(i) + 1);
    }
    Write(lines);
    ASSERT_TRUE(listing_.OpenListFile(path_));
    // Opening has sorted by number, largest first, which reverses the file. Loading again restores
    // file order, the order in which expected was filled; without it the two sorts would start
    // from different rows.
    ASSERT_TRUE(listing_.LoadListFile());  // in file order again
    listing_.SortAll(browse::LibraryListing::kReferenceColumn);
    ReferenceSort(expected, 0, static_cast<int>(expected.size()) - 1);
    std::vector<std::string> want;
    for (const auto& e : expected) want.push_back(platform::IntToStr(e.second));
    // Entry numbers are compared rather than counts, so a different order among equal counts fails
    // too.
    EXPECT_EQ(Column(listing_, 0), want);
  }
}

// Values that drive the middle-pivot quicksort to n * n steps (McIlroy's
// adversary): undecided values count as the smallest, and the one a
// comparison needs is fixed as the largest not yet given.
std::vector<int> AdversarialValues(int n) {
  const int gas = -1;
  std::vector<int> value(static_cast<std::size_t>(n), gas), a(static_cast<std::size_t>(n));
  int next = n, candidate = 0;
  for (int k = 0; k < n; ++k) a[static_cast<std::size_t>(k)] = k;
  auto less = [&](int x, int y) {
    int& vx = value[static_cast<std::size_t>(x)];
    int& vy = value[static_cast<std::size_t>(y)];
    if (vx == gas && vy == gas) (x == candidate ? vx : vy) = next--;
    if (vx == gas) candidate = x;
    else if (vy == gas) candidate = y;
    return vx < vy;
  };
  std::vector<std::pair<int, int>> pending{{0, n - 1}};
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
    const int p = a[static_cast<std::size_t>((lo + hi) / 2)];
    int i = lo, j = hi;
    for (;;) {
      while (less(p, a[static_cast<std::size_t>(i)])) ++i;
      while (less(a[static_cast<std::size_t>(j)], p)) --j;
      if (i >= j) break;
      std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
    if (j + 1 < hi) pending.emplace_back(j + 1, hi);
    if (lo < i - 1) pending.emplace_back(lo, i - 1);
  }
  for (int& v : value)
    if (v == gas) v = next--;
  return value;
}

TEST_F(Listing, AnOrderThatDefeatsTheQuicksortStillSortsFully) {
  for (int n : {3000, 20000}) {
    SCOPED_TRACE(n);
    // Ascending then descending counts, and the adversary's order.
    for (int kind = 0; kind < 2; ++kind) {
      std::vector<int> refs = AdversarialValues(n);
      if (kind == 0)
        for (int i = 0; i < n; ++i) refs[static_cast<std::size_t>(i)] = i < n / 2 ? i : n - i;
      Lines lines;
      for (int i = 0; i < n; ++i) lines.push_back(Entry(platform::IntToStr(i + 1), refs[static_cast<std::size_t>(i)]));
      Write(lines);
      ASSERT_TRUE(listing_.OpenListFile(path_));
      listing_.SortAll(browse::LibraryListing::kReferenceColumn);
      ASSERT_EQ(listing_.RowCount(), n);
      std::vector<int> got, want(refs);
      std::vector<std::string> numbers = Column(listing_, 0);
      for (const std::string& c : Column(listing_, 4)) got.push_back(std::stoi(c));
      std::sort(want.rbegin(), want.rend());
      EXPECT_EQ(got, want);
      std::sort(numbers.begin(), numbers.end());
      EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end());  // every row once
    }
  }
}

TEST_F(Listing, AListingThatCannotBeReadIsNeverWritten) {
  ASSERT_FALSE(listing_.OpenListFile(path_));  // missing
  EXPECT_FALSE(listing_.Readable());
  // Saving after a failed read must not create the file either.
  EXPECT_EQ(listing_.SaveListFile(), browse::ListSave::NotRead);
  EXPECT_FALSE(platform::FileExists(path_));

  // A folder where the listing should be: not read, and left alone.
  ASSERT_EQ(::mkdir(path_.c_str(), 0700), 0);
  EXPECT_FALSE(listing_.OpenListFile(path_));
  EXPECT_EQ(listing_.SaveListFile(), browse::ListSave::NotRead);
  EXPECT_TRUE(platform::DirectoryExists(path_));
}

TEST_F(Listing, WhatASessionAppendsWhileTheListingIsShownIsMergedBeforeTheWrite) {
  Write({Entry("5", 1), Entry("7", 1)});
  ASSERT_TRUE(listing_.OpenListFile(path_));
  // The session's next capture: entry 7 again with new counts, and two new entries.
  ASSERT_TRUE(platform::AppendFileBytes(path_, platform::JoinLines({"＞"_sj + Entry("9", 3), Entry("7", 8), "＞"_sj,
                                                                     Entry("8", 2)})));
  ASSERT_EQ(listing_.SaveListFile(), browse::ListSave::Written);
  EXPECT_EQ(FileLines(), (Lines{Entry("9", 3), Entry("8", 2), Entry("7", 8), Entry("5", 1)}));
  EXPECT_EQ(listing_.RowCount(), 4);

  // Deleted and fetched anew meanwhile: what the new file holds, and nothing
  // of the old one, is written back.
  ASSERT_TRUE(platform::WriteLines(path_, {"＞"_sj + Entry("10", 1), Entry("5", 4), "＞"_sj}));
  ASSERT_EQ(listing_.SaveListFile(), browse::ListSave::Written);
  EXPECT_EQ(FileLines(), (Lines{Entry("10", 1), Entry("5", 4)}));
  EXPECT_EQ(listing_.RowCount(), 2);
  // Deleted and not yet fetched: nothing is written.
  ASSERT_TRUE(platform::DeleteFile(path_));
  EXPECT_EQ(listing_.SaveListFile(), browse::ListSave::NotRead);
  EXPECT_FALSE(platform::FileExists(path_));
}

TEST_F(Listing, TheRewriteKeepsTheFilesModeAndFindsItIgnoringCase) {
  Write({Entry("1", 1)});
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  // Opened in lower case while the file on disk is FTEST#3; the save must write to that file and
  // not make a second one.
  ASSERT_TRUE(listing_.OpenListFile(dir_.Path() + "/ftest#3"));
  ASSERT_EQ(listing_.SaveListFile(), browse::ListSave::Written);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(platform::ListFolder(dir_.Path()), (Lines{"FTEST#3"}));  // no temporary file left beside it
}

TEST(ListGauge, StaysWithinOneHundred) {
  // The results fit 1 + count * 100 / size, capped at 100, with size 0 giving 100: 5 of 10 gives
  // 51. In the last case count is one below 2 to the power 63, so a plain 64-bit count * 100 would
  // overflow.
  struct Case {
    std::uint64_t count, size;
    int percent;
  } cases[] = {{0, 0, 100}, {10, 0, 100}, {0, 10, 1}, {5, 10, 51}, {9, 10, 91}, {10, 10, 100}, {12, 10, 100},
               {~0ull / 2, ~0ull / 2 + 1, 100}};
  for (const Case& c : cases) EXPECT_EQ(browse::ListGaugePercent(c.count, c.size), c.percent) << c.count << "/" << c.size;
}

}  // namespace
