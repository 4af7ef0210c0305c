#pragma once
// The help window: the pages of "Marvoli.HLP" are HTML pages in the resources
// (":/help/<Topic>.html"), shown one topic at a time.
#include <QPointer>
#include <QWidget>
#include <string>

class QKeyEvent;
class QTextBrowser;

namespace platform {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Shows the topic's page and brings the window up. A topic without a page
  // shows a short notice instead.
  void ShowTopic(const std::string& helpFile, const std::string& topic);
  QTextBrowser* Browser() const { return browser_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QTextBrowser* browser_;
  // The modal dialog the window rides on while it is up, or nullptr.
  QPointer<QWidget> modalOwner_;
  void FollowModalDialog();
  void LeaveModalDialog();
  void UpdateTitle();
  std::string helpFile_;
};

// The one help window of the program, created on first use.
HelpWindow& TheHelpWindow();
// True when the resources hold a page for the topic.
bool HelpTopicExists(const std::string& topic);

}  // namespace platform
