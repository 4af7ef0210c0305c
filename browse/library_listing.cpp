#include "browse/library_listing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"

namespace browse {

namespace {

// Sort key: numbers rank above every cell that is not a number.
struct Key {
  bool number = false;
  long long value = 0;
};
inline bool Less(const Key& a, const Key& b) { return b.number && (!a.number || a.value < b.value); }

bool IsBlankOnly(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::optional<long long> ListCellNumber(const std::string& cell) {
  if (auto v = WholeNumber(cell)) return v;
  // Plain decimal digits past the 32-bit range.
  std::size_t i = cell.find_first_not_of(' ');
  std::size_t end = cell.find_last_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  if (cell[i] == '+' || cell[i] == '-') negative = cell[i++] == '-';
  if (i > end) return std::nullopt;
  long long v = 0;
  for (; i <= end; ++i) {
    const char c = cell[i];
    if (c < '0' || c > '9') return std::nullopt;
    if (v > (std::numeric_limits<long long>::max() - (c - '0')) / 10) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

int ListGaugePercent(std::uint64_t count, std::uint64_t size) {
  if (size == 0) return 100;
  const auto p = count >= size ? 101 : static_cast<unsigned __int128>(count) * 100 / size + 1;
  return p > 100 ? 100 : static_cast<int>(p);
}

void LibraryListing::ClearListGrid() {
  rows_.clear();
  byNumber_.clear();
  otherRows_.clear();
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
  const std::vector<std::string> lines = platform::SplitLines(*loadedBytes_);
  const std::uint64_t size = loadedBytes_->size();
  std::uint64_t count = 0;
  int shown = -1;
  rows_.reserve(lines.size());
  for (const std::string& whole : lines) {
    const std::string line = CapturedLine(whole);
    count += line.size() + 2;
    const int percent = ListGaugePercent(count, size);
    if (progress && percent != shown) progress(percent);
    shown = percent;
    MergeLine(line);
  }
  readable_ = true;
  return true;
}

void LibraryListing::MergeLine(const std::string& captured) {
  // An empty line or a lone prompt only ends one capture; a later capture may follow.
  const std::string line = StripListPrompt(captured);
  if (IsBlankOnly(line)) return;
  const int k = FindListRow(line);
  if (k != -1) {
    SetListRow(line, k);
    return;
  }
  // No entry number to merge by: the row is kept once.
  const LibListRow row = ParseLibListRow(line);
  if (!ListCellNumber(row.cells[kNumberColumn]) && otherRows_.count(FormatLibListRow(row))) return;
  AddListRow(line);
}

int LibraryListing::FindListRow(const std::string& line) const {
  const std::string t = SkipLeadingBlanks(line);
  const std::size_t blank = t.find(' ');
  const auto w = ListCellNumber(blank == std::string::npos ? "" : t.substr(0, blank));
  if (!w) return -1;
  const auto it = byNumber_.find(*w);
  return it == byNumber_.end() ? -1 : static_cast<int>(it->second) + 1;
}

void LibraryListing::AddListRow(const std::string& line) {
  rows_.push_back(ParseLibListRow(line));
  IndexRow(rows_.size() - 1);
}

void LibraryListing::SetListRow(const std::string& line, int row) {
  LibListRow& r = rows_.at(static_cast<std::size_t>(row - 1));
  const auto before = ListCellNumber(r.cells[kNumberColumn]);
  r = ParseLibListRow(line);
  // Merging sets a row to a line of its own number; anything else re-indexes.
  if (!before || before != ListCellNumber(r.cells[kNumberColumn])) Reindex();
}

void LibraryListing::IndexRow(std::size_t index) {
  const LibListRow& r = rows_[index];
  if (const auto n = ListCellNumber(r.cells[kNumberColumn])) byNumber_.emplace(*n, index);
  else otherRows_.insert(FormatLibListRow(r));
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
    if (const auto v = ListCellNumber(rows_[lo0 + i].cells[static_cast<std::size_t>(column)])) key[i] = {true, *v};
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

  std::vector<LibListRow> sorted;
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
  // A session may have appended a capture while the listing was shown (or
  // fetched it anew): what the file holds now is newer and is merged in. The
  // file is looked at again once the new text is made, so a capture that
  // arrives meanwhile is merged too.
  std::optional<std::string> seen = loadedBytes_;
  std::string bytes;
  for (int round = 0; round < 5; ++round) {
    const std::optional<std::string> now = platform::ReadFileBytes(path);
    if (round > 0 && now == seen) break;
    if (now && now != seen) {
      for (const std::string& l : platform::SplitLines(*now)) MergeLine(CapturedLine(l));
      SortAll(kNumberColumn);
    }
    seen = now;
    bytes.clear();
    for (const LibListRow& r : rows_) bytes += FormatLibListRow(r) + "\r\n";
  }
  if (!platform::WriteFileAtomic(path, bytes)) return ListSave::Failed;
  loadedBytes_ = std::move(bytes);
  return ListSave::Written;
}

}  // namespace browse
