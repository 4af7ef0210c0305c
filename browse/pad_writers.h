#pragma once
// The request blocks that the PAD maker and the Help menu append to the PAD
// file, built without any window. Every line is CP932; AppendPadBlock
// (engine/pad_file.h) writes them. A block is either one the PAD analyser
// accepts or refused, with the reason, before anything is written.
#include <optional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/profile.h"

namespace browse {

// The member ID the Help menu's feedback mail goes to (a build setting).
extern const char* const AuthorMemberID;

// Placeholders the member replaces in the editor.
const std::string& BodyPlaceholder();        // "［本文：１行半角80文字以下で改行を入れてください］"
const std::string& SubjectPlaceholder();     // "[題名を入れてください]"
const std::string& FixedSubjectLine();       // "SUB:[題名を入力してください]"
const std::string& HPTitlePlaceholder();     // "［この行にハンドルと題名を入れてください］"

// A block for the PAD file, or why it may not be written.
struct PadBlock {
  std::vector<std::string> lines;
  std::string refusal;  // the warning shown instead; empty when the lines may be written
  bool Refused() const { return !refusal.empty(); }
};

// The lines as the next session will read them: refused with the first error
// the PAD analyser reports for them alone (its message without the line
// number). Every writer's block passes through here.
PadBlock CheckedPadBlock(std::vector<std::string> lines);

// "「field」は半角n文字以下にしてください" when prefix + text is longer than a
// PAD line the analyser accepts after a mail header (80 bytes); "" otherwise.
// Every line a writer makes is held to it, so no block breaks a mail block
// written before it.
std::string LineTooLong(const std::string& prefix, const std::string& text, const std::string& field);

// The mail page: a mail, or a binary mail when `binary`.
struct MailRequest {
  std::string to;          // one recipient, or member IDs joined by ","
  std::string subject;
  std::string uploadFile;  // binary mail only
  bool email = false;      // an Internet address: "TO:INET:"
  bool binary = false;
};
// The forum and PATIO page. service is a catalogue name (its own section).
struct WriteRequest {
  std::string service;
  std::string room;     // "3", or a room item " 3:name"; its first two bytes are written
  std::string comment;  // the number of the message commented on; "" for a new message
  std::string subject;
};
// The HP page.
struct HPRequest {
  std::string service;
  std::string title;
};

// The mail block: "*Mail", the TO line, the SUB line, the body placeholder
// between empty lines, the signature and "/POST".
PadBlock MailBlock(const std::string& toLine, const std::string& subjectLine, const std::vector<std::string>& signature);

// The blocks. signature: the lines written just before "/POST" (none for a
// binary mail); a signature line that would end or break off the body, or is
// over 80 bytes, refuses the block.
PadBlock MakeMailPad(const MailRequest& r, const std::vector<std::string>& signature);
PadBlock MakeWritePad(const platform::ProfileFile& ini, const WriteRequest& r,
                      const std::vector<std::string>& signature);
PadBlock MakeHPPad(const platform::ProfileFile& ini, const HPRequest& r, const std::vector<std::string>& signature);
// The Help menu's two fixed blocks; the FWINCOM write is refused when that
// forum is not registered.
PadBlock FeedbackMailPad();
PadBlock FwincomWritePad();

// The PAD maker's page when OK is pressed.
struct PadMakeInput {
  int page = 0;  // 0 mail, 1 forum and PATIO, 2 HP
  MailRequest mail;
  WriteRequest write;
  HPRequest hp;
  bool listed = false;  // pages 1 and 2: the service text is one of its list's items
};
struct PadMakeMessage {
  platform::MsgKind kind;
  std::string text;
};
struct PadMakeResult {
  std::vector<PadMakeMessage> messages;  // shown in order; the dialog stays open when there is one
  std::vector<std::string> lines;        // the block, when there is none
};
// OK's checks in their order (the mail page stops at its first, the forum
// page runs all three), then the block of the page with the signature.
PadMakeResult AcceptPadMake(const PadMakeInput& in, const std::vector<std::string>& signature);

// The signature chosen for a PAD maker page (0 mail, 1 forum and PATIO, 2 HP):
// the lines of the upload folder's "Sign<n>.TXT" (found ignoring case) with n
// from [PadMake] Page<page>Sign, empty lines included; none when it is missing.
std::vector<std::string> LoadSignatureLines(int page);

// While a session runs that takes the PAD file (its end may retire it):
// shows "巡回中はPADファイルに書き込めません" and returns true. Every writer of
// the PAD file asks this first.
bool RefusedDuringSession();
// With no [Marvoli] Editor the placeholders could never be filled in: shows
// "エディタが設定されていません" and returns true.
bool RefusedWithoutEditor();

// Appends the block to the PAD file and opens the file in [Marvoli] Editor:
// refused during a session, without an editor and with the block's own
// refusal (each a warning, nothing written); when the file can be neither
// opened nor created, the warning "PADファイルが作成できません" and nothing
// else. A write that fails raises platform::WriteError (and the editor is not
// started). True when the block was written.
bool WritePadRequest(const PadBlock& block);



// The room list of a forum's or PATIO's room menu: one item per room from 1 to
// the last room the menu lists, "%2d:%s" (number and name) for listed rooms and
// "%2d" for rooms the menu skips. nullopt when the service is neither a
// "Forum" nor a "Patio" or has no room menu: the list is then left as it is.
std::optional<std::vector<std::string>> RoomItemsOf(const platform::ProfileFile& ini, const std::string& service);

}  // namespace browse
