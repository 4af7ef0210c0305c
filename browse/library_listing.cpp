#include "browse/library_listing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"

namespace browse {

namespace {

// Sort key: numbers rank above every cell that is not a number; those keep
// their present order (value is minus their place), so sorting a table that
// was written sorted changes nothing.
struct Key {
  bool number = false;
  long long value = 0;
};
inline bool Less(const Key& a, const Key& b) {
  return a.number == b.number ? a.value < b.value : b.number;
}


bool IsBlankOnly(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

int ListGaugePercent(std::uint64_t count, std::uint64_t size) {
  if (size == 0) return 100;
  const auto p = count >= size ? 101 : static_cast<unsigned __int128>(count) * 100 / size + 1;
  return p > 100 ? 100 : static_cast<int>(p);
}

void LibraryListing::ClearListGrid() {
  rows_.clear();
  byNumber_.clear();
  otherRows_.clear();
  afterStop_ = false;
}

bool LibraryListing::OpenListFile(const std::string& path, const Progress& progress) {
  listFile_ = path;
  if (!LoadListFile(progress)) return false;
  SortAll(kNumberColumn);
  return true;
}

bool LibraryListing::LoadListFile(const Progress& progress) {
  ClearListGrid();
  readable_ = false;
  loadedBytes_ = platform::ReadFileBytes(platform::ResolvePath(listFile_));
  if (!loadedBytes_) return false;
  ReadCaptures(*loadedBytes_, progress);
  readable_ = true;
  return true;
}

void LibraryListing::ReadCaptures(const std::string& bytes, const Progress& progress) {
  ClearListGrid();
  const std::vector<std::string> lines = platform::SplitLines(bytes);
  const std::uint64_t size = bytes.size();
  std::uint64_t count = 0;
  int shown = -1;
  rows_.reserve(lines.size());
  for (const std::string& whole : lines) {
    const std::string line = engine::CapturedLine(whole);
    count += line.size() + 2;
    const int percent = ListGaugePercent(count, size);
    if (progress && percent != shown) progress(percent);
    shown = percent;
    MergeLine(line);
  }
}

void LibraryListing::MergeLine(const std::string& captured) {
  // An empty line or a lone prompt only ends one capture; a later capture may follow.
  const std::string line = engine::StripListPrompt(captured);
  if (IsBlankOnly(line)) {
    afterStop_ = true;
    return;
  }
  const int k = FindListRow(line);
  if (k != -1) {
    SetListRow(line, k);
    return;
  }
  // No entry number to merge by: the row is kept once, and only from the
  // first capture (later ones bring the session's menus and answers).
  const engine::LibListRow row = engine::ParseLibListRow(line);
  if (!platform::DecimalNumber(row.cells[kNumberColumn]) && (afterStop_ || otherRows_.count(engine::FormatLibListRow(row))))
    return;
  AddListRow(line);
}

int LibraryListing::FindListRow(const std::string& line) const {
  const std::string t = engine::SkipLeadingBlanks(line);
  const std::size_t blank = t.find(' ');
  const auto w = platform::DecimalNumber(blank == std::string::npos ? "" : t.substr(0, blank));
  if (!w) return -1;
  const auto it = byNumber_.find(*w);
  return it == byNumber_.end() ? -1 : static_cast<int>(it->second) + 1;
}

void LibraryListing::AddListRow(const std::string& line) {
  rows_.push_back(engine::ParseLibListRow(line));
  IndexRow(rows_.size() - 1);
}

void LibraryListing::SetListRow(const std::string& line, int row) {
  engine::LibListRow& r = rows_.at(static_cast<std::size_t>(row - 1));
  const auto before = platform::DecimalNumber(r.cells[kNumberColumn]);
  r = engine::ParseLibListRow(line);
  // Merging sets a row to a line of its own number; anything else re-indexes.
  if (!before || before != platform::DecimalNumber(r.cells[kNumberColumn])) Reindex();
}

void LibraryListing::IndexRow(std::size_t index) {
  const engine::LibListRow& r = rows_[index];
  if (const auto n = platform::DecimalNumber(r.cells[kNumberColumn])) byNumber_.emplace(*n, index);
  else otherRows_.insert(engine::FormatLibListRow(r));
}

void LibraryListing::Reindex() {
  byNumber_.clear();
  otherRows_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) IndexRow(i);
}

void LibraryListing::SortListRows(int column, int first, int last) {
  if (first < 1 || last > RowCount() || first >= last) return;
  const std::size_t lo0 = static_cast<std::size_t>(first - 1);
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  std::vector<Key> key(n);
  std::vector<std::size_t> perm(n);
  for (std::size_t i = 0; i < n; ++i) {
    perm[i] = lo0 + i;
    if (const auto v = platform::DecimalNumber(rows_[lo0 + i].cells[static_cast<std::size_t>(column)])) key[i] = {true, *v};
    else key[i] = {false, -static_cast<long long>(i)};
  }

  // The middle-pivot quicksort, its recursion kept on an explicit stack in the
  // same order (left part first), so equal values end where the recursive form
  // leaves them. It needs n log n steps on sorted input and on many equal
  // values; should a pathological order exceed a generous budget, the ranges
  // still pending are finished by a stable sort instead.
  auto swapAt = [&](std::ptrdiff_t a, std::ptrdiff_t b) {
    std::swap(key[static_cast<std::size_t>(a)], key[static_cast<std::size_t>(b)]);
    std::swap(perm[static_cast<std::size_t>(a)], perm[static_cast<std::size_t>(b)]);
  };
  // Ordinary listings take about n log n steps; an order built to defeat the
  // middle pivot (ascending then descending values, say) can take n * n.
  const double budget = 16.0 * static_cast<double>(n) * (std::log2(static_cast<double>(n)) + 2.0);
  double steps = 0;
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> pending{{0, static_cast<std::ptrdiff_t>(n) - 1}};
  while (!pending.empty()) {
    const auto [lo, hi] = pending.back();
    pending.pop_back();
    if (steps > budget) {
      // Largest first; equal values keep their present order.
      std::vector<std::pair<Key, std::size_t>> part;
      for (std::ptrdiff_t i = lo; i <= hi; ++i)
        part.emplace_back(key[static_cast<std::size_t>(i)], perm[static_cast<std::size_t>(i)]);
      std::stable_sort(part.begin(), part.end(), [](const auto& a, const auto& b) { return Less(b.first, a.first); });
      for (std::ptrdiff_t i = lo; i <= hi; ++i) {
        key[static_cast<std::size_t>(i)] = part[static_cast<std::size_t>(i - lo)].first;
        perm[static_cast<std::size_t>(i)] = part[static_cast<std::size_t>(i - lo)].second;
      }
      continue;
    }
    const Key p = key[static_cast<std::size_t>((lo + hi) / 2)];
    std::ptrdiff_t i = lo, j = hi;
    for (;;) {
      while (Less(p, key[static_cast<std::size_t>(i)])) ++i;
      while (Less(key[static_cast<std::size_t>(j)], p)) --j;
      if (i >= j) break;
      swapAt(i, j);
      ++i;
      --j;
    }
    steps += static_cast<double>(hi - lo + 1);
    // Pushed right first, so the left part runs first, as the recursion does.
    if (j + 1 < hi) pending.emplace_back(j + 1, hi);
    if (lo < i - 1) pending.emplace_back(lo, i - 1);
  }

  std::vector<engine::LibListRow> sorted;
  sorted.reserve(n);
  for (std::size_t i = 0; i < n; ++i) sorted.push_back(std::move(rows_[perm[i]]));
  std::move(sorted.begin(), sorted.end(), rows_.begin() + static_cast<std::ptrdiff_t>(lo0));
  Reindex();
}

void LibraryListing::SortAll(int column) {
  if (RowCount() > 0) SortListRows(column, 1, RowCount());
}

ListSave LibraryListing::SaveListFile() {
  if (!readable_ || listFile_.empty()) return ListSave::NotRead;
  const std::string path = platform::ResolvePath(listFile_);
  // A session may have appended a capture while the listing was shown, or
  // fetched it anew: the table is made again from what the file holds now.
  // The file is looked at again once the new text is made, so a capture that
  // arrives meanwhile is read too.
  std::string bytes;
  for (int round = 0; round < 5; ++round) {
    const std::optional<std::string> now = platform::ReadFileBytes(path);
    if (!now) return ListSave::NotRead;  // gone meanwhile: nothing of it is written back
    if (round > 0 && now == loadedBytes_) break;
    if (now != loadedBytes_) {
      ReadCaptures(*now, {});
      SortAll(kNumberColumn);
      loadedBytes_ = now;
    }
    bytes.clear();
    for (const engine::LibListRow& r : rows_) bytes += engine::FormatLibListRow(r) + "\r\n";
  }
  if (!platform::WriteFileAtomic(path, bytes)) return ListSave::Failed;
  loadedBytes_ = std::move(bytes);
  return ListSave::Written;
}

}  // namespace browse
