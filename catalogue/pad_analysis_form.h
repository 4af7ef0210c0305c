#pragma once
// The PAD analysis window: the analysis of the PAD file above, the queued jobs
// below, with deletion of jobs confirmed by OK.
#include <QDialog>

#include <string>
#include <vector>

#include "engine/reservation_queue.h"

class QLabel;
class QListWidget;
class QPushButton;

class TPADAnalysis : public QDialog {
 public:
  // Over a queue of its own, loaded at creation (parked blocks merged back).
  explicit TPADAnalysis(QWidget* parent = nullptr);
  // Over the session start's queue, already loaded and parked: it is not
  // reloaded (merging again would undo the parking). queue outlives the window.
  explicit TPADAnalysis(engine::ReservationQueue& queue, QWidget* parent = nullptr);
  ~TPADAnalysis() override;

  // The analysis to show: the command list (hidden) and the display list.
  void ShowAnalysis(const std::vector<std::string>& commandLines, const std::vector<std::string>& displayLines);

  // The session start's call: shows the analysis modally over its queue. True
  // when closed with OK (the queue's edits are then saved).
  static bool ShowForSession(QWidget* parent, const std::vector<std::string>& commandLines,
                             const std::vector<std::string>& displayLines, engine::ReservationQueue& queue);

  // LoadReservationQueue: reloads the queue and the rows (merging parked blocks
  // back when merge).
  void LoadReservationQueue(bool merge = true);
  void ParkOtherUsersJobs(const std::string& user);
  void DeleteReservation(int row);
  // False when the queue files could not be read; OK then writes nothing.
  bool QueueLoaded() const { return queueLoaded_; }
  const engine::ReservationQueue& Queue() const { return *queue_; }

  // Handlers.
  void FormCreate();
  void Button1Click();
  void Button3Click();
  void Button4Click();

  QLabel* Label1;
  QListWidget* PADDispList;
  QLabel* Label2;
  QListWidget* SysReserveList;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  // The command list of the analysis; never shown.
  QListWidget* PADAnalList;

 private:
  void Build();
  void FillRows();

  engine::ReservationQueue ownQueue_;
  engine::ReservationQueue* queue_;
  bool queueLoaded_ = false;
};

// The one instance while it exists.
extern TPADAnalysis* PADAnalysis;
