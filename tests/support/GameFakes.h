#pragma once

#include "game/RandomSource.h"
#include "game/TimeOfDay.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace dekamira::test {

class FixedTimeOfDay final : public TimeOfDay {
public:
    double secondsSinceMidnight() const override { return seconds; }
    double seconds = 36000.25;
};

// Returns the scripted values first, then those of a real generator with a
// fixed clock, and notes every call.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom();
    void ReseedFromClock() override;
    void ReseedWith(Int16 value) override;
    float NextRandom() override;

    QList<float> script;
    // "clock", "seed N" and "next" in the order of the calls.
    QStringList calls;
    // Runs at each call, once it is noted, as if the test looked at the
    // window just then.
    std::function<void(const QString &call)> onCall;

private:
    void note(const QString &call);

    FixedTimeOfDay m_clock;
    MixingRandomSource m_fallback;
};

} // namespace dekamira::test
