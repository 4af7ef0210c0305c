#pragma once
// Inside the request dispatcher: what one request handler works with, and the
// handlers by group. Not for use outside the session engine.
#include <string>
#include <vector>

#include "engine/pilot_session.h"
#include "platform/profile.h"

namespace engine {

struct PokeContext {
  PilotSession& s;
  const std::string& word;  // the poked word, at most 255 bytes
  std::vector<std::string>& item;
  SessionWindows& ui;
  platform::ProfileFile& ini;  // opened once for the request
  bool answered = false;
  void Answer(const std::string& text) {
    item.assign(1, text);
    answered = true;
  }
};

using RequestHandler = void (*)(PokeContext&);

// ClipFolderTable from the session member's clipping services: slot k holds
// the folder numbered k (session_start.cpp).
void FillClipFolderTable(PilotSession& s, const platform::ProfileFile& ini);

// The conversation, the sequencer and the end (pilot_session.cpp).
void StatusTextRequest(PokeContext& c);
void VersionRequest(PokeContext& c);
void PasswordRequest(PokeContext& c);
void CommandRequest(PokeContext& c);
void EndCodeRequest(PokeContext& c);
void PromptReport(PokeContext& c);

// Detail requests and read notifications (session_requests.cpp).
void LogFileFolderRequest(PokeContext& c);
void NewsReadRequest(PokeContext& c);
void NewsReadComplete(PokeContext& c);
void MailReadNotice(PokeContext& c);
void CompleteNotice(PokeContext& c);
void MailLogFileRequest(PokeContext& c);
void PatioIdRequest(PokeContext& c);
void PatioPasswordRequest(PokeContext& c);
void PatioHandleRequest(PokeContext& c);
void LogFileRequest(PokeContext& c);
void HpIdRequest(PokeContext& c);
void HpPasswordRequest(PokeContext& c);
void HpLogFileRequest(PokeContext& c);
void HpFolderRequest(PokeContext& c);
void HpSubjectRequest(PokeContext& c);
void UploadStringRequest(PokeContext& c);
void HpReadNotice(PokeContext& c);
void ForumGoCommandRequest(PokeContext& c);
void ForumHandleRequest(PokeContext& c);
void MailDeleteRequest(PokeContext& c);
void ForumLogBaseRequest(PokeContext& c);
void ForumInRequest(PokeContext& c);
void LibraryRequest(PokeContext& c);  // "LIB...": the library date or the library read
void RoomReadNotice(PokeContext& c);
void BMailDownRequest(PokeContext& c);
void BMailNameRequest(PokeContext& c);
void ClipNameRequest(PokeContext& c);
void ClipLogFileRequest(PokeContext& c);
void GetClipSetRequest(PokeContext& c);
void ClipReadNotice(PokeContext& c);

}  // namespace engine
