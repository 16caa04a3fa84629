/*
 * A random source for tests that notes each call before answering. NextRandom takes values from
 * the script until it runs out, then from a generator seeded with 12345 over a fixed clock.
 * Reseeds are passed on to that generator.
 */
#include "tests/support/GameFakes.h"

namespace dekamira::test {

ScriptedRandom::ScriptedRandom() : m_fallback(m_clock, 12345) {}

void ScriptedRandom::note(const QString &call)
{
    calls.append(call);
    if (onCall)
        onCall(call);
}

void ScriptedRandom::ReseedFromClock()
{
    note(QStringLiteral("clock"));
    m_fallback.ReseedFromClock();
}

void ScriptedRandom::ReseedWith(Int16 value)
{
    note(QStringLiteral("seed %1").arg(value));
    m_fallback.ReseedWith(value);
}

float ScriptedRandom::NextRandom()
{
    note(QStringLiteral("next"));
    if (!script.isEmpty())
        return script.takeFirst();
    return m_fallback.NextRandom();
}

} // namespace dekamira::test
