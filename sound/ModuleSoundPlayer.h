#pragma once

#include "sound/SoundModuleError.h"
#include "sound/SoundPlayer.h"

#include <QLibrary>
#include <QString>

#include <memory>
#include <optional>

namespace dekamira {

// Plays the game's effects through the sound module (see SoundModule.h),
// which it loads at the first effect: until then the game has not paid for
// Qt Multimedia at all. A module that is missing, cannot be loaded or makes
// no player is the game's own fault, not a missing sound: play() throws
// SoundModuleError, at every effect. It is loaded only once.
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
    std::optional<SoundModuleError> m_error;
};

} // namespace dekamira
