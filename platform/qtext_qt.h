#pragma once
// The widget boundary: CP932 system text <-> QString.
#include <QString>
#include <string>

namespace platform {

QString ToQString(const std::string& cp932);
std::string FromQString(const QString& text);

}  // namespace platform
