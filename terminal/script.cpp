#include "terminal/script.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "terminal/captures.h"

namespace terminal {

namespace {

constexpr int kMaxCommands = 100000;
// Counts unanswered requests in a row; any other answer starts the count again.
constexpr int kMaxUnanswered = 20;
// Ends an upload whose "/POST" never comes.
constexpr int kMaxUploadLines = 100000;

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// A v of -1 means no digits are pending, so "3,,5" gives 3 and 5, while a real 0 is kept. The
// added comma flushes the last number.
std::vector<int> NumberList(const std::string& s) {
  std::vector<int> out;
  int v = -1;
  for (char c : s + ",") {
    if (c >= '0' && c <= '9') {
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
      // The cap keeps the next multiplication by ten well inside an int, however long the run of
      // digits.
      if (v > 1000000) v = 1000000;
    } else {
      if (v >= 0) out.push_back(v);
      v = -1;
    }
  }
  return out;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// For logs that grow from one capture to the next.
void AppendCapture(const std::string& path, const std::vector<std::string>& lines) {
  platform::ForceDirectories(platform::ExtractFilePath(path));
  platform::AppendFileBytes(path, CrLf(lines));
}

// For menus and listings that describe the present state, where older content must not remain.
void ReplaceCapture(const std::string& path, const std::vector<std::string>& lines) {
  platform::ForceDirectories(platform::ExtractFilePath(path));
  platform::WriteFileAtomic(path, CrLf(lines));
}

// A serial day of "yy/mm/dd", or of "YYMMDD" as the program answers it.
std::optional<int> DayOf(const std::string& text) {
  std::string t = text;
  // "240305" becomes "24/03/05"; other text goes to the conversion as it is.
  if (t.size() == 6 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    t = t.substr(0, 2) + "/" + t.substr(2, 2) + "/" + t.substr(4, 2);
  // Run catches nothing but LinkFailed, so a bad date has to be turned into nullopt here or it
  // would leave the session as an exception.
  try {
    return platform::StrToDate(t);
  } catch (const platform::ConvertError&) {
    return std::nullopt;
  }
}

}  // namespace

// Both references are kept for the whole session, so the link and the service must outlive the
// script.
TerminalScript::TerminalScript(ProgramLink& link, SimService& service) : link_(link), svc_(service) {}

void TerminalScript::Say(const std::string& word) {
  if (!link_.Poke(word)) throw LinkFailed{};
}

// Question and answer share one item. A word the program leaves unanswered therefore reads back as
// itself, which Run uses to notice an ignored "Command". An empty item gives an empty answer.
std::string TerminalScript::Ask(const std::string& word) {
  Say(word);
  auto text = link_.Request();
  if (!text) throw LinkFailed{};
  auto lines = platform::SplitLines(*text);
  return lines.empty() ? std::string() : lines[0];
}

void TerminalScript::End(int code) {
  // The program may close the link once it has the end code (quit after the
  // session), before the poke is acknowledged.
  bool acked = link_.Poke("ErrorCode " + std::to_string(code));
  lastCode_ = code;
  // After -3 the session still has words to poke, so a lost link counts as a failure there; after
  // a final code it does not.
  if (!acked && code == -3) throw LinkFailed{};
}

// The host's output callback. Without a LOG file in force the line is dropped.
void TerminalScript::Output(const std::string& line) {
  if (!capture_.empty()) platform::AppendFileBytes(capture_, line + "\r\n");
}

void TerminalScript::TypeAndReport(const std::string& line) {
  host_->Type(line);
  // Every prompt is reported; the program checks the one a pilot line expects.
  Say("RTN_" + host_->Prompt());
}

// Asked once and then kept, so the program sees the question at most once in a successful session.
std::string TerminalScript::LogFolder() {
  if (!logFolder_) logFolder_ = platform::WithSlash(Ask("LogFileFolder"));
  return *logFolder_;
}

std::optional<int> TerminalScript::Run() {
  try {
    // Read before anything is poked: at this point the item's first line is the member ID, and the
    // first Status would write over it.
    auto item = link_.Request();
    if (!item) return std::nullopt;
    auto lines = platform::SplitLines(*item);
    member_ = lines.empty() ? "" : lines[0];
    // The callback holds this, so the script must stay where it is while the host exists. The host
    // gets the ID in upper case; member_ keeps the program's spelling.
    host_ = std::make_unique<SimHost>(svc_, platform::AsciiUpper(member_),
                                      [this](const std::string& l) { Output(l); });
    Status("接続中"_sj);
    if (!svc_.Exists()) {
      Status("サービスに接続できません"_sj);
      End(5);
      return lastCode_;
    }
    if (Ask("Ver_1.17") != "OK") {
      End(4);
      return lastCode_;
    }
    std::string password = Ask("Password");
    auto stored = svc_.MemberPassword(member_);
    if (!stored || *stored != password) {
      Status("ＩＤまたはパスワードが違います"_sj);
      End(1);
      return lastCode_;
    }
    Status("ログインしました"_sj);
    int unanswered = 0;
    for (int i = 0; i < kMaxCommands; ++i) {
      std::string answer = Ask("Command");
      if (answer == "Command") {
        // No answer: the program passed over a line it could not hand out.
        if (++unanswered >= kMaxUnanswered) {
          End(4);
          return lastCode_;
        }
        continue;
      }
      unanswered = 0;
      // HandleAnswer has already sent an end code through End when it returns false, so lastCode_
      // is set.
      if (!HandleAnswer(answer)) return lastCode_;
    }
    // Reached when the loop has used up its requests without an end answer.
    End(6);
    return lastCode_;
  } catch (const LinkFailed&) {
    // Say and Ask throw from any depth, which is why the handlers don't check the link themselves.
    return std::nullopt;
  }
}

// The first match wins, with whole words tested apart from prefixes. An unknown answer is reported
// as a status and polling goes on, so it can't end the session.
bool TerminalScript::HandleAnswer(const std::string& a) {
  if (a == "Exit") {
    Status("ログアウトしました"_sj);
    End(0);
    return false;
  }
  if (a == "ScriptExit") {
    End(-3);  // the script is done, the line still up
    Status("回線を切断しました"_sj);
    End(0);
    return false;
  }
  if (a == "ErrorExit") {
    Status("プロンプトが違うため終了します"_sj);
    End(2);
    return false;
  }
  if (a == "Upload") { SendUpload(); return true; }
  if (a == "NOP" || a.empty()) return true;
  // The walk of the round list.
  if (a == "Forum") { EnterForum(true); return true; }
  if (a == "Patio") { EnterPatio(true); return true; }
  if (a == "HP") { EnterHp(false); return true; }
  if (a == "メール"_sj) { WalkMail(); return true; }
  if (a == "お知らせ"_sj) { WalkNotices(); return true; }
  if (a == "ClipRead") { WalkClipping(); return true; }
  if (a == "クリッピングサービス"_sj) { WalkClipService(); return true; }
  if (a == "Bill" || a == "課金情報"_sj) { WalkBill(); return true; }
  if (a == "その他のサービス"_sj) { WalkOther(); return true; }
  // Pilot lines.
  if (a == "GoForum") { EnterForum(false); return true; }
  if (a == "GoPatio") { EnterPatio(false); return true; }
  if (a == "HPWrite") { EnterHp(true); return true; }
  // Opens the text entry on the host; the lines themselves are typed by SendUpload.
  if (a == "MailWrite") { host_->BeginMail(); return true; }
  if (StartsWith(a, "TITLE_")) { Status(a.substr(6)); return true; }
  if (a == "LOG" || StartsWith(a, "LOG ")) {
    // "LOG" with no path gives an empty string, which turns the capture off.
    std::string path = a.size() > 4 ? a.substr(4) : "";
    if (!path.empty()) platform::ForceDirectories(platform::ExtractFilePath(path));
    // Set after the folder is made, because Output appends without creating directories.
    capture_ = path;
    return true;
  }
  if (StartsWith(a, "PROF ")) { FetchProfile(a.substr(5)); return true; }
  if (a == "GetClipSet") { ListClipFolders(); return true; }
  if (StartsWith(a, "ClipRelease ")) { TypeAndReport(a.substr(12)); return true; }
  if (StartsWith(a, "RC ")) {
    auto n = NumberList(a.substr(3));
    // Turns a count of latest messages into a starting point: with last message 120, "RC 20" is
    // typed as "RC 100". A count above the last number becomes 0.
    if (!n.empty()) TypeAndReport("RC " + std::to_string(std::max(0, host_->RoomLast() - n[0])));
    return true;
  }
  if (StartsWith(a, "#")) { TypeAndReport(a.substr(1)); return true; }
  if (StartsWith(a, "MES ") || StartsWith(a, "LIB ")) { TypeAndReport(a); return true; }
  Status("不明な指示です: "_sj + a);
  return true;
}

// When the host takes no text the lines are still requested and dropped up to "/POST". Otherwise
// the program would be left in the middle of its upload at the next "Command".
void TerminalScript::SendUpload() {
  bool typing = host_->AcceptsText();
  if (!typing) Status("入力を受け付けないため送信を中止します"_sj);
  for (int i = 0; i < kMaxUploadLines; ++i) {
    std::string line = Ask("UploadString");
    // Typed before the test below, so the host receives the closing "/POST" too.
    if (typing) host_->Type(line);
    if (platform::EqualsIgnoreCase(line, "/POST")) break;
  }
}

// With the pointer at 10 and messages 9, 11 and 12, two are captured, the pointer moves to 12 and
// 2 is returned. With all set, reading starts from 0 whatever the stored pointer says.
int TerminalScript::CaptureNewMessages(const std::string& file, const std::string& place, const std::string& log,
                                       bool all) {
  auto ms = svc_.Messages(file);
  int pointer = all ? 0 : svc_.Pointer(member_, place);
  int last = 0;
  // Taken over the whole file before any formatting, as each heading shows it; the file's order
  // does not matter.
  for (const auto& m : ms) last = std::max(last, m.no);
  std::vector<std::string> lines;
  int count = 0;
  for (const auto& m : ms) {
    if (m.no <= pointer) continue;
    auto ml = MessageLines(m, last);
    lines.insert(lines.end(), ml.begin(), ml.end());
    ++count;
  }
  if (count > 0) AppendCapture(log, lines);
  // Moved after the log is written, so a run broken off in between repeats messages rather than
  // losing them.
  if (last > pointer) svc_.SetPointer(member_, place, last);
  return count;
}

// With walk false, as for a pilot line, it stops once the forum is entered and the handle set.
// With walk true it also refreshes the menus, then fetches what the program says is due.
void TerminalScript::EnterForum(bool walk) {
  std::string go = Ask("ForumGoCommand");
  if (go == "ForumExit" || go.empty()) return;
  // Asked before entry is tried, but set just when the entry succeeds.
  std::string handle = Ask("ForumHandle");
  if (!host_->EnterForum(go)) {
    Status("フォーラムがありません: "_sj + go);
    return;
  }
  host_->SetHandle(handle);
  Status(go + " に入りました"_sj);
  if (!walk) return;
  std::string dir = host_->ForumDirectory();
  std::string base = Ask("ForumLogBase");
  // The news and both menus are on disk before "ForumIn" is asked, so the program can consult them
  // for its answer.
  ReplaceCapture(base + "_.$$$", svc_.TextFile(dir + "news.txt"));
  std::vector<std::string> menu;
  for (const auto& r : svc_.NumberedList(dir + "rooms.txt")) {
    auto ms = svc_.Messages(dir + "mes" + std::to_string(r.no) + ".txt");
    int last = 0;
    for (const auto& m : ms) last = std::max(last, m.no);
    menu.push_back(RoomMenuLine(r.no, last, static_cast<int>(ms.size()), r.name));
  }
  ReplaceCapture(base + "_", menu);
  std::vector<std::string> libs;
  for (const auto& l : svc_.NumberedList(dir + "libs.txt"))
    libs.push_back(LibMenuLine(l.no, static_cast<int>(svc_.LibEntries(dir + "lib" + std::to_string(l.no) + ".txt").size()),
                               l.name));
  ReplaceCapture(base + "#", libs);

  std::string due = Ask("ForumIn");  // "M" rooms "L" libraries
  std::size_t l = due.find('L');
  // "M1,3L2" means rooms 1 and 3 and library 2. The leading 'M' also ensures that l is at least 1,
  // so the l - 1 below can't wrap around.
  if (due.empty() || due[0] != 'M' || l == std::string::npos) return;
  for (int n : NumberList(due.substr(1, l - 1))) {
    if (MesLogSuffix(n).empty()) continue;
    if (CaptureNewMessages(dir + "mes" + std::to_string(n) + ".txt", host_->RoomPlace(n), base + MesLogSuffix(n)) > 0)
      Say("MESRead" + std::to_string(n));
  }
  for (int n : NumberList(due.substr(l + 1))) {
    if (LibLogSuffix(n).empty()) continue;
    std::string since = Ask("LIB" + std::to_string(n) + "AccessDate");
    // An empty or unreadable date sets no lower limit, and the whole library is listed.
    auto from = since.empty() ? std::optional<int>() : DayOf(since);
    std::vector<std::string> rows;
    std::string libDir = dir + "lib" + std::to_string(n) + "/";
    auto entries = svc_.LibEntries(dir + "lib" + std::to_string(n) + ".txt");
    // Highest number first in the listing.
    std::sort(entries.begin(), entries.end(), [](const LibEntry& a, const LibEntry& b) { return a.no > b.no; });
    for (const auto& e : entries) {
      auto day = DayOf(e.date);
      // Entries of the access day itself are included. Once a limit is set, an entry with an
      // unreadable date is left out.
      if (from && (!day || *day < *from)) continue;
      // A missing file is still listed, with size 0.
      auto bytes = platform::ReadFileBytes(libDir + e.file);
      rows.push_back(LibListRow(e, bytes ? static_cast<long long>(bytes->size()) : 0));
    }
    // Nothing new means no capture and no "LIBRead".
    if (rows.empty()) continue;
    rows.push_back("＞"_sj);  // the prompt that ends the listing
    AppendCapture(base + LibLogSuffix(n), rows);
    Say("LIBRead" + std::to_string(n));
  }
}

void TerminalScript::EnterPatio(bool walk) {
  std::string owner = Ask("PatioID");
  std::string password = Ask("PatioPassword");
  std::string handle = Ask("PatioHandle");
  // An empty owner stands for the member's own patio.
  std::string who = owner.empty() ? member_ : owner;
  if (!host_->EnterPatio(who, password)) {
    Status("パティオに入れません: "_sj + who);
    return;
  }
  host_->SetHandle(handle);
  if (!walk) return;
  std::string dir = host_->ForumDirectory();
  std::string base = LogFolder() + "PATIO/";
  base += Ask("LogFile");
  ReplaceCapture(base + "_.$$$", svc_.TextFile(dir + "news.txt"));
  std::vector<std::string> menu;
  auto rooms = svc_.NumberedList(dir + "rooms.txt");
  for (const auto& r : rooms) {
    auto ms = svc_.Messages(dir + "mes" + std::to_string(r.no) + ".txt");
    int last = 0;
    for (const auto& m : ms) last = std::max(last, m.no);
    menu.push_back(RoomMenuLine(r.no, last, static_cast<int>(ms.size()), r.name));
  }
  ReplaceCapture(base + "_", menu);
  // Unlike a forum, where the program picks the rooms, a patio has each listed room walked if it
  // has a log suffix.
  for (const auto& r : rooms) {
    if (MesLogSuffix(r.no).empty()) continue;
    if (CaptureNewMessages(dir + "mes" + std::to_string(r.no) + ".txt", host_->RoomPlace(r.no),
                           base + MesLogSuffix(r.no)) > 0)
      Say("MESRead" + std::to_string(r.no));
  }
}

void TerminalScript::EnterHp(bool write) {
  std::string id = Ask("HPID");
  std::string password = Ask("HPPassword");
  bool in = host_->EnterHp(id, password);
  if (!in) Status("ＨＰに入れません: "_sj + id);
  if (write) {
    // Done even after a failed entry, and the subject is still asked, so the program meets the
    // same questions either way.
    host_->BeginHpWrite();
    std::string title = Ask("HPSubject");
    if (in) host_->Type(title);
    else host_->Type("/POST");  // nothing is written; the rest of the upload is dropped
    return;
  }
  if (!in) return;
  std::string log = Ask("HPLogFile");
  std::string folder = platform::WithSlash(Ask("HPFolder"));
  auto dir = svc_.HpDir(id);
  // The pointer is kept under the upper-case ID, so another spelling of the same ID does not fetch
  // the messages again.
  if (CaptureNewMessages(*dir + "mes.txt", "HP/" + platform::AsciiUpper(id), folder + log) > 0) Say("HPRead");
}

void TerminalScript::WalkMail() {
  // Two statements on purpose: inside one + expression the order of the two questions would be
  // unspecified.
  std::string log = LogFolder();
  log += Ask("MailLogFile");
  bool remove = Ask("MailDelete") == "yes";
  bool binary = Ask("BMailDown") == "yes";
  std::string box = svc_.Path("mail/" + platform::AsciiUpper(member_) + ".txt");
  auto ms = svc_.Messages(box);
  int pointer = svc_.Pointer(member_, "MAIL");
  std::vector<std::string> lines;
  // What stays in the box if fetched mail is deleted: messages up to the pointer, which this run
  // does not fetch, are kept in any case.
  std::vector<Message> kept;
  int count = 0, last = pointer;
  for (const auto& m : ms) {
    if (m.no <= pointer) {
      kept.push_back(m);
      continue;
    }
    ++count;
    last = std::max(last, m.no);
    // Mail headings show the number of messages in the box, not the highest message number.
    auto ml = MessageLines(m, static_cast<int>(ms.size()));
    lines.insert(lines.end(), ml.begin(), ml.end());
    for (const auto& e : m.extra) {
      if (!StartsWith(e, "BIN:")) continue;
      if (binary) {
        std::string to = Ask("BMailName");
        platform::ForceDirectories(platform::ExtractFilePath(to));
        // The receipt line is added to the log just when the copy succeeded.
        if (platform::CopyFile(svc_.Path("mail/files/" + e.substr(4)), to))
          lines.push_back("バイナリメールを受信しました "_sj + platform::ExtractFileName(to));
      }
    }
    if (!remove) kept.push_back(m);
  }
  if (count == 0) return;
  // Log first, then pointer, then the shortened box: a message is removed after its text has been
  // written.
  AppendCapture(log, lines);
  svc_.SetPointer(member_, "MAIL", last);
  if (remove) svc_.RewriteMessages(box, kept);
  Say("MailRead");
}

void TerminalScript::WalkNotices() {
  // "yes" captures all notices again, including those already read.
  bool all = Ask("NewsRead") == "yes";
  std::string log = LogFolder();
  log += Ask("LogFile");
  if (CaptureNewMessages(svc_.Path("notices.txt"), "NEWS", log, all) > 0) Say("NewsReadComplete");
}

void TerminalScript::WalkClipping() {
  auto folders = svc_.ClipFolders(member_);
  std::vector<std::string> seen;
  for (int k = 0; k <= 3; ++k) {
    std::string name = Ask("ClipName" + std::to_string(k));
    // A name given twice is walked once; a second pass would find the pointer already at the end.
    if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    // Only the member's own folder names go on into the file path and the log question.
    if (std::none_of(folders.begin(), folders.end(), [&](const ClipFolder& f) { return f.name == name; })) continue;
    seen.push_back(name);
    std::string log = LogFolder();
  log += Ask("ClipLogFile" + std::to_string(k));
    std::string file = svc_.Path("clip/" + platform::AsciiUpper(member_) + "/" + name + ".txt");
    if (CaptureNewMessages(file, "CLIP/" + name, log) > 0) Say("ClipRead " + name);
  }
}

void TerminalScript::WalkClipService() {
  // A clipping service named in the round list: the session's clip folder
  // slots tell which folder captures into its log.
  std::string logName = Ask("LogFile");
  if (logName.empty()) return;
  std::string name;
  for (int k = 1; k <= 3 && name.empty(); ++k)
    if (Ask("ClipLogFile" + std::to_string(k)) == logName) name = Ask("ClipName" + std::to_string(k));
  auto folders = svc_.ClipFolders(member_);
  if (name.empty() || std::none_of(folders.begin(), folders.end(), [&](const ClipFolder& f) { return f.name == name; }))
    return;
  std::string file = svc_.Path("clip/" + platform::AsciiUpper(member_) + "/" + name + ".txt");
  if (CaptureNewMessages(file, "CLIP/" + name, LogFolder() + logName) > 0) Say("Complete");
}

void TerminalScript::WalkBill() {
  std::string log = LogFolder();
  log += Ask("LogFile");
  auto bill = svc_.TextFile(svc_.Path("bills/" + platform::AsciiUpper(member_) + ".txt"));
  // Without a bill no file is written and "Complete" is not sent.
  if (bill.empty()) return;
  AppendCapture(log, bill);
  Say("Complete");
}

void TerminalScript::WalkOther() {
  // Here the answer is used as the whole path, without LogFolder in front.
  std::string path = Ask("LogFile");
  auto text = svc_.TextFile(svc_.Path("other.txt"));
  if (path.empty() || text.empty()) return;
  AppendCapture(path, text);
  Say("Complete");
}

void TerminalScript::FetchProfile(const std::string& id) {
  // The ID becomes a file name in two folders, so one that would point elsewhere is dropped
  // without a reply.
  if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") return;
  auto text = svc_.TextFile(svc_.Path("profiles/" + platform::AsciiUpper(id) + ".txt"));
  // An unknown ID still produces a file, holding this notice.
  if (text.empty()) text = {"－該当する利用者のプロフィールはありません－"_sj};
  // The service's file is looked up in upper case, while the capture keeps the spelling the
  // program asked with.
  ReplaceCapture(LogFolder() + "PROFILE/" + id, text);
}

void TerminalScript::ListClipFolders() {
  // Written afresh before the word is sent, so the program finds the present folders when it reads
  // the file.
  ReplaceCapture(LogFolder() + "CLIP.LOG", ClipListing(svc_.ClipFolders(member_)));
  Say("GetClipSet");
}

}  // namespace terminal
