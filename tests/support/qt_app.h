#pragma once
// The one Qt application object of a test program, made on first use.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/accessibility_qt.h"

namespace testing_support {

inline char** TestArgv() {
  static char name[] = "marvoli_tests";
  static char* argv[] = {name, nullptr};
  return argv;
}

// An event loop without widgets.
inline QCoreApplication& EnsureCoreApp() {
  static int argc = 1;
  if (!QCoreApplication::instance()) new QCoreApplication(argc, TestArgv());
  return *QCoreApplication::instance();
}

// For tests that show windows.
inline QApplication& EnsureApp() {
  static int argc = 1;
  if (!QCoreApplication::instance()) new QApplication(argc, TestArgv());
  platform::InstallAccessibility();  // as the program does
  return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Runs body on a thread while this thread's event loop runs, so that servers
// living here answer what body asks of them.
inline void RunWhileServing(const std::function<void()>& body) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    body();
    done = true;
  });
  QEventLoop loop;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (done) loop.quit();
  });
  timer.start(2);
  loop.exec();
  t.join();
}

}  // namespace testing_support
