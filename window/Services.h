#pragma once

#include <QString>

namespace dekamira {

class Dialogs;
class SoundPlayer;
class RandomSource;
class RecordFolder;
class ProgramExit;

// Everything the game window needs from the world outside it. The program
// passes the real ones; tests pass fakes and drive the real window.
struct Services {
    Dialogs &dialogs;
    SoundPlayer &sound;
    RandomSource &random;
    RecordFolder &recordFolder;
    ProgramExit &exit;
    // The folder that holds suoni/.
    QString programFolder;
};

} // namespace dekamira
