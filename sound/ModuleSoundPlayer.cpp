#include "sound/ModuleSoundPlayer.h"

#include "sound/SoundModule.h"

#include <QFileInfo>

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
    if (m_error)
        throw *m_error;
    m_player->play(path);
}

// The codes and words are those the game's desktop gives a library that
// cannot be found, cannot be loaded or lacks its entry.
void ModuleSoundPlayer::load()
{
    m_tried = true;
    const QString file = m_module.fileName();
    if (!QFileInfo(file).isFile()) {
        m_error.emplace(53, QStringLiteral("Impossibile trovare il file «%1»").arg(file));
        return;
    }
    if (!m_module.load()) {
        m_error.emplace(48, QStringLiteral("Errore durante il caricamento della DLL «%1»: %2")
                                .arg(file, m_module.errorString()));
        return;
    }
    const auto make = reinterpret_cast<MakeSoundPlayer>(m_module.resolve(kMakeSoundPlayer));
    if (!make) {
        m_error.emplace(453, QStringLiteral("Impossibile trovare il punto di ingresso "
                                            "«%1» della DLL «%2»")
                                 .arg(QLatin1String(kMakeSoundPlayer), file));
        return;
    }
    m_player.reset(make(false));
    if (!m_player)
        m_error.emplace(7, QStringLiteral("Memoria esaurita"));
}

} // namespace dekamira
