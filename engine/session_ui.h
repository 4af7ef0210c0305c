#pragma once
// The one way the session engine reaches the windows. The engine has no Qt:
// the application implements this with the real forms (main window, forum
// browser, auto-pilot list window, PAD analysis window); tests use
// engine/session_ui_recorder.h. All texts are CP932.
#include <string>
#include <vector>

namespace engine {

class ReservationQueue;  // engine/reservation_queue.h

// The main window's per-kind lists that a session marks.
enum class ServiceList { General, Forum, HP };
// The forum browser's room and library pages.
enum class BrowserList { Mes, Lib };
// Keep leaves a label's colour as it is.
enum class LabelColour { Keep, Black, Red };

class SessionWindows {
 public:
  virtual ~SessionWindows() = default;

  // --- main window
  // PhoneStatusLabel: "回線初期化", "回線使用中" (red), "アイドル中" (black).
  virtual void SetPhoneStatus(const std::string& text, LabelColour colour) = 0;
  // TermStatusLabel: the script's status text ("$" requests).
  virtual void SetTermStatus(const std::string& text) = 0;
  // The rows' texts (service names) of a list, in display order.
  virtual std::vector<std::string> ServiceRows(ServiceList list) = 0;
  // Row `row` of the list gets the unread mark and the list is repainted.
  // A row outside the list changes nothing.
  virtual void MarkServiceRowUnread(ServiceList list, int row) = 0;
  // Rebuilds the four lists from the settings file, keeping their selections.
  virtual void ReloadServiceLists() = 0;
  virtual bool ForumListHasSelection() = 0;

  // --- forum browser (ForumInspectForm)
  virtual bool ForumBrowserOpen() = 0;
  // ForumNamePanel's caption; "" when no browser is open.
  virtual std::string ForumBrowserCaption() = 0;
  // Row `row` of MesList or LibList gets the unread mark and that list is
  // repainted. A row outside the list (or no browser) changes nothing.
  virtual void MarkBrowserRowUnread(BrowserList list, int row) = 0;

  // --- auto-pilot list window (TAutoPilotListForm)
  // DdeServerItem1's text, set outside a poke (the member ID at a start).
  virtual void SetDdeItem(const std::string& text) = 0;
  // ErrorStatusPanel, the end status of the last session.
  virtual void SetErrorStatus(const std::string& text, LabelColour colour) = 0;
  // TermDispLabel "通信中!!".
  virtual void SetTermDispVisible(bool visible) = 0;
  // The hidden labels: the last poked word, and "ERROR!!!" after a prompt mismatch.
  virtual void SetDdeDisp(const std::string& text) = 0;
  virtual void SetRtnError(const std::string& text) = 0;
  virtual bool PadChecked() = 0;
  virtual void SetPadChecked(bool checked) = 0;
  virtual bool AutoLogoffChecked() = 0;
  virtual void SetAutoLogoffChecked(bool checked) = 0;
  // Shows the auto-pilot list window and brings it to the front.
  virtual void ShowPilotListWindow() = 0;

  // --- PAD analysis window (TPADAnalysis), shown modally: PADDispList shows
  // displayLines, SysReserveList shows queue.Rows(). The queue is the window's
  // working copy, already loaded (and parked) by the session start; the window
  // must not reload it. Its delete button uses queue.DeleteReservation, its OK
  // button queue.Save(). True when closed with OK.
  virtual bool ShowPadAnalysis(const std::vector<std::string>& commandLines,
                               const std::vector<std::string>& displayLines, ReservationQueue& queue) = 0;

  // --- clipping-list import ("GetClipSet"): the session user's clipping
  // services (Session().SessionUser) are replaced by the folders of the
  // captured "CLIP.LOG"; the main window's lists are reloaded.
  virtual void ImportClipSet() = 0;

  // --- the quit after a session (QuitAfterSession): releases the auto-pilot
  // list window once the running handler has returned, clears the program's
  // reference to it and closes the main window, which ends the program.
  virtual void CloseAfterSession() = 0;
};

}  // namespace engine
