#include <QApplication>

#include "platform/messages_qt.h"
#include "platform/single_instance.h"

int main(int argc, char** argv) {
  // A second start ends at once, silently.
  if (!platform::AcquireSingleInstance()) return 0;
  QApplication app(argc, argv);
  platform::QtMessages messages;
  platform::InstallMessages(&messages);
  return 0;
}
