/*
 * Registers fallback families for the Japanese fonts the interface asks for by name, and builds
 * interface fonts that rely on them.
 */
#include "platform/fonts_qt.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace platform {

void InstallFontSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList japanese = {u"IPAGothic"_s, u"IPAゴシック"_s, u"IPAPGothic"_s, u"Noto Sans CJK JP"_s};
  for (const QString& name : {u"ＭＳ ゴシック"_s, u"ＭＳ Ｐゴシック"_s, u"MS Gothic"_s})
    QFont::insertSubstitutions(name, japanese);
}

QFont UiFont(int pointSize) {
  InstallFontSubstitutes();
  QFont f(u"ＭＳ ゴシック"_s);
  // Qt requires a point size above zero, so zero and negative values become 9.
  f.setPointSize(pointSize > 0 ? pointSize : 9);
  return f;
}

}  // namespace platform
