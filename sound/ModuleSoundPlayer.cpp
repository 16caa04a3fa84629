#include "sound/ModuleSoundPlayer.h"

#include "sound/SoundLog.h"
#include "sound/SoundModule.h"

namespace dekamira {

ModuleSoundPlayer::ModuleSoundPlayer(const QString &modulePath) : m_module(modulePath) {}

// The player goes before the module that made it; the module itself stays
// loaded, as Qt's own plugins do, for objects of Qt Multimedia that may
// outlive the player until the application ends.
ModuleSoundPlayer::~ModuleSoundPlayer() = default;

void ModuleSoundPlayer::play(const QString &path)
{
    if (!m_tried)
        load();
    if (m_player)
        m_player->play(path);
}

void ModuleSoundPlayer::load()
{
    m_tried = true;
    if (m_module.fileName().isEmpty() || !m_module.load()) {
        qCWarning(lcSound).noquote()
            << "no sound: the sound module could not be loaded:" << m_module.errorString();
        return;
    }
    const auto make = reinterpret_cast<MakeSoundPlayer>(m_module.resolve(kMakeSoundPlayer));
    if (!make) {
        qCWarning(lcSound).noquote()
            << "no sound:" << m_module.fileName() << "is not the game's sound module";
        return;
    }
    m_player.reset(make(false));
    if (!m_player)
        qCWarning(lcSound) << "no sound: the sound module made no player";
}

} // namespace dekamira
