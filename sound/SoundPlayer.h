#pragma once

#include <QString>

namespace dekamira {

// Asynchronous playback of a .wav file. play() returns at once; a new effect
// stops the one still playing; a file that is missing or cannot be played is
// silence, never an error.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString &path) = 0;
};

} // namespace dekamira
