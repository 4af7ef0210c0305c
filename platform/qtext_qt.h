#pragma once
// The widget boundary: CP932 system text <-> QString.
#include <QByteArray>
#include <QString>
#include <string>

namespace platform {

QString ToQString(const std::string& cp932);
// Lossy: a character with no CP932 form becomes '?'. For text the program
// itself made; what the member typed goes through the two below.
std::string FromQString(const QString& text);

// False when some character of text has no CP932 form.
bool TryFromQString(const QString& text, std::string& out);
// What the member typed into the field named `field` (a caption, UTF-16), as
// CP932; raises InputError "「<field>」にシフトJISで表せない文字があります"
// when it has no CP932 form. Convert every field before writing anything, so
// a refused text leaves the files as they were.
std::string TypedText(const QString& text, const QString& field);

// The bytes themselves, for keeping CP932 text beside what a widget shows (a
// round trip through Unicode would not keep CP932's duplicate codes).
inline QByteArray RawBytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string RawString(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

}  // namespace platform
