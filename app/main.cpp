#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "browse/address_form.h"
#include "browse/forum_browser_form.h"
#include "browse/pad_commands_qt.h"
#include "catalogue/clip_form.h"
#include "catalogue/main_window_form.h"
#include "catalogue/main_menu_commands_qt.h"
#include "catalogue/main_window_start.h"
#include "catalogue/service_commands_qt.h"
#include "catalogue/session_windows_qt.h"
#include "platform/accessibility_qt.h"
#include "platform/fonts_qt.h"
#include "platform/help_window_qt.h"
#include "platform/messages_qt.h"
#include "platform/single_instance.h"
#include "platform/text.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
  // A second start ends at once, silently.
  try {
    if (!platform::AcquireSingleInstance()) return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marvoli: %s\n", platform::Cp932ToUtf8(e.what()).c_str());
    return 1;
  }
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(resources);
  QApplication::setApplicationName(u"Marvoli"_s);
  // Qt's own dialogs (file and colour choosers, standard buttons) in Japanese,
  // like the rest of the program.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  QTranslator qtJapanese;
  if (qtJapanese.load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtJapanese);
  platform::InstallAccessibility();
  platform::InstallFontSubstitutes();
  QApplication::setFont(platform::UiFont(9));
  platform::QtMessages messages;
  messages.helpViewer = [](const std::string& topic) { platform::TheHelpWindow().ShowTopic("Marvoli.HLP", topic); };
  platform::InstallMessages(&messages);
  catalogue::SetCommandLine(catalogue::JoinArguments(argc, argv));
  catalogue::InstallSessionWindows();
  catalogue::InstallMainMenuCommands();
  catalogue::InstallClipService();
  catalogue::InstallServiceCommands();
  browse::InstallForumBrowser();
  browse::InstallPadCommands();
  browse::InstallAddressBook();
  // The only window made at start; the program ends when it closes.
  auto* main = new TDravel;
  main->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(main, &QObject::destroyed, &app, [] { QApplication::quit(); });
  main->show();
  int rc = app.exec();
  platform::InstallMessages(nullptr);
  return rc;
}
