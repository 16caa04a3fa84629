#pragma once

#include <QString>

namespace dekamira {

// A run-time error of the game: it is never handled where it happens. The
// window's event entry point catches it, names it in a message box and ends
// the program with a non-zero status.
class RuntimeError {
public:
    RuntimeError(int code, QString description);

    static RuntimeError overflow();

    int code() const { return m_code; }
    QString description() const { return m_description; }
    // The text of the box that reports the error to the player.
    QString message() const;

private:
    int m_code;
    QString m_description;
};

} // namespace dekamira
