#pragma once
// A library's captured listing as the list viewer holds it: one row per entry
// number, merged from every capture that sessions appended to the file, sorted
// and written back as one line per entry.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/captured_log_readers.h"

namespace browse {

// The progress gauge for count bytes read of a file of size bytes: 1 to 100,
// never more than 100, and 100 for an empty file.
int ListGaugePercent(std::uint64_t count, std::uint64_t size);

enum class ListSave { Written, NotRead, Failed };

class LibraryListing {
 public:
  static constexpr int kNumberColumn = 0;
  static constexpr int kReferenceColumn = 4;

  // Called with the gauge's new value whenever it changes while a file is read.
  using Progress = std::function<void(int percent)>;

  // Rows are numbered from 1, as in the grid (row 0 is its header).
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const engine::LibListRow& Row(int row) const { return rows_.at(static_cast<std::size_t>(row - 1)); }
  const std::string& ListFile() const { return listFile_; }
  // Whether the listing shown was read whole; only such a listing is written back.
  bool Readable() const { return readable_; }

  void ClearListGrid();
  // ListFile := path; LoadListFile; sorted by entry number, largest first.
  bool OpenListFile(const std::string& path, const Progress& progress = {});
  // Reads every capture of ListFile: an empty line or a lone prompt ends one
  // capture, not the file, and a leading prompt is removed from every line.
  // After such a stop line only entries are kept (the menus and answers a
  // session captured between listings are no rows). False, with the grid
  // empty and the listing marked unreadable, when the file cannot be read.
  bool LoadListFile(const Progress& progress = {});

  // The row holding the line's entry number, or -1 (also for a line whose
  // first word is not a number).
  int FindListRow(const std::string& line) const;
  void AddListRow(const std::string& line);
  void SetListRow(const std::string& line, int row);
  // One captured line merged in: a known number replaces its row in place, a
  // new one is added. A line whose first word is not a number becomes a row of
  // its own unless the same row is already there or a stop line came before.
  void MergeLine(const std::string& line);

  // Rows first..last by the column's value, largest first, with equal values
  // in the order that the classic middle-pivot quicksort leaves them. Rows
  // whose cell is not a number come after all numbers, in their present order.
  void SortListRows(int column, int first, int last);
  // Every data row (nothing happens for an empty table).
  void SortAll(int column);

  // Writes every row, in grid order, as one line (FormatLibListRow) through a
  // temporary file renamed over the listing. When the file changed since it
  // was read (a session appended a capture or fetched the listing anew), the
  // table is first read again from what the file holds now and sorted by
  // entry number, so nothing the file no longer holds is written back. A
  // listing that could not be read, or that is gone meanwhile, is not written.
  ListSave SaveListFile();

 private:
  void ReadCaptures(const std::string& bytes, const Progress& progress);
  void IndexRow(std::size_t index);
  void Reindex();

  std::vector<engine::LibListRow> rows_;
  std::string listFile_;
  bool readable_ = false;
  bool afterStop_ = false;  // a stop line was read
  std::optional<std::string> loadedBytes_;  // the file as it was read
  std::unordered_map<long long, std::size_t> byNumber_;  // entry number -> first row index
  std::unordered_set<std::string> otherRows_;            // rows without a number, as written
};

}  // namespace browse
