#pragma once
// The one Qt application object of a test program, made on first use.
#include <QApplication>
#include <QCoreApplication>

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
  return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace testing_support
