#pragma once
// The online host as the terminal sees it: lines typed at a prompt, text shown
// in answer, and the prompt that follows. Places and dialogues are a small state
// machine over SimService; nothing typed can break it (an unknown line is
// answered with an error text and the same prompt).
#include <functional>
#include <string>
#include <vector>

#include "terminal/sim_service.h"

namespace terminal {

class SimHost {
 public:
  // output receives every line the host shows (a capture takes them).
  SimHost(SimService& service, std::string member, std::function<void(const std::string&)> output);

  void Type(const std::string& line);
  // The prompt the host shows now.
  std::string Prompt() const;

  // Places the script enters by itself. false when there is no such place
  // (or the password is wrong); the host then stays where it was.
  bool EnterForum(const std::string& go);
  bool EnterPatio(const std::string& owner, const std::string& password);
  bool EnterHp(const std::string& host, const std::string& password);
  void BeginMail();          // the next text lines are a mail: TO:, SUB:, body, "/POST"
  void BeginHpWrite();       // the next text lines are an HP write: title, body, "/POST"
  void SetHandle(const std::string& handle) { handle_ = handle; }
  // Whether typed lines go into a text (message, mail, supplement, profile).
  bool AcceptsText() const { return mode_ == Mode::kText; }

  // Where the host is.
  std::string ForumDirectory() const { return forumDir_; }  // forum or PATIO folder, "" at the top
  int Room() const { return room_; }
  const std::string& Member() const { return member_; }
  // The read-pointer place of room n of the current forum or PATIO.
  std::string RoomPlace(int room) const;
  // The last message number of the current room (0 without one).
  int RoomLast() const;

 private:
  enum class Mode {
    kTop, kForum, kRoom, kLibrary, kMail, kClip, kClipSettings, kProfile,
    kText,                                      // a message, mail, HP write or profile being typed
    kUpTitle, kUpTitleOk, kUpKey, kUpKeyOk, kUpSupplement, kUpSupplementOk, kUpPath,
    kDownName, kDownHead, kDownMenu, kDownSave,
    kBinPath, kBinTitle, kBinTitleOk, kBinTo, kBinToOk, kBinSend,
    kClipName, kClipNameOk, kClipDays, kClipDaysOk, kClipSources, kClipSourcesOk, kClipExpr, kClipConfirm,
    kClipRelease, kProfileDone,
  };
  enum class TextKind { kRoom, kMail, kHp, kProfile, kSupplement };

  void Show(const std::string& line) { output_(line); }
  void Error(const std::string& text);
  bool Global(const std::string& cmd, const std::string& arg);
  void TypeInPlace(const std::string& line);
  void TypeInDialogue(const std::string& line);
  void FinishText();
  void ShowDescription(const LibEntry& e);
  std::string PlacePath(const std::string& file) const { return forumDir_ + file; }
  std::string RoomFile() const;
  std::string LibFile() const;

  SimService& svc_;
  std::string member_;
  std::function<void(const std::string&)> output_;
  Mode mode_ = Mode::kTop;
  Mode placeMode_ = Mode::kTop;  // where a dialogue returns to
  std::string forumDir_;
  bool inPatio_ = false;
  std::string hpDir_;
  int room_ = 0;
  int lib_ = 0;
  std::string handle_;

  // Text being typed.
  TextKind textKind_ = TextKind::kRoom;
  std::string replyTo_;
  std::vector<std::string> text_;
  // Dialogue data.
  LibEntry entry_;                 // library upload or download entry
  std::string binTitle_;
  std::vector<std::string> keys_;
  std::vector<std::string> supplement_;
  std::vector<std::string> recipients_;
  std::string binPath_;
  ClipFolder clip_;
  int clipKeywords_ = 0;
  std::vector<std::string> profile_;
};

}  // namespace terminal
