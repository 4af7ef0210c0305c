#pragma once
// The parsed form of each profile file, shared by every ProfileFile of that
// file in the process, and where a write of the file goes. For profile.cpp and
// the parts beside it only; every call here is made with CacheMutex held.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/profile_document.h"

namespace platform {

// One file's parsed form. Every object of the path shares it, so the file is
// parsed once per change; a change from outside shows in the file's stamp.
struct ProfileFile::Shared {
  std::string path;     // the path as given (CP932)
  std::string sysPath;  // the same, for the system
  bool valid = false;   // doc is what the file held at stamp
  bool exists = false;
  // The file is there but could not be read: a write would replace what it holds.
  bool unreadable = false;
  FileStamp stamp;
  // Read long enough after its modification time that any later change moves
  // the stamp; until then a new object compares the file's bytes.
  bool settled = false;
  // The kernel reports changes along the path: until one arrives (changed),
  // the file is as at the last look and a read needs not even a stat.
  bool watchTried = false;
  bool watched = false;
  bool changed = true;
  unsigned reported = 0;  // what the events on the file's name said, since cleared
  unsigned movesIn = 0;   // how many of them were a file moved in under the name
  int fileWd = -1;        // the watch on the file itself
  // Where the last write went (a system path), the mode it kept and the name
  // start of its temporary file: while the watches report nothing after it,
  // the next write needs no look at the path.
  bool spotKnown = false;
  std::string target, tempPrefix;
  unsigned mode = 0600;
  profile_detail::Doc doc;
  // The writes made to doc since it was last read afresh or had a section
  // erased (the epoch, unique in the process), for readers that keep answers.
  std::uint64_t epoch = 0;
  std::vector<std::pair<std::string, std::string>> journal;
  // A new epoch: what the journal held no longer tells what changed.
  void Restart();
  // Writes held back by an Update, made again on a new text of the file: an
  // erase with lines is a section written anew.
  struct Pending {
    bool erase = false;
    std::string section, key, stored;
    std::vector<std::pair<std::string, std::string>> lines;
  };
  std::vector<Pending> pending;
  int holds = 0;

  // The held writes made again on the parsed form.
  void Replay();
  // The file's text read with the stamp taken before it.
  void Load(bool fileExists, const FileStamp& st, long long readAtNs, std::string text);
  // The parsed form is what the file holds at st.
  void Accept(bool fileExists, const FileStamp& st, long long readAtNs);
};

namespace profile_detail {

// Held by every call that reads or changes a shared form.
std::mutex& CacheMutex();

long long RealTimeNs();

// Where a write of the file at a system path goes: the final target of a
// symbolic link, as QSaveFile writes it, so the link and the file it names
// stay what they are.
std::string WriteTarget(const std::string& sysPath);
// The name start of our temporary files beside target (see files.h):
// "." + name + "." + pid + ".".
std::string TempPrefix(const std::string& target);

}  // namespace profile_detail
}  // namespace platform
