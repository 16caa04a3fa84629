#pragma once

#include <QString>

#include <utility>

namespace dekamira {

// The sound module cannot be used: missing, not a library, without its entry,
// or unable to make a player. Like a sound library that cannot be bound, it is
// an error of the program, not silence; the code and the description are
// those the game reports it with.
class SoundModuleError {
public:
    SoundModuleError(int code, QString description)
        : m_code(code), m_description(std::move(description))
    {
    }
    int code() const { return m_code; }
    QString description() const { return m_description; }

private:
    int m_code;
    QString m_description;
};

} // namespace dekamira
