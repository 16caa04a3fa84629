#pragma once

#include <QColor>

namespace dekamira {

// The design gives colours as 0x00BBGGRR values; a negative value means the
// control keeps the system's colour, which an invalid QColor stands for.
inline QColor bgrColor(qint64 value)
{
    if (value < 0)
        return {};
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace dekamira
