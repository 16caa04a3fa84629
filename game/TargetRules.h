#pragma once

#include "game/CheckedInt16.h"

namespace dekamira {

// A target number rule: n = Int(scale * r + offset) * step + addend, where r
// is the generator's next value and Int the largest integer not greater than
// its argument. The product is worked out exactly.
struct NumberRule {
    int scale;
    int offset;
    int step;
    int addend;
};

Int16 applyRule(const NumberRule &rule, float r);
// R(n) of a movement step: a whole number from 0 to n - 1.
int drawBelow(int n, float r);

namespace rules {
// First numbers, given at activation.
inline constexpr NumberRule disparicmdFirst{100, 1, 10, 1};
inline constexpr NumberRule disparicmd1First{100, 1, 10, 7};
inline constexpr NumberRule disparicmd2First{100, 1, 10, 5};
inline constexpr NumberRule paricmdFirst{100, 1, 10, 0};
inline constexpr NumberRule paricmd1First{150, 1, 10, 0};
inline constexpr NumberRule paricmd2First{1500, 1, 10, 0};
// New numbers after a hit.
inline constexpr NumberRule paricmdHit{900, 1, 10, 0};
inline constexpr NumberRule paricmd1Hit{100, 2, 10, 0};
inline constexpr NumberRule paricmd2Hit{40, 1, 10, 0};
// New numbers after a miss; a draw that lands on a multiple of 10 is drawn
// again. disparicmd1 always gets kDisparicmd1Miss.
inline constexpr NumberRule disparicmdMiss{100, 0, 1, 2};
inline constexpr NumberRule disparicmd2Miss{1000, 0, 1, 3};
inline constexpr Int16 kDisparicmd1Miss = 4001;
// Renumbering by the movement.
inline constexpr NumberRule disparicmdMove{900, 1, 10, 6};
inline constexpr NumberRule disparicmd1Move{200, 1, 10, 8};
inline constexpr NumberRule disparicmd2Move{80, 1, 10, 3};
} // namespace rules

} // namespace dekamira
