#include "tests/support/GameFakes.h"

namespace dekamira::test {

ScriptedRandom::ScriptedRandom() : m_fallback(m_clock, 12345) {}

void ScriptedRandom::ReseedFromClock()
{
    calls.append(QStringLiteral("clock"));
    m_fallback.ReseedFromClock();
}

void ScriptedRandom::ReseedWith(Int16 value)
{
    calls.append(QStringLiteral("seed %1").arg(value));
    m_fallback.ReseedWith(value);
}

float ScriptedRandom::NextRandom()
{
    calls.append(QStringLiteral("next"));
    if (!script.isEmpty())
        return script.takeFirst();
    return m_fallback.NextRandom();
}

} // namespace dekamira::test
