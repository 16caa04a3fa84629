#pragma once

#include <QByteArray>
#include <QString>

namespace dekamira::records {

// Bytes of a record file's text: Windows-1252 when every character fits, so
// the files keep their one-byte-per-character format, and UTF-8 otherwise,
// so that no player's name is mangled.
QByteArray encodeRecordText(const QString &text);
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodeRecordText(const QByteArray &bytes);

// The number a record text begins with: blanks, tabs and line feeds are
// skipped wherever they stand; then an optional sign, digits with at most one
// full stop, an optional exponent; reading stops at the first character that
// cannot continue the number. A text with no number is worth 0.
double recordValue(const QString &text);

} // namespace dekamira::records
