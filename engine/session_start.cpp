// Opening a session: the lock, the session state, the command list from the
// PAD file and the reservation queue, the LOGIN line, the clipping folders and
// the terminal.
#include <string>
#include <vector>

#include "engine/catalog.h"
#include "engine/pad_analyser.h"
#include "engine/pad_file.h"
#include "engine/pilot_session.h"
#include "engine/reservation_queue.h"
#include "engine/session_lock.h"
#include "engine/session_requests.h"
#include "engine/users.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace engine {

void FillClipFolderTable(PilotSession& s, const platform::ProfileFile& ini) {
  // A slot left over from an earlier session would name another member's folder.
  s.ClipFolderTable.fill(ClipFolder{});
  const std::string& kClip = ClippingServiceWord();
  const std::vector<std::string> names = AllServices(ini);
  // Which services are the member's clipping folders, at one look at the file.
  const auto facts = ReadServiceFacts(ini, names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const auto* f = facts.data() + i * kFactCount;
    if (f[kFactService].value_or("") != kClip || f[kFactUser].value_or("") != s.SessionUser) continue;
    long long k = ini.ReadInteger(name, "NIFTYFolder", 0);
    if (k < 0 || k >= static_cast<long long>(s.ClipFolderTable.size())) continue;
    s.ClipFolderTable[k] = ClipFolder{ini.ReadString(name, "NIFTYFolderName", ""), f[kFactLogFile].value_or("")};
  }
}

namespace {

bool HasErrorLine(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.compare(0, 5, "ERROR") == 0) return true;
  return false;
}

// Steps of the start after the lock; false when the start gives up.
bool OpenSession(const std::string& pilotName, bool pad, SessionWindows& ui, bool autoLogoff) {
  PilotSession& s = Session();
  platform::ProfileFile ini = platform::OpenSettings();
  const std::string pilot = "AutoPilot_" + pilotName;
  s.RoundListSection = "AccessPatern_" + ini.ReadString(pilot, "RoundList", "");
  s.SessionUser = ini.ReadString(pilot, "NIFId", "");
  LookupUser(s.SessionUser, s.SessionMemberId, s.SessionPassword, s.SessionMailLog);
  bool giveUp = false;
  if (s.SessionMemberId.empty()) {
    giveUp = true;
    platform::ErrorBox("NIFのIDが登録されていません"_sj);
  } else if (s.SessionMailLog.empty()) {
    giveUp = true;
    platform::ErrorBox("Mailのログが指定されていません"_sj);
  }

  const std::string padPath = PadFilePath(ini);
  // Blocks parked by an earlier start come back even when this session has
  // neither a PAD file nor a queue of its own.
  MergeParkedReservations();
  const bool usePad = pad && !padPath.empty() && platform::FileExists(padPath);
  if (usePad || platform::FileExists(QueueCommandFile())) {
    ReservationQueue queue;  // loaded by ParkOtherUsersJobs below
    PadAnalysis analysis;
    // The file is read once: the body line numbers of the pilot lines point
    // into exactly the text that was analysed, whatever happens to the file
    // while the analysis window is open.
    std::vector<std::string> padText;
    if (usePad) {
      padText = platform::ReadLines(padPath).value_or(std::vector<std::string>());
      std::vector<std::string> analysed = padText;
      analysis = AnalyzePADLines(platform::kMarvoliSection, analysed);
      s.PADAnalList.insert(s.PADAnalList.end(), analysis.commandLines.begin(), analysis.commandLines.end());
    }
    queue.ParkOtherUsersJobs(s.SessionUser);
    if (ini.ReadString(platform::kMarvoliSection, "PADAnalDisp", "yes") == "yes" &&
        (!analysis.displayLines.empty() || !queue.Rows().empty())) {
      if (!ui.ShowPadAnalysis(s.PADAnalList, analysis.displayLines, queue)) {
        s.PadMode = false;
        return false;
      }
    }
    if (!s.PADAnalList.empty()) {
      s.PadMode = true;
      if (CheckPADErrors(ui, analysis.displayLines, queue)) {
        s.PadMode = false;
        giveUp = true;
      } else {
        s.PADMemo = std::move(padText);
        s.PadLinesUsed = true;
      }
    }
    if (auto queued = ReadQueuedCommands()) {
      s.PADAnalList.insert(s.PADAnalList.end(), queued->begin(), queued->end());
      s.PadMode = true;
    }
  }
  if (giveUp) return false;

  ui.SetDdeItem(s.SessionMemberId);
  platform::ShowCommand show =
      ini.ReadInteger(platform::kMarvoliSection, "HideTermExec", 0) == 1 ? platform::ShowCommand::Minimized : platform::ShowCommand::Normal;
  AppendSessionLog(LoginLine(pilotName, pad, autoLogoff));
  FillClipFolderTable(s, ini);
  // The host entry is the terminal's one argument, as it stands: no quotes.
  platform::RunProgram(ini.ReadString(platform::kMarvoliSection, "HideTerm", ""), {ini.ReadString(pilot, "Host", "")}, "", show);
  ui.SetPhoneStatus("回線使用中"_sj, LabelColour::Red);
  ui.SetErrorStatus("", LabelColour::Black);
  return true;
}

}  // namespace

bool CheckPADErrors(SessionWindows& ui, const std::vector<std::string>& displayLines, ReservationQueue& queue) {
  const PilotSession& s = Session();
  if (!HasErrorLine(s.PADAnalList)) return false;
  if (platform::OpenSettings().ReadString(platform::kMarvoliSection, "PADAnalDisp", "yes") == "no") {
    platform::Warn("PADファイルにエラーがあります"_sj);
    ui.ShowPadAnalysis(s.PADAnalList, displayLines, queue);  // only for the member to see the errors
  } else {
    // The member saw the errors and pressed OK: the start must not end without a word.
    platform::Warn("PADファイルにエラーがあるため、オートパイロットを開始しませんでした"_sj);
  }
  return true;
}

bool SessionTakesPadFile() { return SessionActive() && Session().PadOption; }

bool StartAutoPilot(const std::string& pilotName, bool pad, bool autoLogoff, SessionWindows& ui) {
  ui.SetTermDispVisible(false);
  ui.SetPhoneStatus("回線初期化"_sj, LabelColour::Keep);
  // Known before the lock: the PAD file's writers are locked only for a run that takes it.
  Session().PadOption = pad;
  LockSessionControls();
  ui.SetAutoLogoffChecked(autoLogoff);
  ui.SetPadChecked(pad);
  PilotSession& s = Session();
  s.PadMode = false;
  s.PADAnalList.clear();
  s.PADAnalIndex = -1;
  s.UploadList.clear();
  s.UploadIndex = -1;
  s.PadLinesUsed = false;
  s.CommandListUsedUp = false;
  bool started = false;
  try {
    started = OpenSession(pilotName, pad, ui, autoLogoff);
  } catch (...) {
    // A start that fails leaves no command locked.
    UnlockSessionControls();
    throw;
  }
  if (!started) UnlockSessionControls();
  return started;
}

}  // namespace engine
