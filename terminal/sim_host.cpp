/*
 * Plays the host side of a terminal session: takes one typed line at a time, moves a state machine
 * and hands answer lines to the output callback. Type sends the line by mode_ either to the
 * commands of a place or to a dialogue step, where the answer picks the next mode. placeMode_
 * holds the place to go back to when a dialogue ends or is dropped. Free text gathers in text_
 * until an end mark, then FinishText stores it according to textKind_. Dialogue steps share
 * members such as keys_ and clip_, so the command that opens a dialogue empties what the steps
 * build up.
 */
#include "terminal/sim_host.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "terminal/captures.h"

namespace terminal {

namespace {

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Accepts digits only, with blanks around them allowed. The limit of nine digits keeps the result
// at 999999999 or less, which fits a 32-bit int, so the loop needs no overflow check. *out is
// written only on success, so a caller's default survives a failed parse.
bool ToInt(const std::string& s, int* out) {
  std::string t = Trim(s);
  if (t.empty() || t.size() > 9) return false;
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// Blanks around the mark and its case do not matter, so " /post " ends a text too. The mark must
// be alone on its line: "/E x" is ordinary text.
bool IsEndOfText(const std::string& line) {
  std::string u = platform::AsciiUpper(Trim(line));
  return u == "/POST" || u == "/E";
}

// Runs of blanks and commas count as one separator and give no empty words: "1, 2,,3" yields 1, 2
// and 3.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Counts separators plus one, a comma and " NOT " both being separators: "C NOT D,E" gives 3.
int CountKeywords(const std::string& expr) {
  int n = 1;
  for (std::size_t i = 0; i < expr.size(); ++i) {
    if (expr[i] == ',') ++n;
    else if (expr.compare(i, 5, " NOT ") == 0) { ++n; i += 4; }
  }
  return n;
}

}  // namespace

SimHost::SimHost(SimService& service, std::string member, std::function<void(const std::string&)> output)
    : svc_(service), member_(std::move(member)), output_(std::move(output)) {}

void SimHost::Error(const std::string& text) { Show(text); }

std::string SimHost::RoomFile() const { return PlacePath("mes" + std::to_string(room_) + ".txt"); }
std::string SimHost::LibFile() const { return PlacePath("lib" + std::to_string(lib_) + ".txt"); }

// Builds the key under which read pointers are kept. Folder ".../forums/fabc/" with room 3 gives
// "FORUM/FABC/MES3". The closing slash is cut before taking the folder name, and the upper case
// makes the key independent of how the folder is spelled on disk. Changing this form would orphan
// the pointers already saved.
std::string SimHost::RoomPlace(int room) const {
  std::string name = forumDir_.empty() ? "" : platform::ExtractFileName(forumDir_.substr(0, forumDir_.size() - 1));
  return std::string(inPatio_ ? "PATIO/" : "FORUM/") + platform::AsciiUpper(name) + "/MES" + std::to_string(room);
}

int SimHost::RoomLast() const {
  // TOP and BeginMail clear forumDir_ but leave room_ as it was, so the room number alone does not
  // prove that a room is open.
  if (room_ == 0 || forumDir_.empty()) return 0;
  int last = 0;
  // Takes the highest number, not that of the final record, so the order of messages in the file
  // does not matter.
  for (const auto& m : svc_.Messages(RoomFile())) last = std::max(last, m.no);
  return last;
}

// The Japanese texts are defaults; SimService::Prompt replaces one when its prompts file has a
// line with the same name. Modes without a case of their own, such as the yes/no steps, share the
// "menu" prompt.
std::string SimHost::Prompt() const {
  switch (mode_) {
    case Mode::kText:
      if (textKind_ == TextKind::kSupplement)
        return svc_.Prompt("supplement", "補足説明 ( 300行まで　終了は行頭で/E)"_sj);
      return svc_.Prompt("body", "本文（300 行まで　終了は行頭で/E）"_sj);
    case Mode::kUpTitle:
    case Mode::kBinTitle: return svc_.Prompt("title", "表題："_sj);
    case Mode::kUpKey: return svc_.Prompt("key", "："_sj);
    case Mode::kBinPath: return svc_.Prompt("path", "ファイル名："_sj);
    case Mode::kDownName: return svc_.Prompt("dataname", "データ名："_sj);
    case Mode::kDownSave: return svc_.Prompt("savename", "保存ファイル名："_sj);
    case Mode::kBinTo: return svc_.Prompt("to", "送り先ID："_sj);
    case Mode::kClipName:
    case Mode::kClipRelease: return svc_.Prompt("folder", "ホルダー名："_sj);
    case Mode::kClipDays: return svc_.Prompt("days", "保存日数："_sj);
    case Mode::kClipSources: return svc_.Prompt("sources", "情報源："_sj);
    case Mode::kClipExpr: return svc_.Prompt("expr", "検索式："_sj);
    default: return svc_.Prompt("menu", "："_sj);
  }
}

// State changes only once the folder is found, so a failed GO leaves place and mode alone. Room
// and library numbers belong to one forum and are reset with it.
bool SimHost::EnterForum(const std::string& go) {
  auto dir = svc_.ForumDir(go);
  if (!dir) {
    Error("そのサービスはありません"_sj);
    return false;
  }
  forumDir_ = *dir;
  inPatio_ = false;
  room_ = lib_ = 0;
  mode_ = placeMode_ = Mode::kForum;
  Show(svc_.ForumName(forumDir_));
  return true;
}

bool SimHost::EnterPatio(const std::string& owner, const std::string& password) {
  // An empty owner means the member's own PATIO.
  auto dir = svc_.PatioDir(owner.empty() ? member_ : owner);
  if (!dir) {
    Error("そのパティオはありません"_sj);
    return false;
  }
  auto pw = svc_.PatioPassword(*dir);
  // With no password on record, pw is empty and nothing is compared. The check comes before any
  // member changes, so a wrong password leaves the host where it was.
  if (pw && *pw != password) {
    Error("パスワードが違います"_sj);
    return false;
  }
  forumDir_ = *dir;
  inPatio_ = true;
  room_ = lib_ = 0;
  mode_ = placeMode_ = Mode::kForum;
  return true;
}

bool SimHost::EnterHp(const std::string& host, const std::string& password) {
  auto dir = svc_.HpDir(host);
  if (!dir) {
    Error("そのＨＰはありません"_sj);
    return false;
  }
  auto pw = svc_.HpPassword(*dir);
  if (pw && *pw != password) {
    Error("パスワードが違います"_sj);
    return false;
  }
  // Only hpDir_ changes here: mode_ and forumDir_ stay, and the folder is used later, when
  // FinishText stores an HP text.
  hpDir_ = *dir;
  return true;
}

// Sets placeMode_ to the top, since FinishText returns there after a mail. Clearing text_ drops
// lines left from a text that was begun and not finished.
void SimHost::BeginMail() {
  placeMode_ = Mode::kTop;
  forumDir_.clear();
  textKind_ = TextKind::kMail;
  text_.clear();
  mode_ = Mode::kText;
}

void SimHost::BeginHpWrite() {
  placeMode_ = Mode::kTop;
  textKind_ = TextKind::kHp;
  text_.clear();
  mode_ = Mode::kText;
}

void SimHost::Type(const std::string& raw) {
  std::string line = platform::SafeCut(raw, 255);
  switch (mode_) {
    // Modes listed here are places that take commands. A new place mode has to be added to this
    // list, or its lines would go to TypeInDialogue, whose default branch just returns to
    // placeMode_.
    case Mode::kTop:
    case Mode::kForum:
    case Mode::kRoom:
    case Mode::kLibrary:
    case Mode::kMail:
    case Mode::kClip:
    case Mode::kClipSettings:
    case Mode::kProfile:
      TypeInPlace(line);
      return;
    default:
      TypeInDialogue(line);
  }
}

// Returns true when the command was recognised, even if it failed: GO with an unknown word has
// already shown its error in EnterForum, and the caller must not add a second one.
bool SimHost::Global(const std::string& cmd, const std::string& arg) {
  if (cmd == "GO") {
    std::string w = platform::AsciiUpper(arg);
    if (w == "MAIL") {
      mode_ = placeMode_ = Mode::kMail;
    } else if (w == "CLIP") {
      mode_ = placeMode_ = Mode::kClip;
    } else if (w == "PROFILE") {
      // For these three words mode_ and placeMode_ move together while forumDir_ keeps the last
      // forum; only TOP clears it.
      mode_ = placeMode_ = Mode::kProfile;
    } else {
      EnterForum(arg);
    }
    return true;
  }
  if (cmd == "SET") {
    Show("設定しました"_sj);
    return true;
  }
  if (cmd == "TOP") {
    forumDir_.clear();
    mode_ = placeMode_ = Mode::kTop;
    return true;
  }
  if (cmd == "MYFORUM") {
    Show("入会フォーラム一覧"_sj);
    int i = 1;
    for (const auto& go : svc_.ForumGoWords()) {
      auto dir = svc_.ForumDir(go);
      Show(std::to_string(i++) + "  " + PadRight(svc_.ForumName(*dir), 46) + go);
    }
    Show("表示終了"_sj);
    return true;
  }
  return false;
}

// Splits at the first blank, so "DOWN 12 PROT:B" gives command DOWN and argument "12 PROT:B".
// Global commands are tried first and so work in every place. A command whose number does not
// parse matches no branch and ends at the general error at the bottom.
void SimHost::TypeInPlace(const std::string& line) {
  std::string t = Trim(line);
  std::size_t sp = t.find(' ');
  std::string cmd = platform::AsciiUpper(t.substr(0, sp));
  std::string arg = sp == std::string::npos ? "" : Trim(t.substr(sp + 1));
  if (Global(cmd, arg)) return;
  int n = 0;
  bool inForum = mode_ == Mode::kForum || mode_ == Mode::kRoom || mode_ == Mode::kLibrary;
  if (inForum && cmd == "MES" && ToInt(arg, &n)) {
    // The number must be listed in rooms.txt; a room file alone is not enough to enter. room_
    // stays unchanged when no entry matches.
    for (const auto& r : svc_.NumberedList(PlacePath("rooms.txt")))
      if (r.no == n) {
        room_ = n;
        mode_ = placeMode_ = Mode::kRoom;
        Show(r.name);
        return;
      }
    Error("その会議室はありません"_sj);
    return;
  }
  if (inForum && !inPatio_ && cmd == "LIB" && ToInt(arg, &n)) {
    for (const auto& l : svc_.NumberedList(PlacePath("libs.txt")))
      if (l.no == n) {
        lib_ = n;
        mode_ = placeMode_ = Mode::kLibrary;
        Show(l.name);
        return;
      }
    Error("そのライブラリはありません"_sj);
    return;
  }
  if (mode_ == Mode::kRoom) {
    if (cmd == "COM" || (cmd == "RE" && ToInt(arg, &n))) {
      textKind_ = TextKind::kRoom;
      // COM has to empty replyTo_, or a new message would carry the reference of an earlier RE.
      // "RE 12" is stored as the message's extra field.
      replyTo_ = cmd == "RE" ? "RE " + std::to_string(n) : "";
      text_.clear();
      mode_ = Mode::kText;
      return;
    }
    if (cmd == "BUL") {
      for (const auto& m : svc_.Messages(RoomFile()))
        Show(std::to_string(m.no) + " " + m.id + " " + m.title);
      return;
    }
    if (cmd == "RC" && ToInt(arg, &n)) {
      svc_.SetPointer(member_, RoomPlace(room_), n);
      Show("既読を設定しました"_sj);
      return;
    }
    if (cmd == "DOWN") {
      int last = RoomLast();
      // Messages come out in the order typed, and a number given twice is shown twice. Words that
      // are not numbers, and numbers without a message, are passed over silently.
      for (const auto& w : Words(arg)) {
        int k = 0;
        if (!ToInt(w, &k)) continue;
        for (const auto& m : svc_.Messages(RoomFile()))
          if (m.no == k)
            for (const auto& l : MessageLines(m, last)) Show(l);
      }
      return;
    }
  }
  if (mode_ == Mode::kLibrary) {
    if (cmd == "UPLOAD") {
      // Starts from a blank entry, key list and supplement, since an upload dropped halfway leaves
      // its data in these members. The format stays BIN unless a word such as "TYPE:TXT" replaces
      // it.
      entry_ = LibEntry{};
      entry_.format = "BIN";
      for (const auto& w : Words(arg))
        if (platform::AsciiUpper(w).rfind("TYPE:", 0) == 0) entry_.format = w.substr(5);
      keys_.clear();
      supplement_.clear();
      mode_ = Mode::kUpTitle;
      return;
    }
    if (cmd == "DOWN") {
      // Protocol and type words say how the file is sent, not which one.
      std::string name;
      for (const auto& w : Words(arg)) {
        const std::string up = platform::AsciiUpper(w);
        if (up.rfind("PROT:", 0) == 0 || up.rfind("TYPE:", 0) == 0) continue;
        // Rejoins the remaining words with single blanks, so "MY FILE.LZH PROT:B" looks for "MY
        // FILE.LZH".
        name += (name.empty() ? "" : " ") + w;
      }
      mode_ = Mode::kDownName;
      if (name.empty()) return;
      // Runs the name step directly, as if the name had been typed at its prompt. It leaves mode_
      // at kDownHead when an entry was found, or back in the library after an error, which is why
      // mode_ is tested next.
      TypeInDialogue(name);
      if (mode_ == Mode::kDownHead) {  // a number given with DOWN shows the description at once
        ShowDescription(entry_);
        mode_ = Mode::kDownMenu;
      }
      return;
    }
  }
  if (mode_ == Mode::kMail && cmd == "UPLOAD") {
    recipients_.clear();
    mode_ = Mode::kBinPath;
    return;
  }
  if (mode_ == Mode::kClip && cmd == "2") {
    mode_ = placeMode_ = Mode::kClipSettings;
    return;
  }
  if (mode_ == Mode::kClipSettings && (cmd == "1" || cmd == "3")) {
    clip_ = ClipFolder{};
    clipKeywords_ = 0;
    mode_ = cmd == "1" ? Mode::kClipName : Mode::kClipRelease;
    return;
  }
  if (mode_ == Mode::kProfile && cmd == "2") {
    textKind_ = TextKind::kProfile;
    text_.clear();
    mode_ = Mode::kText;
    return;
  }
  if (mode_ == Mode::kProfile && cmd == "1") {
    for (const auto& l : svc_.TextFile(svc_.Path("profiles/" + member_ + ".txt"))) Show(l);
    return;
  }
  // An empty line is no error: the same prompt simply comes again.
  if (t.empty()) return;
  Error("コマンドが違います"_sj);
}

// The size in the row is that of the file on disk now, not a stored value; a file that cannot be
// read is listed with size 0.
void SimHost::ShowDescription(const LibEntry& e) {
  auto path = PlacePath("lib" + std::to_string(lib_) + "/" + e.file);
  auto bytes = platform::ReadFileBytes(path);
  Show(LibListRow(e, bytes ? static_cast<long long>(bytes->size()) : 0));
  for (const auto& l : e.description) Show(l);
  Show("");
}

// Handles one answer and sets the mode for the next. In the yes/no steps "1" usually goes on and
// anything else calls back(), which drops the dialogue without storing. Data collected so far
// stays in the members until the next dialogue resets it.
void SimHost::TypeInDialogue(const std::string& line) {
  std::string t = Trim(line);
  auto back = [this] { mode_ = placeMode_; };
  switch (mode_) {
    case Mode::kText:
      // Stores the line as typed, not the trimmed t, so indentation in a text is kept.
      if (IsEndOfText(line)) FinishText();
      else text_.push_back(line);
      return;
    // Library upload.
    case Mode::kUpTitle:
      if (t.empty()) { Error("表題がありません"_sj); back(); return; }
      entry_.title = t;
      mode_ = Mode::kUpTitleOk;
      return;
    case Mode::kUpTitleOk:
      if (t == "1") mode_ = Mode::kUpKey;
      else back();
      return;
    case Mode::kUpKey:
      // An empty key ends the key list and opens the supplement text; FinishText brings the upload
      // back at kUpSupplementOk.
      if (t.empty()) {
        textKind_ = TextKind::kSupplement;
        text_.clear();
        mode_ = Mode::kText;
        return;
      }
      keys_.push_back(t);
      mode_ = Mode::kUpKeyOk;
      return;
    case Mode::kUpKeyOk:
      if (t != "1") { back(); return; }
      // Each key is confirmed on its own. After the "1" for the fifth key the list is full and the
      // supplement starts without asking for a sixth; any other answer drops the whole upload, not
      // just that key.
      if (keys_.size() >= 5) {
        textKind_ = TextKind::kSupplement;
        text_.clear();
        mode_ = Mode::kText;
      } else {
        mode_ = Mode::kUpKey;
      }
      return;
    case Mode::kUpSupplementOk:
      if (t == "1") mode_ = Mode::kUpPath;
      else back();
      return;
    case Mode::kUpPath: {
      auto bytes = platform::ReadFileBytes(platform::ResolvePath(t));
      if (!bytes) { Error("ファイルがありません"_sj); back(); return; }
      std::string name = platform::ExtractFileName(t);
      std::string dir = PlacePath("lib" + std::to_string(lib_) + "/");
      platform::ForceDirectories(dir);
      // The file goes into the library's folder before the entry naming it is appended, so a
      // reader of the list does not meet the entry ahead of the copy.
      platform::WriteFileAtomic(dir + name, *bytes);
      entry_.id = member_;
      entry_.file = name;
      std::string keyLine = "KEY:";
      for (const auto& k : keys_) keyLine += " " + k;
      // The keys become the first description line, for instance "KEY: GAME MAP", and the
      // supplement follows.
      entry_.description = {keyLine};
      entry_.description.insert(entry_.description.end(), supplement_.begin(), supplement_.end());
      int no = svc_.AppendLibEntry(LibFile(), entry_);
      Show("登録しました No."_sj + std::to_string(no));
      back();
      return;
    }
    // Library download.
    case Mode::kDownName: {
      for (const auto& e : svc_.LibEntries(LibFile())) {
        int k = 0;
        // Either the entry number or the file name matches, and the first hit in file order wins.
        // "007" finds entry 7, because the text is compared as a number.
        if ((ToInt(t, &k) && k == e.no) || (!t.empty() && platform::EqualsIgnoreCase(t, e.file))) {
          entry_ = e;
          Show(std::to_string(e.no) + " " + e.title);
          mode_ = Mode::kDownHead;
          return;
        }
      }
      Error("該当するデータはありません"_sj);
      back();
      return;
    }
    case Mode::kDownHead:
      if (t == "1") { ShowDescription(entry_); mode_ = Mode::kDownMenu; }
      else back();
      return;
    case Mode::kDownMenu:
      if (t == "1") { Show("転送プロトコル B-PLUS"_sj); mode_ = Mode::kDownSave; }
      else back();
      return;
    case Mode::kDownSave: {
      std::string from = PlacePath("lib" + std::to_string(lib_) + "/" + entry_.file);
      std::string to = t;
      std::string dir = platform::ExtractFilePath(to);
      if (!dir.empty()) platform::ForceDirectories(dir);
      if (!t.empty() && platform::CopyFile(from, to)) Show("ダウンロード終了"_sj);
      else Error("ダウンロードできません"_sj);
      back();
      return;
    }
    // Binary mail.
    case Mode::kBinPath:
      if (!platform::FileExists(platform::ResolvePath(t))) { Error("ファイルがありません"_sj); back(); return; }
      binPath_ = platform::ResolvePath(t);
      mode_ = Mode::kBinTitle;
      return;
    case Mode::kBinTitle:
      binTitle_ = t;
      mode_ = Mode::kBinTitleOk;
      return;
    case Mode::kBinTitleOk:
      if (t == "1") mode_ = Mode::kBinTo;
      else back();
      return;
    case Mode::kBinTo:
      // An empty line closes the recipient list; until then kBinTo and kBinToOk alternate, one
      // confirmation per ID.
      if (t.empty()) { mode_ = Mode::kBinSend; return; }
      recipients_.push_back(t);
      mode_ = Mode::kBinToOk;
      return;
    case Mode::kBinToOk:
      if (t == "1") mode_ = Mode::kBinTo;
      else back();
      return;
    case Mode::kBinSend: {
      if (t != "1") { back(); return; }
      std::string dir = svc_.Path("mail/files/");
      platform::ForceDirectories(dir);
      // Numbers the stored copy by the count of entries in the folder plus one: with four files
      // there, pic.gif becomes "5_pic.gif".
      int serial = static_cast<int>(platform::ListFolder(dir).size()) + 1;
      std::string stored = std::to_string(serial) + "_" + platform::ExtractFileName(binPath_);
      platform::CopyFile(binPath_, dir + stored);
      for (const auto& r : recipients_) {
        if (!svc_.MemberExists(r)) { Error("送り先IDがありません "_sj + r); continue; }
        Message m;
        m.id = member_;
        m.handle = member_;
        m.title = binTitle_;
        // The attachment is stored once, and each recipient's message points to it by name. An
        // unknown ID gets an error and the loop goes on with the others.
        m.extra = {"BIN:" + stored};
        svc_.AppendMessage(svc_.Path("mail/" + platform::AsciiUpper(r) + ".txt"), m);
      }
      Show("送信しました"_sj);
      back();
      return;
    }
    // Clipping folders.
    case Mode::kClipName:
      clip_.name = t;
      mode_ = t.empty() ? placeMode_ : Mode::kClipNameOk;
      return;
    case Mode::kClipNameOk:
      if (t == "1") mode_ = Mode::kClipDays;
      else back();
      return;
    case Mode::kClipDays:
      if (!ToInt(t, &clip_.days)) { Error("日数が違います"_sj); back(); return; }
      mode_ = Mode::kClipDaysOk;
      return;
    case Mode::kClipDaysOk:
      if (t == "1") mode_ = Mode::kClipSources;
      else back();
      return;
    case Mode::kClipSources:
      for (const auto& w : Words(t)) {
        int s = 0;
        // Keeps only sources 1 to 7 and drops the rest without a message: "1,3,9" leaves 1 and 3.
        if (ToInt(w, &s) && s >= 1 && s <= 7) clip_.sources.push_back(s);
      }
      mode_ = Mode::kClipSourcesOk;
      return;
    case Mode::kClipSourcesOk:
      mode_ = Mode::kClipExpr;
      return;
    case Mode::kClipExpr:
      if (t.empty()) { mode_ = Mode::kClipConfirm; return; }
      clip_.expressions.push_back(t);
      clipKeywords_ += CountKeywords(t);
      // The limit is tested after adding, so the expression that reaches it is kept. "A,B" counts
      // 2 and "C NOT D,E" counts 3, which makes 5 and leads to the confirmation.
      if (clipKeywords_ >= 5 || clip_.expressions.size() >= 7) mode_ = Mode::kClipConfirm;
      return;
    case Mode::kClipConfirm:
      // "1" stays at the confirmation; only "E" saves, and any other answer discards the folder.
      if (t == "1") return;
      if (platform::AsciiUpper(t) == "E") {
        auto folders = svc_.ClipFolders(member_);
        auto it = std::find_if(folders.begin(), folders.end(), [&](const ClipFolder& f) { return f.name == clip_.name; });
        // A folder of the same name is replaced in place, so changing one works even when three
        // exist; the limit concerns new names only.
        if (it != folders.end()) *it = clip_;
        else if (folders.size() < 3) folders.push_back(clip_);
        else { Error("ホルダーは３つまでです"_sj); back(); return; }
        svc_.WriteClipFolders(member_, folders);
        Show("設定しました"_sj);
      }
      back();
      return;
    case Mode::kClipRelease: {
      auto folders = svc_.ClipFolders(member_);
      auto n = folders.size();
      folders.erase(std::remove_if(folders.begin(), folders.end(), [&](const ClipFolder& f) { return f.name == t; }),
                    folders.end());
      // A changed size shows that something was removed; otherwise the file is not rewritten.
      if (folders.size() != n) {
        svc_.WriteClipFolders(member_, folders);
        Show("解除しました"_sj);
      } else {
        Error("そのホルダーはありません"_sj);
      }
      back();
      return;
    }
    case Mode::kProfileDone:
      // "2" shows the text again and keeps asking, "1" saves it, and any other answer leaves
      // without saving.
      if (t == "2") {
        for (const auto& l : profile_) Show(l);
        return;
      }
      if (t == "1") {
        platform::ForceDirectories(svc_.Path("profiles/"));
        platform::WriteLines(svc_.Path("profiles/" + member_ + ".txt"), profile_);
        Show("登録しました"_sj);
      }
      mode_ = Mode::kProfile;
      return;
    default:
      back();
  }
}

// Works on a copy and empties text_ first. Room, mail and HP texts are stored at once; a profile
// or supplement is only held in a member until a later confirmation.
void SimHost::FinishText() {
  std::vector<std::string> lines = text_;
  text_.clear();
  switch (textKind_) {
    case TextKind::kRoom: {
      Message m;
      m.id = member_;
      m.handle = handle_;
      // The title line is optional: "SUB:Hello" as first line becomes title "Hello" and is taken
      // out of the body, while any other first line stays in the body.
      if (!lines.empty() && lines[0].rfind("SUB:", 0) == 0) {
        m.title = lines[0].substr(4);
        lines.erase(lines.begin());
      }
      if (!replyTo_.empty()) m.extra = {replyTo_};
      m.body = lines;
      int no = svc_.AppendMessage(RoomFile(), m);
      Show("書き込みました No."_sj + std::to_string(no));
      mode_ = Mode::kRoom;
      return;
    }
    case TextKind::kMail: {
      std::vector<std::string> to;
      Message m;
      m.id = member_;
      m.handle = member_;
      std::size_t i = 0;
      // At most the first two lines are read as headers, in either order and any case. The loop
      // stops at the first other line, and i then marks where the body starts, so a later "TO:" is
      // plain text.
      for (; i < lines.size() && i < 2; ++i) {
        std::string u = platform::AsciiUpper(lines[i].substr(0, 4));
        if (u.rfind("TO:", 0) == 0) to = Words(lines[i].substr(3));
        else if (u == "SUB:") m.title = lines[i].substr(4);
        else break;
      }
      m.body.assign(lines.begin() + static_cast<long>(i), lines.end());
      for (const auto& r : to) {
        if (!svc_.MemberExists(r)) {
          Error("送り先IDがありません "_sj + r);
          continue;
        }
        // AppendMessage takes its own copy of m, so each mailbox gives the message its own number.
        svc_.AppendMessage(svc_.Path("mail/" + platform::AsciiUpper(r) + ".txt"), m);
      }
      Show("送信しました"_sj);
      mode_ = placeMode_;
      return;
    }
    case TextKind::kHp: {
      Message m;
      m.id = member_;
      m.handle = handle_;
      if (!lines.empty()) {
        m.title = lines[0];
        lines.erase(lines.begin());
      }
      m.body = lines;
      if (!hpDir_.empty()) {
        svc_.AppendMessage(hpDir_ + "mes.txt", m);
        Show("書き込みました"_sj);
      } else {
        Error("ＨＰに入っていません"_sj);
      }
      mode_ = placeMode_;
      return;
    }
    case TextKind::kProfile:
      profile_ = lines;
      mode_ = Mode::kProfileDone;
      return;
    case TextKind::kSupplement:
      supplement_ = lines;
      mode_ = Mode::kUpSupplementOk;
      return;
  }
}

}  // namespace terminal
