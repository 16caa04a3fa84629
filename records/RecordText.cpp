#include "records/RecordText.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace dekamira::records {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes it
// leaves undefined stand for the control characters of the same value, so
// every byte reads as some character and reading never fails.
constexpr char16_t kHighBytes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of a character, or -1 when it has none.
int windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    const auto *found = std::find(std::begin(kHighBytes), std::end(kHighBytes), c);
    return found == std::end(kHighBytes) ? -1 : 0x80 + int(found - std::begin(kHighBytes));
}

// A UTF-8 byte-order mark, which an editor may put at the start of a file;
// it is no part of the file's text.
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// A byte-order mark inside the bytes given is kept as a character: a file's
// own mark is taken off before, so the text read is exactly the text that
// was written.
bool decodeUtf8(const QByteArray &bytes, QString *text)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    *text = utf8.decode(bytes);
    return !utf8.hasError();
}

bool isSkipped(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// More significant digits than a double can ever need to be rounded right.
constexpr qsizetype kMaxDigits = 800;
// Past these decimal exponents every double is infinite or zero.
constexpr qint64 kExponentLimit = 400;

QByteArray windows1252OrUtf8(const QString &text)
{
    QByteArray ansi;
    ansi.reserve(text.size());
    for (const QChar c : text) {
        const int byte = windows1252Byte(c.unicode());
        if (byte < 0)
            return text.toUtf8();
        ansi.append(char(byte));
    }
    // A text such as "Ã¨" fits Windows-1252 but its bytes happen to be valid
    // UTF-8, so reading would take them for "è". UTF-8 keeps such a text
    // intact, and for plain ASCII text both give the same bytes.
    QString unused;
    return decodeUtf8(ansi, &unused) ? text.toUtf8() : ansi;
}

} // namespace

QByteArray encodeRecordText(const QString &text)
{
    QByteArray bytes = windows1252OrUtf8(text);
    // Bytes that begin like a byte-order mark (a text beginning with U+FEFF,
    // or with "ï»¿" in Windows-1252) get a mark of their own, which reading
    // takes off again.
    if (bytes.startsWith(kByteOrderMark))
        bytes.prepend(kByteOrderMark);
    return bytes;
}

QString decodeRecordText(const QByteArray &file)
{
    const QByteArray bytes =
        file.startsWith(kByteOrderMark) ? file.sliced(kByteOrderMark.size()) : file;
    QString text;
    if (decodeUtf8(bytes, &text))
        return text;
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? kHighBytes[byte - 0x80] : char16_t(byte));
    }
    return text;
}

double recordValue(const QString &text)
{
    qsizetype i = 0;
    const auto next = [&]() -> char16_t {
        while (i < text.size() && isSkipped(text[i].unicode()))
            ++i;
        return i < text.size() ? text[i].unicode() : u'\0';
    };

    bool negative = false;
    if (const char16_t sign = next(); sign == u'+' || sign == u'-') {
        negative = sign == u'-';
        ++i;
    }

    // The value is digits * 10^scale; leading zeros are left out of digits.
    QByteArray digits;
    qint64 scale = 0;
    bool anyDigit = false;
    bool afterPoint = false;
    for (char16_t c = next(); isDigit(c) || (c == u'.' && !afterPoint); c = (++i, next())) {
        if (c == u'.') {
            afterPoint = true;
            continue;
        }
        anyDigit = true;
        if (digits.isEmpty() && c == u'0') {
            if (afterPoint)
                --scale;
        } else if (digits.size() < kMaxDigits) {
            digits.append(char(c));
            if (afterPoint)
                --scale;
        } else if (!afterPoint) {
            ++scale;
        }
    }
    if (!anyDigit)
        return 0.0;

    if (const char16_t mark = next();
        mark == u'E' || mark == u'e' || mark == u'D' || mark == u'd') {
        ++i;
        bool negativeExponent = false;
        if (const char16_t sign = next(); sign == u'+' || sign == u'-') {
            negativeExponent = sign == u'-';
            ++i;
        }
        // Capped past anything the digits could make up for, so it cannot overflow.
        const qint64 cap = text.size() + kExponentLimit;
        qint64 exponent = 0;
        for (char16_t c = next(); isDigit(c); c = (++i, next()))
            exponent = std::min(exponent * 10 + (c - u'0'), cap);
        scale += negativeExponent ? -exponent : exponent;
    }

    if (digits.isEmpty())
        return 0.0;
    const qint64 magnitude = scale + digits.size();
    const double sign = negative ? -1.0 : 1.0;
    if (magnitude > kExponentLimit)
        return sign * std::numeric_limits<double>::infinity();
    if (magnitude < -kExponentLimit)
        return 0.0;
    bool ok = false;
    const double value = (digits + 'e' + QByteArray::number(scale)).toDouble(&ok);
    if (!ok)
        return magnitude > 0 ? sign * std::numeric_limits<double>::infinity() : 0.0;
    return sign * value;
}

} // namespace dekamira::records
