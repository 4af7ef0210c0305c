#include "platform/qtext_qt.h"

#include "platform/text.h"

namespace platform {

QString ToQString(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

std::string FromQString(const QString& text) { return Utf8ToCp932(text.toStdString()); }

}  // namespace platform
