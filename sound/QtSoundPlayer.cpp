#include "sound/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace dekamira {

namespace {

// A RIFF or RIFX container of type WAVE is all QSoundEffect can decode;
// handing it anything else would only make it complain on stderr.
bool looksLikeWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    return header.size() == 12 && (header.startsWith("RIFF") || header.startsWith("RIFX")) &&
           header.mid(8, 4) == "WAVE";
}

} // namespace

QtSoundPlayer::QtSoundPlayer(QObject *parent, WithoutOutput withoutOutput)
    : QObject(parent), m_withoutOutput(withoutOutput)
{
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString &path)
{
    // The old effect goes first, also when the new one turns out silent: the
    // last shot always cuts off the sound before it.
    stopCurrent();

    const QFileInfo info(path);
    if (!info.isFile() || !looksLikeWave(path))
        return;
    if (m_withoutOutput == WithoutOutput::StaySilent &&
        QMediaDevices::defaultAudioOutput().isNull())
        return;

    auto *effect = new QSoundEffect(this);
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] { dropIfBroken(effect); });
    m_current = effect;
    effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    effect->play();
}

void QtSoundPlayer::stopCurrent()
{
    // Deleted at once rather than later: a burst of shots inside one handler
    // must not pile up effects waiting for the event loop.
    if (m_current) {
        m_current->stop();
        delete m_current;
    }
}

void QtSoundPlayer::dropIfBroken(QSoundEffect *effect)
{
    if (effect->status() != QSoundEffect::Error)
        return;
    effect->stop();
    // Still inside the effect's own signal, so it may only go later.
    effect->deleteLater();
    if (m_current == effect)
        m_current.clear();
}

} // namespace dekamira
