#pragma once
// The simulated online service: a folder of small CP932 text files (CR LF).
//
//   members.txt          ID <TAB> password <TAB> name
//   forums/<GO>/         forum.txt (name), news.txt, rooms.txt (n <TAB> name),
//                        mes<n>.txt (messages), libs.txt (n <TAB> title),
//                        lib<n>.txt (entries), lib<n>/<file> (the entries' files)
//   patios/<owner ID>/   patio.txt (password, then name), news.txt, rooms.txt, mes<n>.txt
//   hp/<host ID>/        hp.txt (password), mes.txt (the HP's messages)
//   mail/<ID>.txt        the member's mail box (messages; a binary one names its file)
//   mail/files/          files of binary mail
//   notices.txt          notices (messages)
//   clip/<ID>.txt        the member's clipping folders; clip/<ID>/<folder>.txt articles
//   bills/<ID>.txt       the member's bill, free text
//   profiles/<ID>.txt    profiles, free text
//   other.txt            what the other service shows, free text
//   prompts.txt          name <TAB> prompt: replaces one of the host's prompts
//   state.txt            read pointers the service keeps per member (written here)
//
// A message starts with a header line "@" no <TAB> ID <TAB> handle <TAB> date
// <TAB> title [<TAB> extra]; the lines after it are its body ("@" at the start
// of a body line is doubled). A library entry's header is "@" no <TAB> ID <TAB>
// date <TAB> format <TAB> refs <TAB> file <TAB> title; its body is the description.
#include <optional>
#include <string>
#include <vector>

namespace terminal {

struct Message {
  int no = 0;
  std::string id, handle, date, title;
  std::vector<std::string> extra;  // fields after the title
  std::vector<std::string> body;
};

struct LibEntry {
  int no = 0;
  std::string id, date, format, refs, file, title;
  std::vector<std::string> description;
};

struct Numbered {
  int no = 0;
  std::string name;
};

struct ClipFolder {
  std::string name;
  int days = 7;
  std::vector<int> sources;             // 1..7
  std::vector<std::string> expressions;  // keywords joined by "," or " NOT "
};

class SimService {
 public:
  explicit SimService(std::string folder);
  const std::string& Folder() const { return folder_; }
  bool Exists() const;

  std::optional<std::string> MemberPassword(const std::string& id) const;
  bool MemberExists(const std::string& id) const;

  // Forums are found by GO word ignoring case.
  std::optional<std::string> ForumDir(const std::string& go) const;
  std::string ForumName(const std::string& dir) const;
  std::vector<std::string> ForumGoWords() const;
  std::optional<std::string> PatioDir(const std::string& owner) const;
  std::optional<std::string> PatioPassword(const std::string& dir) const;
  std::optional<std::string> HpDir(const std::string& host) const;
  std::optional<std::string> HpPassword(const std::string& dir) const;

  std::vector<std::string> TextFile(const std::string& relOrAbs) const;  // empty when missing
  std::vector<Numbered> NumberedList(const std::string& path) const;     // rooms.txt, libs.txt
  std::vector<Message> Messages(const std::string& path) const;
  // Appends a message with the next number; returns that number.
  int AppendMessage(const std::string& path, Message m);
  bool RewriteMessages(const std::string& path, const std::vector<Message>& ms);

  std::vector<LibEntry> LibEntries(const std::string& path) const;
  int AppendLibEntry(const std::string& path, LibEntry e);

  std::vector<ClipFolder> ClipFolders(const std::string& id) const;
  bool WriteClipFolders(const std::string& id, const std::vector<ClipFolder>& fs);

  // Read pointers: the last message number the member has seen at a place.
  int Pointer(const std::string& id, const std::string& place) const;
  void SetPointer(const std::string& id, const std::string& place, int no);

  // A host prompt by name ("menu", "body", "supplement", "title", ...), or def.
  std::string Prompt(const std::string& name, const std::string& def) const;

  std::string Path(const std::string& rel) const { return folder_ + rel; }

 private:
  std::string folder_;  // ends with '/'
};

// Text of a message header line and back.
std::string MessageHeader(const Message& m);

}  // namespace terminal
