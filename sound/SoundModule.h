#pragma once

namespace dekamira {

class SoundPlayer;

// The sound module: Qt Multimedia's player of the game's effects, built as a
// library of its own so that the game loads Qt Multimedia, and the twenty
// libraries it brings, only when it plays its first sound. The module exports
// one function of this type under this name. It returns a new player, which
// the caller owns, or null when it cannot make one; a player told to load its
// effects without a sound output makes them on a machine that has none (the
// game's own stays silent there; benchmarks watch the effects).
using MakeSoundPlayer = SoundPlayer *(*)(bool loadWithoutOutput);
inline constexpr char kMakeSoundPlayer[] = "dekamira_make_sound_player";

} // namespace dekamira
