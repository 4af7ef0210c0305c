#pragma once
// The request blocks that the PAD maker and the Help menu append to the PAD
// file, built without any window. Every line is CP932; AppendPadBlock
// (engine/pad_file.h) writes them.
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace browse {

// The member ID the Help menu's feedback mail goes to (a build setting).
extern const char* const AuthorMemberID;

// Placeholders the member replaces in the editor.
const std::string& BodyPlaceholder();        // "［本文：１行半角80文字以下で改行を入れてください］"
const std::string& SubjectPlaceholder();     // "[題名を入れてください]"
const std::string& FixedSubjectLine();       // "SUB:[題名を入力してください]"
const std::string& HPTitlePlaceholder();     // "［この行にハンドルと題名を入れてください］"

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

// The blocks. signature: the lines written just before "/POST" (none for a binary mail).
std::vector<std::string> MakeMailPad(const MailRequest& r, const std::vector<std::string>& signature);
std::vector<std::string> MakeWritePad(const platform::ProfileFile& ini, const WriteRequest& r,
                                      const std::vector<std::string>& signature);
std::vector<std::string> MakeHPPad(const platform::ProfileFile& ini, const HPRequest& r,
                                   const std::vector<std::string>& signature);
// The Help menu's two fixed blocks.
std::vector<std::string> FeedbackMailPad();
std::vector<std::string> FwincomWritePad();

// The signature chosen for a PAD maker page (0 mail, 1 forum and PATIO, 2 HP):
// the lines of the upload folder's "Sign<n>.TXT" (found ignoring case) with n
// from [PadMake] Page<page>Sign, empty lines included; none when it is missing.
std::vector<std::string> LoadSignatureLines(int page);

// While a session runs that takes the PAD file (its end may retire it):
// shows "巡回中はPADファイルに書き込めません" and returns true. Every writer of
// the PAD file asks this first.
bool RefusedDuringSession();

// Appends the block to the PAD file and opens the file in [Marvoli] Editor:
// refused during a session; when the file can be neither opened nor created,
// the warning "PADファイルが作成できません" and nothing else. A write that fails
// raises platform::WriteError (and the editor is not started). True when the
// block was written.
bool WritePadRequest(const std::vector<std::string>& lines);

// A number as the dialog's checks read one: decimal, blanks before it and a
// sign allowed, within a 32-bit signed integer.
std::optional<int> DialogNumber(const std::string& text);

// The room list of a forum's or PATIO's room menu: one item per room from 1 to
// the last room the menu lists, "%2d:%s" (number and name) for listed rooms and
// "%2d" for rooms the menu skips. nullopt when the service is neither a
// "Forum" nor a "Patio" or has no room menu: the list is then left as it is.
std::optional<std::vector<std::string>> RoomItemsOf(const platform::ProfileFile& ini, const std::string& service);

}  // namespace browse
