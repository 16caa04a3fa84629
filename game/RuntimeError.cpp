/*
 * Holds a numbered run-time error and formats the text of the box that reports it to the player.
 */
#include "game/RuntimeError.h"

#include <utility>

namespace dekamira {

RuntimeError::RuntimeError(int code, QString description)
    : m_code(code), m_description(std::move(description))
{
}

RuntimeError RuntimeError::overflow()
{
    return RuntimeError(6, QStringLiteral("Overflow"));
}

QString RuntimeError::message() const
{
    // Code 6 reads: Errore di run-time '6':, a blank line, then Overflow.
    return QStringLiteral("Errore di run-time '%1':\n\n%2").arg(m_code).arg(m_description);
}

} // namespace dekamira
