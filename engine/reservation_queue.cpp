#include "engine/reservation_queue.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/file_group.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {

namespace {

constexpr std::size_t kMaxLine = 255;
constexpr unsigned kQueueMode = 0600;

[[noreturn]] void CannotOpen(const std::string& path) {
  throw platform::Error("ファイル "_sj + path + " を開けません"_sj);
}

[[noreturn]] void CannotWrite(const std::string& path) {
  throw platform::WriteError::For(path);
}

std::vector<std::string> MustRead(const std::string& path) {
  auto lines = platform::ReadLines(path);
  if (!lines) CannotOpen(path);
  return *lines;
}

std::vector<std::string> ReadIfExists(const std::string& path) {
  if (!platform::FileExists(path)) return {};
  return MustRead(path);
}

// The queue's files change together: all new contents are written aside
// before any is renamed into place, in the order given. Every caller orders
// its steps so that a crash between two renames can leave a block twice,
// never lose one, and never leaves an index without its command file.
void Commit(const std::vector<platform::FileChange>& changes) {
  if (auto failed = platform::ApplyFileChanges(changes, kQueueMode)) CannotWrite(*failed);
}

platform::FileChange Write(const std::string& path, const std::vector<std::string>& lines) {
  return {path, platform::JoinLines(lines)};
}
platform::FileChange Delete(const std::string& path) { return {path, std::nullopt}; }

bool HoldsLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string Appended(const std::optional<std::string>& old, const std::vector<std::string>& lines) {
  const std::string out = old.value_or(std::string());
  return out + platform::JoinLinesAfter(out, lines);
}

}  // namespace

std::string QueueCommandFile() { return platform::ProgramFile("CMD"); }
std::string QueueIndexFile() { return platform::ProgramFile("CMJ"); }
std::string ParkedCommandFile() { return platform::ProgramFile("CBD"); }
std::string ParkedIndexFile() { return platform::ProgramFile("CBJ"); }

void AppendReservationBlock(const std::string& title, const std::vector<std::string>& blockLines) {
  const std::string cmd = QueueCommandFile();
  const std::string cmj = QueueIndexFile();
  std::vector<std::string> block;
  block.reserve(blockLines.size());
  for (const std::string& l : blockLines) {
    if (HoldsLineBreak(l)) CannotWrite(cmd);
    block.push_back(platform::SafeCut(l, kMaxLine));
  }
  if (HoldsLineBreak(title)) CannotWrite(cmj);
  std::vector<std::string> index = {platform::SafeCut(title, kMaxLine), platform::IntToStr(static_cast<long long>(block.size()))};

  const bool hadCmd = platform::FileExists(cmd);
  std::optional<std::string> oldCmd = hadCmd ? platform::ReadFileBytes(cmd) : std::nullopt;
  if (hadCmd && !oldCmd) CannotOpen(cmd);
  std::optional<std::string> oldCmj = platform::FileExists(cmj) ? platform::ReadFileBytes(cmj) : std::nullopt;

  if (platform::FileExists(cmj) && !oldCmj) CannotOpen(cmj);
  // The command file first: its lines without their index are still run.
  Commit({{cmd, Appended(oldCmd, block)}, {cmj, Appended(oldCmj, index)}});
}

void MergeParkedReservations() {
  const std::string cbj = ParkedIndexFile();
  if (!platform::FileExists(cbj)) return;
  const std::string cbd = ParkedCommandFile();
  // Everything is read before anything is written, and the parking files go
  // only after the queue holds their lines: a failure duplicates, never loses.
  std::vector<std::string> parkedIndex = MustRead(cbj);
  if (!platform::FileExists(cbd)) CannotOpen(cbd);
  std::vector<std::string> parkedLines = MustRead(cbd);
  std::vector<std::string> index = ReadIfExists(QueueIndexFile());
  std::vector<std::string> lines = ReadIfExists(QueueCommandFile());
  index.insert(index.end(), parkedIndex.begin(), parkedIndex.end());
  lines.insert(lines.end(), parkedLines.begin(), parkedLines.end());
  std::vector<platform::FileChange> changes;
  if (!lines.empty()) changes.push_back(Write(QueueCommandFile(), lines));
  if (!index.empty()) changes.push_back(Write(QueueIndexFile(), index));
  // The parking index before its command file: a command file alone is ignored.
  changes.push_back(Delete(cbj));
  changes.push_back(Delete(cbd));
  Commit(changes);
}

std::optional<std::vector<std::string>> ReadQueuedCommands() {
  const std::string cmd = QueueCommandFile();
  if (!platform::FileExists(cmd)) return std::nullopt;
  return MustRead(cmd);
}

void DeleteReservationQueueFiles() {
  // The index first: a command file without it still runs, an index without
  // its command file would stop every start.
  Commit({Delete(QueueIndexFile()), Delete(QueueCommandFile())});
}

void ReservationQueue::Load(bool mergeParked) {
  if (mergeParked) MergeParkedReservations();
  index_.clear();
  commands_.clear();
  rows_.clear();
  const std::string cmj = QueueIndexFile();
  if (!platform::FileExists(cmj)) return;
  std::vector<std::string> index = MustRead(cmj);
  const std::string cmd = QueueCommandFile();
  if (!platform::FileExists(cmd)) CannotOpen(cmd);
  commands_ = MustRead(cmd);
  index_ = std::move(index);
  for (std::size_t i = 0; i < index_.size(); i += 2) rows_.push_back(index_[i]);
}

long long ReservationQueue::CountOf(int k) const {
  std::size_t i = 2 * static_cast<std::size_t>(k) + 1;
  if (i >= index_.size()) return 0;
  return platform::StrToInt(index_[i]);
}

bool ReservationQueue::Consistent() const {
  long long sum = 0;
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    long long n = CountOf(static_cast<int>(k));
    if (n < 0) return false;
    sum += n;
    if (sum > static_cast<long long>(commands_.size())) return false;
  }
  return sum == static_cast<long long>(commands_.size());
}

void ReservationQueue::ParkOtherUsersJobs(const std::string& user) {
  Load(true);
  // Moving lines by counts that do not describe the file would tear blocks apart.
  if (user.empty() || !Consistent()) return;
  std::vector<std::string> parkedLines, parkedIndex;
  std::size_t k = 0, offset = 0;
  while (2 * k < index_.size()) {
    std::size_t count = static_cast<std::size_t>(CountOf(static_cast<int>(k)));
    bool other = offset < commands_.size() && commands_[offset].compare(0, 5, "$USER") == 0 &&
                 (commands_[offset].size() > 6 ? commands_[offset].substr(6) : std::string()) != user;
    if (other) {
      auto first = commands_.begin() + static_cast<std::ptrdiff_t>(offset);
      parkedLines.insert(parkedLines.end(), first, first + static_cast<std::ptrdiff_t>(count));
      commands_.erase(first, first + static_cast<std::ptrdiff_t>(count));
      auto ifirst = index_.begin() + static_cast<std::ptrdiff_t>(2 * k);
      auto ilast = 2 * k + 2 <= index_.size() ? ifirst + 2 : index_.end();
      parkedIndex.insert(parkedIndex.end(), ifirst, ilast);
      index_.erase(ifirst, ilast);
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      offset += count;
      ++k;
    }
  }
  if (parkedIndex.empty()) return;
  // The parked copies stand before the queue loses them.
  Commit({Write(ParkedCommandFile(), parkedLines), Write(ParkedIndexFile(), parkedIndex),
          Write(QueueCommandFile(), commands_), Write(QueueIndexFile(), index_)});
}

bool ReservationQueue::DeleteReservation(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !Consistent()) return false;
  std::size_t offset = 0;
  for (int k = 0; k < row; ++k) offset += static_cast<std::size_t>(CountOf(k));
  std::size_t count = static_cast<std::size_t>(CountOf(row));
  auto first = commands_.begin() + static_cast<std::ptrdiff_t>(offset);
  commands_.erase(first, first + static_cast<std::ptrdiff_t>(count));
  auto ifirst = index_.begin() + 2 * row;
  index_.erase(ifirst, 2 * static_cast<std::size_t>(row) + 2 <= index_.size() ? ifirst + 2 : index_.end());
  rows_.erase(rows_.begin() + row);
  return true;
}

void ReservationQueue::Save() const {
  if (!commands_.empty()) Commit({Write(QueueCommandFile(), commands_), Write(QueueIndexFile(), index_)});
  else DeleteReservationQueueFiles();
}

}  // namespace engine
