/*
 * Stands in for the real windows in engine tests and draws nothing. Setters overwrite plain public
 * fields with the latest value, marks and PAD analysis arguments pile up in vectors, and counters
 * record how often a window action was asked for. Queries answer from fields that the test fills
 * beforehand, though the check-box answers also change when the engine sets the boxes. Marks are
 * checked against the rows and row counts that the test supplies, so these must be set before the
 * engine marks anything. Queries, SetDdeDisp and the check-box setters leave no entry in the log.
 */
#pragma once
// A SessionWindows for tests: keeps what the engine shows, answers from fields
// that a test sets, and logs every call in order.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/reservation_queue.h"
#include "engine/session_ui.h"

namespace engine {

class SessionWindowsRecorder : public SessionWindows {
 public:
  // State a test reads.
  std::string phoneStatus;
  // The last colour other than Keep; Black until the engine sets one.
  LabelColour phoneColour = LabelColour::Black;
  std::string termStatus;
  std::string errorStatus;
  LabelColour errorColour = LabelColour::Black;
  bool termDispVisible = false;
  std::string ddeDisp;
  std::string rtnError;
  // Holds this text until the first SetDdeItem, so a test can tell an untouched item from one set
  // to empty text.
  std::string ddeItem = "ErrorCode 3";
  bool padChecked = false;
  bool autoLogoffChecked = false;
  // Only counts the calls: a reload leaves rows as the test filled it.
  int reloads = 0;
  int pilotWindowShown = 0;
  int clipImports = 0;
  int closeRequests = 0;
  // Marked rows, in the order marked.
  std::vector<std::pair<ServiceList, int>> serviceMarks;
  // Like serviceMarks, holds accepted marks only; a refused one shows up in the log alone.
  std::vector<std::pair<BrowserList, int>> browserMarks;
  // Every call, by name ("SetPhoneStatus", "ShowPadAnalysis", ...).
  std::vector<std::string> log;

  // State a test sets.
  std::map<ServiceList, std::vector<std::string>> rows;
  bool forumSelected = false;
  bool browserOpen = false;
  std::string browserCaption;
  // With 3 here, rows 0 to 2 of MesList can be marked and row 3 is refused.
  int browserMesRows = 0;
  int browserLibRows = 0;
  // Answers of ShowPadAnalysis, front first; OK when none is left.
  std::vector<bool> padAnswers;
  // Runs while the analysis window is "open".
  std::function<void()> whileAnalysisShown;
  // What the analysis window was shown with.
  std::vector<std::vector<std::string>> padShownCommands, padShownDisplay, padShownQueue;

  void SetPhoneStatus(const std::string& text, LabelColour colour) override {
    log.push_back("SetPhoneStatus");
    phoneStatus = text;
    // Red followed by Keep still reads Red, although the text has changed.
    if (colour != LabelColour::Keep) phoneColour = colour;
  }
  void SetTermStatus(const std::string& text) override {
    log.push_back("SetTermStatus");
    termStatus = text;
  }
  // operator[] adds an empty entry for a list that the test never filled, so the answer is then no
  // rows.
  std::vector<std::string> ServiceRows(ServiceList list) override { return rows[list]; }
  void MarkServiceRowUnread(ServiceList list, int row) override {
    log.push_back("MarkServiceRowUnread");
    // With two rows, 0 and 1 are recorded while -1 and 2 are not. The same row marked twice is
    // recorded twice.
    if (row >= 0 && row < static_cast<int>(rows[list].size())) serviceMarks.emplace_back(list, row);
  }
  void ReloadServiceLists() override {
    log.push_back("ReloadServiceLists");
    ++reloads;
  }
  bool ForumListHasSelection() override { return forumSelected; }
  bool ForumBrowserOpen() override { return browserOpen; }
  std::string ForumBrowserCaption() override { return browserOpen ? browserCaption : std::string(); }
  void MarkBrowserRowUnread(BrowserList list, int row) override {
    log.push_back("MarkBrowserRowUnread");
    int n = list == BrowserList::Mes ? browserMesRows : browserLibRows;
    if (browserOpen && row >= 0 && row < n) browserMarks.emplace_back(list, row);
  }
  void SetDdeItem(const std::string& text) override {
    log.push_back("SetDdeItem");
    ddeItem = text;
  }
  void SetErrorStatus(const std::string& text, LabelColour colour) override {
    log.push_back("SetErrorStatus");
    errorStatus = text;
    if (colour != LabelColour::Keep) errorColour = colour;
  }
  void SetTermDispVisible(bool visible) override {
    log.push_back("SetTermDispVisible");
    termDispVisible = visible;
  }
  void SetDdeDisp(const std::string& text) override { ddeDisp = text; }
  void SetRtnError(const std::string& text) override {
    log.push_back("SetRtnError");
    rtnError = text;
  }
  bool PadChecked() override { return padChecked; }
  void SetPadChecked(bool checked) override { padChecked = checked; }
  bool AutoLogoffChecked() override { return autoLogoffChecked; }
  void SetAutoLogoffChecked(bool checked) override { autoLogoffChecked = checked; }
  void ShowPilotListWindow() override {
    log.push_back("ShowPilotListWindow");
    ++pilotWindowShown;
  }
  // Copies the arguments before the hook runs, so padShownQueue keeps the rows as they were at
  // opening even if whileAnalysisShown edits the queue.
  bool ShowPadAnalysis(const std::vector<std::string>& commandLines,
                       const std::vector<std::string>& displayLines, ReservationQueue& queue) override {
    log.push_back("ShowPadAnalysis");
    padShownCommands.push_back(commandLines);
    padShownDisplay.push_back(displayLines);
    padShownQueue.push_back(queue.Rows());
    if (whileAnalysisShown) whileAnalysisShown();
    // Looked at after the hook, which can therefore still add an answer. With {false, true} the
    // first call is cancelled and the second, like all later ones, ends with OK.
    if (padAnswers.empty()) return true;
    bool ok = padAnswers.front();
    padAnswers.erase(padAnswers.begin());
    return ok;
  }
  void ImportClipSet() override {
    log.push_back("ImportClipSet");
    ++clipImports;
  }
  void CloseAfterSession() override {
    log.push_back("CloseAfterSession");
    ++closeRequests;
  }
};

}  // namespace engine
