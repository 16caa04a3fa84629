#include "game/RandomSource.h"

#include "game/TimeOfDay.h"

#include <cstring>

namespace dekamira {

namespace {

// SplitMix64's finaliser: every input bit affects every output bit.
std::uint64_t scramble(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ULL;

} // namespace

MixingRandomSource::MixingRandomSource(const TimeOfDay &clock, std::uint64_t initialState)
    : m_clock(clock), m_state(scramble(initialState))
{
}

void MixingRandomSource::mix(std::uint64_t value)
{
    m_state = scramble(m_state ^ scramble(value + kGoldenGamma));
}

void MixingRandomSource::ReseedFromClock()
{
    const double seconds = m_clock.secondsSinceMidnight();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    mix(bits);
}

void MixingRandomSource::ReseedWith(Int16 value)
{
    // A tag keeps a reseed with v apart from a clock reading with the same bits.
    mix(static_cast<std::uint16_t>(value) | (std::uint64_t{1} << 63));
}

float MixingRandomSource::NextRandom()
{
    m_state += kGoldenGamma;
    // 24 bits fill a float's mantissa exactly, so the value is below 1.
    const std::uint32_t top24 = static_cast<std::uint32_t>(scramble(m_state) >> 40);
    return static_cast<float>(top24) / 16777216.0F;
}

} // namespace dekamira
