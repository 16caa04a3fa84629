#pragma once

#include "game/CheckedInt16.h"

#include <cstdint>

namespace dekamira {

class TimeOfDay;

// The program's one random generator.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void ReseedFromClock() = 0;
    virtual void ReseedWith(Int16 value) = 0;
    // A single-precision value in [0, 1); never 1.
    virtual float NextRandom() = 0;
};

// The game's generator. A reseed mixes its value into the current state
// instead of replacing it: the targets reseed with 0, or with the number they
// drew last, before every draw, and a generator restarted from that value
// alone would give every game the same numbers and run in short cycles.
class MixingRandomSource final : public RandomSource {
public:
    MixingRandomSource(const TimeOfDay &clock, std::uint64_t initialState);

    void ReseedFromClock() override;
    void ReseedWith(Int16 value) override;
    float NextRandom() override;

private:
    void mix(std::uint64_t value);

    const TimeOfDay &m_clock;
    std::uint64_t m_state;
};

} // namespace dekamira
