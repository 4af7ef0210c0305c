#pragma once
// The terminal script's side of the conversation with the program: it asks the
// program what to do, word by word, and does it on the simulated host.
//
// End codes the script sends ("ErrorCode " + n):
//    0  normal end ("Exit"; "ScriptExit" first reports -3, the line still up,
//       then 0 when the line is dropped)
//    1  login refused: the member ID is unknown or the password is wrong
//    2  "ErrorExit": a prompt differed from the one a pilot line expected
//    4  the program's answers made no sense (version refused, "Command" left
//       unanswered again and again)
//    5  the simulated service's folder is missing
//    6  runaway session: more than 100,000 "Command" requests
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "terminal/sim_host.h"
#include "terminal/sim_service.h"

namespace terminal {

// The program's DDE item, as the script uses it.
class ProgramLink {
 public:
  virtual ~ProgramLink() = default;
  virtual bool Poke(const std::string& word) = 0;
  // The item's text (lines joined by CR LF); nullopt when the link failed.
  virtual std::optional<std::string> Request() = 0;
};

class TerminalScript {
 public:
  TerminalScript(ProgramLink& link, SimService& service);
  // Runs the session; returns the last end code sent, or nullopt when the link failed.
  std::optional<int> Run();

 private:
  struct LinkFailed {};
  std::string Ask(const std::string& word);  // poke, then read the answer's first line
  void Say(const std::string& word);         // poke without reading
  void Status(const std::string& text) { Say("$" + text); }
  void End(int code);
  void TypeAndReport(const std::string& line);
  void Output(const std::string& line);
  std::string LogFolder();

  bool HandleAnswer(const std::string& answer);  // false when the session is over
  void SendUpload();
  void EnterForum(bool walk);
  void EnterPatio(bool walk);
  void EnterHp(bool write);
  void WalkMail();
  void WalkNotices();
  void WalkClipping();
  void WalkClipService();
  void WalkBill();
  void WalkOther();
  void FetchProfile(const std::string& id);
  void ListClipFolders();
  // Captures the messages after the member's pointer at place; returns how many.
  int CaptureNewMessages(const std::string& file, const std::string& place, const std::string& log,
                         bool all = false);

  ProgramLink& link_;
  SimService& svc_;
  std::unique_ptr<SimHost> host_;
  std::string member_;
  std::string capture_;  // the LOG file in force, "" when none
  std::optional<std::string> logFolder_;
  std::optional<int> lastCode_;
};

}  // namespace terminal
