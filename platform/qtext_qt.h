#pragma once
// The widget boundary: CP932 system text <-> QString.
#include <QByteArray>
#include <QString>
#include <string>

namespace platform {

QString ToQString(const std::string& cp932);
std::string FromQString(const QString& text);

// The bytes themselves, for keeping CP932 text beside what a widget shows (a
// round trip through Unicode would not keep CP932's duplicate codes).
inline QByteArray RawBytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string RawString(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

}  // namespace platform
