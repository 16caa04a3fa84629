#pragma once

#include <cstdint>
#include <limits>

namespace dekamira {

// The game's integers are signed 16-bit values. Every result stored into one
// goes through these checks: a value outside -32768..32767 is an overflow
// error (RuntimeError), never a silent wrap.
using Int16 = std::int16_t;

[[noreturn]] void throwOverflow();

// Inline: loops that count in Int16 check every step.
inline Int16 toInt16(long long value)
{
    if (value < std::numeric_limits<Int16>::min() || value > std::numeric_limits<Int16>::max())
        throwOverflow();
    return static_cast<Int16>(value);
}

// Floating values are rounded to the nearest integer, ties to even, first.
Int16 roundToInt16(double value);

} // namespace dekamira
