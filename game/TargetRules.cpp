#include "game/TargetRules.h"

#include <cmath>

namespace dekamira {

Int16 applyRule(const NumberRule &rule, float r)
{
    // In double the product of a scale and a single-precision r is exact, so
    // the largest r below 1 never rounds up to the next whole number.
    const double whole = std::floor(double(rule.scale) * double(r) + rule.offset);
    return toInt16(static_cast<long long>(whole) * rule.step + rule.addend);
}

int drawBelow(int n, float r)
{
    return static_cast<int>(std::floor(double(n) * double(r)));
}

} // namespace dekamira
