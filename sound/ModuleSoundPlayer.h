#pragma once

#include "sound/SoundPlayer.h"

#include <QLibrary>
#include <QString>

#include <memory>

namespace dekamira {

// Plays the game's effects through the sound module (see SoundModule.h),
// which it loads at the first effect: until then the game has not paid for
// Qt Multimedia at all. A module that is missing, cannot be loaded or makes
// no player means silence for the rest of the run, as a missing sound file
// does; it is tried only once.
class ModuleSoundPlayer final : public SoundPlayer {
public:
    explicit ModuleSoundPlayer(const QString &modulePath);
    ~ModuleSoundPlayer() override;

    void play(const QString &path) override;

    // Whether the module has been loaded and has made its player.
    bool isLoaded() const { return m_player != nullptr; }

private:
    void load();

    QLibrary m_module;
    bool m_tried = false;
    std::unique_ptr<SoundPlayer> m_player;
};

} // namespace dekamira
