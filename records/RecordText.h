#pragma once

#include <QByteArray>
#include <QString>

namespace dekamira::records {

// Bytes of a record file's text: Windows-1252 when every character fits, so
// the files keep their one-byte-per-character format, and UTF-8 otherwise,
// so that no player's name is mangled. Bytes that would begin like a
// byte-order mark are preceded by one, so that reading gives the text back.
QByteArray encodeRecordText(const QString &text);
// A UTF-8 byte-order mark at the start is no part of the text; the rest is
// UTF-8 when its bytes are valid UTF-8, Windows-1252 otherwise.
QString decodeRecordText(const QByteArray &file);

// The number a record text begins with: blanks, tabs and line feeds are
// skipped wherever they stand; then an optional sign, digits with at most one
// full stop, an optional exponent; reading stops at the first character that
// cannot continue the number. A text with no number is worth 0.
double recordValue(const QString &text);

} // namespace dekamira::records
