#include "window/ProgramExit.h"

#include <cstdio>
#include <cstdlib>

namespace dekamira {

void ImmediateExit::endProgram(int status)
{
    // A nested modal loop would carry on with the handler that opened it once
    // the loop quits, so the game does not go through QCoreApplication::exit():
    // every file it writes is complete and closed before this point.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace dekamira
