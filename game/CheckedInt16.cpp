#include "game/CheckedInt16.h"

#include "game/RuntimeError.h"

#include <cmath>
#include <limits>

namespace dekamira {

void throwOverflow()
{
    throw RuntimeError::overflow();
}

Int16 roundToInt16(double value)
{
    if (!std::isfinite(value))
        throw RuntimeError::overflow();
    // rint follows the current rounding mode, which is round-half-to-even.
    const double rounded = std::rint(value);
    if (rounded < std::numeric_limits<Int16>::min() || rounded > std::numeric_limits<Int16>::max())
        throw RuntimeError::overflow();
    return static_cast<Int16>(rounded);
}

} // namespace dekamira
