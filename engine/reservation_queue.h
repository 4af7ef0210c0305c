#pragma once
// The reservation queue beside the program: jobs for the next session.
//
//   MARVOLI.CMD  the pilot lines of every queued block, block after block
//   MARVOLI.CMJ  two lines per block: its title, then its line count in decimal
//   MARVOLI.CBD  the blocks of other members, set aside during a session start
//   MARVOLI.CBJ  their index lines
//
// A block is: "$USER " + user name when it belongs to one member, its pilot
// lines, and an empty line, all counted. Lines end in CR LF.
#include <optional>
#include <string>
#include <vector>

namespace engine {

std::string QueueCommandFile();   // MARVOLI.CMD
std::string QueueIndexFile();     // MARVOLI.CMJ
std::string ParkedCommandFile();  // MARVOLI.CBD
std::string ParkedIndexFile();    // MARVOLI.CBJ

// The one way a job writer queues a block. blockLines is the whole block as it
// goes into the command file: the "$USER" line first when it has one, the
// empty line last; the index gets title and blockLines.size(). Lines longer
// than 255 bytes are cut without splitting a character. Both files are
// written, or neither: a failure restores the command file and raises
// platform::WriteError; so does a title or line holding CR or LF, which would
// break the pairing of the files.
void AppendReservationBlock(const std::string& title, const std::vector<std::string>& blockLines);

// Puts parked blocks back at the end of the queue (after the blocks queued in
// the meantime) and deletes the parking files. Does nothing without
// MARVOLI.CBJ. A parking index without its command file raises platform::Error.
// The session start calls it before it looks for the command file, so parked
// blocks come back even when the member's next session has neither a PAD file
// nor a queue of its own.
void MergeParkedReservations();

// The lines of MARVOLI.CMD, or nullopt when there is none.
std::optional<std::vector<std::string>> ReadQueuedCommands();

// Deletes MARVOLI.CMJ and then MARVOLI.CMD, each when it exists.
void DeleteReservationQueueFiles();

// Working copies of the index and command files, with one row per block: the
// model behind the lower list of the PAD analysis window.
class ReservationQueue {
 public:
  // Merges parked blocks back when mergeParked, then loads the working copies
  // and the rows from the queue files. Without MARVOLI.CMJ everything is empty.
  // An index file without its command file raises platform::Error.
  void Load(bool mergeParked = true);

  // Moves the blocks whose "$USER" names another member than user (exact) to
  // the parking files; an empty user parks nothing. Reloads first (merging).
  // A queue whose counts do not match its command file is left alone. A count
  // that is not a number raises platform::ConvertError.
  void ParkOtherUsersJobs(const std::string& user);

  // Whether the index counts add up to the command lines. A count that is not
  // a number raises platform::ConvertError.
  bool Consistent() const;

  // Removes block `row` from the working copies and its row; the files are not
  // touched. False (and nothing removed) for a row outside the list or when the
  // queue is not Consistent().
  bool DeleteReservation(int row);

  // Writes the working copies back, or deletes both queue files when no
  // command line is left. Raises platform::WriteError on a failed write.
  void Save() const;

  const std::vector<std::string>& Rows() const { return rows_; }
  const std::vector<std::string>& IndexLines() const { return index_; }
  const std::vector<std::string>& CommandLines() const { return commands_; }

 private:
  // Line count of block k (0 for an index that ends with a title alone).
  long long CountOf(int k) const;

  std::vector<std::string> index_;
  std::vector<std::string> commands_;
  std::vector<std::string> rows_;
};

}  // namespace engine
