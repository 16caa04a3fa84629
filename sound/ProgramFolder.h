#pragma once

#include <QString>

namespace dekamira {

// The folder that holds the game's suoni/ folder, without a trailing
// separator: beside the executable in the build tree, <prefix>/share/dekamira
// once installed. When neither has suoni/, the executable's folder, where the
// sounds are then simply missing.
QString findProgramFolder(const QString &executableDir);

// The same, for the running executable.
QString findProgramFolder();

// The sound module's file (see SoundModule.h): beside the executable in the
// build tree, in the game's own library folder once installed. When neither
// holds it, the file beside the executable, which then cannot be loaded: the
// game is silent.
QString findSoundModule(const QString &executableDir);

// The same, for the running executable.
QString findSoundModule();

} // namespace dekamira
