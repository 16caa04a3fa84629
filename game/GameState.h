#pragma once

#include "game/CheckedInt16.h"

#include <QString>

namespace dekamira {

// The game window's variables, in their order of declaration. They outlive a
// new game: only what the load sequence, the clock, the activation and the
// turn refresh set again starts afresh.
struct GameState {
    Int16 num1 = 0;
    Int16 num2 = 0;
    Int16 fileNum = 0;
    QString recordText;
    Int16 clockHours = 0;
    Int16 clockMinutes = 0;
    float clockSeconds = 0;
    QString windowsDir;
    Int16 paricmd2Number = 0;
    Int16 disparicmdNumber = 0;
    Int16 disparicmd1Number = 0;
    Int16 disparicmd2Number = 0;
    Int16 score = 0;
    Int16 flashLoop = 0;
};

} // namespace dekamira
