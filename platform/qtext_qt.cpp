/*
 * Both directions go through UTF-8, so the iconv code behind the text helpers decides which
 * characters survive.
 */
#include "platform/qtext_qt.h"

using namespace Qt::StringLiterals;

#include "platform/errors.h"
#include "platform/text.h"

namespace platform {

QString ToQString(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

std::string FromQString(const QString& text) { return Utf8ToCp932(text.toStdString()); }

bool TryFromQString(const QString& text, std::string& out) { return TryUtf8ToCp932(text.toStdString(), out); }

std::string TypedText(const QString& text, const QString& field) {
  std::string out;
  if (TryFromQString(text, out)) return out;
  // The lossy FromQString builds the message, so a caption lacking a CP932 form shows '?' there.
  throw InputError(FromQString(u"「"_s + field + u"」にシフトJISで表せない文字があります"_s));
}

}  // namespace platform
