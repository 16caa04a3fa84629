// Stand-ins for the game's sound module, built three ways: one that makes a
// player noting every path it is given (FAKE_MAKES_PLAYER), one whose entry
// makes no player (FAKE_MAKES_NO_PLAYER), and a library without the entry.
#include "sound/SoundModule.h"
#include "sound/SoundPlayer.h"

#include <QStringList>

namespace {

QStringList played;

class NotingPlayer final : public dekamira::SoundPlayer {
public:
    void play(const QString &path) override { played.append(path); }
};

} // namespace

// What the players made by this library were given, in order.
extern "C" Q_DECL_EXPORT const QStringList *dekamira_fake_played()
{
    return &played;
}

#if defined(FAKE_MAKES_PLAYER)
extern "C" Q_DECL_EXPORT dekamira::SoundPlayer *dekamira_make_sound_player(bool)
{
    return new NotingPlayer;
}
#elif defined(FAKE_MAKES_NO_PLAYER)
extern "C" Q_DECL_EXPORT dekamira::SoundPlayer *dekamira_make_sound_player(bool)
{
    return nullptr;
}
#endif
