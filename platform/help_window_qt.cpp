#include "platform/help_window_qt.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qtext_qt.h"

using namespace Qt::StringLiterals;

namespace platform {
namespace {
// Topic names are ASCII words; anything else cannot name a page.
bool PlainTopic(const std::string& topic) {
  if (topic.empty()) return false;
  for (unsigned char c : topic)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}
QString PagePath(const std::string& topic) { return u":/help/"_s + QString::fromLatin1(topic) + u".html"_s; }
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(u"HelpWindow"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->setOpenLinks(true);
  browser_->setSearchPaths({u":/help"_s});
  // The title names the topic shown, also after a link was followed.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });
  resize(460, 380);
}

void HelpWindow::keyPressEvent(QKeyEvent* e) {
  // Escape closes it, as it closes every other window of the program.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) close();
  else QWidget::keyPressEvent(e);
}

// A modal dialog blocks every window but its own: while one is up the help
// window becomes a window of that dialog, so its keys and links work, and it
// takes back its own top level when the dialog hides, before the dialog can
// take it down with it.
void HelpWindow::FollowModalDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == modalOwner_ || modal == this) return;
  LeaveModalDialog();
  if (!modal) return;
  const QRect frame = geometry();
  const bool shown = isVisible();
  setParent(modal, Qt::Window);
  if (shown) setGeometry(frame);
  modalOwner_ = modal;
  modal->installEventFilter(this);
}

void HelpWindow::LeaveModalDialog() {
  if (!modalOwner_) return;
  modalOwner_->removeEventFilter(this);
  modalOwner_ = nullptr;
  const QRect frame = geometry();
  const bool shown = isVisible();
  setParent(nullptr, Qt::Window);
  setGeometry(frame);
  if (shown) show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == modalOwner_ && e->type() == QEvent::Hide) LeaveModalDialog();
  return QWidget::eventFilter(watched, e);
}

void HelpWindow::UpdateTitle() {
  const QString page = browser_->documentTitle();
  setWindowTitle(page.isEmpty() ? ToQString(helpFile_) : page + u" - "_s + ToQString(helpFile_));
  browser_->setAccessibleName(page.isEmpty() ? ToQString(helpFile_) : page);
}

void HelpWindow::ShowTopic(const std::string& helpFile, const std::string& topic) {
  helpFile_ = helpFile;
  if (HelpTopicExists(topic))
    browser_->setSource(QUrl(u"qrc"_s + PagePath(topic)));
  else
    browser_->setHtml(u"<p>"_s + ToQString(helpFile) + u" にトピック「"_s + ToQString(topic).toHtmlEscaped() +
                      u"」はありません。</p>"_s);
  UpdateTitle();
  FollowModalDialog();
  show();
  raise();
  activateWindow();
}

// The name test runs first and keeps dots and slashes out of the path: "../x" is refused before a
// file is looked for.
bool HelpTopicExists(const std::string& topic) { return PlainTopic(topic) && QFile::exists(PagePath(topic)); }

HelpWindow& TheHelpWindow() {
  static HelpWindow* window = new HelpWindow;
  return *window;
}

}  // namespace platform
