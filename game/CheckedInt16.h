#pragma once

#include <cstdint>

namespace dekamira {

// The game's integers are signed 16-bit values. Every result stored into one
// goes through these checks: a value outside -32768..32767 is an overflow
// error (RuntimeError), never a silent wrap.
using Int16 = std::int16_t;

Int16 toInt16(long long value);
// Floating values are rounded to the nearest integer, ties to even, first.
Int16 roundToInt16(double value);

} // namespace dekamira
