// How long a large library listing takes to read, merge, sort and write back.
// Not part of the normal run:
//   browse_tests --gtest_also_run_disabled_tests --gtest_filter='*ListingBenchmark*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "browse/library_listing.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Three captures of the whole library, largest number first as the online
// listing shows it, each after the previous one's stop line; reference counts
// grow between captures and repeat a lot.
std::string ThreeCaptures(int entries) {
  std::mt19937 rng(1);
  std::string text;
  for (int capture = 0; capture < 3; ++capture) {
    for (int n = entries; n >= 1; --n) {
      const int refs = static_cast<int>(rng() % 50) + capture;
      text += (n % 10 == 0 ? "＞"_sj : std::string()) + platform::IntToStr(n) + " ABC01234 96/04/01 " +
              platform::IntToStr(1000 + n) + " " + platform::IntToStr(refs) + " LZH " + "ファイル"_sj +
              platform::IntToStr(n) + ".LZH  " + "説明の文です"_sj + "\r\n";
    }
    text += "＞"_sj + "\r\n";
  }
  return text;
}

TEST(ListingBenchmark, DISABLED_ThreeCapturesLoadedSortedAndSaved) {
  for (int entries : {1000, 10000, 100000}) {
    testing_support::TempDir dir;
    const std::string path = dir.Path() + "/BIG#1";
    const std::string captured = ThreeCaptures(entries);
    ASSERT_TRUE(platform::WriteFileAtomic(path, captured));

    browse::LibraryListing listing;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(listing.OpenListFile(path));  // read, merged, sorted by number
    const double load = Ms(start);
    auto t = std::chrono::steady_clock::now();
    listing.SortAll(browse::LibraryListing::kReferenceColumn);
    const double byRefs = Ms(t);
    t = std::chrono::steady_clock::now();
    listing.SortAll(browse::LibraryListing::kNumberColumn);
    const double byNumber = Ms(t);
    t = std::chrono::steady_clock::now();
    ASSERT_EQ(listing.SaveListFile(), browse::ListSave::Written);
    const double save = Ms(t);
    const double total = Ms(start);

    ASSERT_EQ(listing.RowCount(), entries);
    EXPECT_EQ(listing.Row(1).cells[0], platform::IntToStr(entries));
    std::printf("%6d entries x3 (%zu bytes): load+merge+sort %.1f ms, by references %.1f ms, by number %.1f ms, "
                "save %.1f ms, total %.1f ms\n",
                entries, captured.size(), load, byRefs, byNumber, save, total);
  }
}

// Reference counts rising to the middle and falling again: the order that
// costs the middle-pivot quicksort the most among plain patterns.
TEST(ListingBenchmark, DISABLED_OrganPipeReferenceCounts) {
  for (int entries : {10000, 100000}) {
    testing_support::TempDir dir;
    const std::string path = dir.Path() + "/PIPE#1";
    std::string text;
    for (int n = entries; n >= 1; --n)
      text += platform::IntToStr(n) + " ABC01234 96/04/01 100 " + platform::IntToStr(n > entries / 2 ? entries - n : n) +
              " LZH X.LZH\r\n";
    ASSERT_TRUE(platform::WriteFileAtomic(path, text));
    browse::LibraryListing listing;
    ASSERT_TRUE(listing.OpenListFile(path));
    const auto t = std::chrono::steady_clock::now();
    listing.SortAll(browse::LibraryListing::kReferenceColumn);
    std::printf("%6d entries, organ-pipe reference counts: sorted in %.1f ms\n", entries, Ms(t));
  }
}

}  // namespace
