#pragma once

#include "sound/SoundPlayer.h"

#include <QObject>
#include <QPointer>

class QSoundEffect;

namespace dekamira {

// Plays the game's effects through Qt Multimedia. Each call names its file
// anew and replaces the effect still playing, so at most one is heard and
// at most one QSoundEffect is alive, however many shots the player fires.
class QtSoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    // On a machine without a sound output Qt would still load every effect
    // and print a warning for each one, so by default nothing is made at all.
    // Tests that watch the effects on such a machine ask for them regardless.
    enum class WithoutOutput { StaySilent, LoadAnyway };

    explicit QtSoundPlayer(QObject *parent = nullptr,
                           WithoutOutput withoutOutput = WithoutOutput::StaySilent);
    ~QtSoundPlayer() override;

    void play(const QString &path) override;

private:
    void stopCurrent();
    void dropIfBroken(QSoundEffect *effect);

    WithoutOutput m_withoutOutput;
    QPointer<QSoundEffect> m_current;
};

} // namespace dekamira
