// The sound module's one entry (see SoundModule.h).
#include "sound/SoundModule.h"

#include "sound/QtSoundPlayer.h"

#include <new>
#include <type_traits>

// C linkage keeps the symbol name exactly kMakeSoundPlayer, so it can be looked up by name.
extern "C" Q_DECL_EXPORT dekamira::SoundPlayer *dekamira_make_sound_player(bool loadWithoutOutput)
{
    using dekamira::QtSoundPlayer;
    // Breaks the build if this signature ever differs from MakeSoundPlayer.
    static_assert(std::is_same_v<decltype(&dekamira_make_sound_player), dekamira::MakeSoundPlayer>);
    // Null instead of an exception when allocation fails.
    return new (std::nothrow)
        QtSoundPlayer(nullptr, loadWithoutOutput ? QtSoundPlayer::WithoutOutput::LoadAnyway
                                                 : QtSoundPlayer::WithoutOutput::StaySilent);
}
