// The turn refresh that closes every turn, and the laser shot.
#include "window/Tavola.h"

#include "game/RandomSource.h"
#include "game/RuntimeError.h"
#include "sound/SoundModuleError.h"
#include "sound/SoundPlayer.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/PaintGradient.h"
#include "window/Surface.h"

#include <QTimer>

#include <cmath>

namespace dekamira {

namespace {
const QColor kCyan(0, 255, 255);
} // namespace

Int16 Tavola::drawDigit(bool nonZero)
{
    Int16 digit = 0;
    do {
        digit = roundToInt16(std::floor(10.0 * double(m_services.random.NextRandom())));
    } while (nonZero && digit == 0);
    return digit;
}

void Tavola::PlayEffect(const QString &path)
{
    // A sound file that is missing or cannot be played is silence; a sound
    // player that cannot be loaded is an error of the program.
    try {
        m_services.sound.play(path);
    } catch (const SoundModuleError &error) {
        throw RuntimeError(error.code(), error.description());
    }
}

void Tavola::cmdNext_Click()
{
    ui.paricmd2->setBackColor(kCyan);
    ui.lblMessage->setCaption(QString());
    m_services.random.ReseedFromClock();
    // A red of 0 would leave too dark a background: a zero is drawn again.
    m_state.num1 = drawDigit(true);
    m_state.num2 = drawDigit(false);
    ui.lblNum1->setCaption(QString::number(m_state.num1));
    ui.lblNum2->setCaption(QString::number(m_state.num2));
    PaintGradient(*ui.surface, m_state.num1, m_state.num2);
}

void Tavola::Form_Click()
{
    ui.lblMessage->setCaption(QString());
    m_services.random.ReseedFromClock();
    // The shot's numbers are its own: num1 and num2 keep the last refresh's.
    const Int16 first = drawDigit(true);
    const Int16 second = drawDigit(false);
    ui.lblNum1->setCaption(QString::number(first));
    ui.lblNum2->setCaption(QString::number(second));
    PlayEffect(m_services.programFolder + QStringLiteral("/suoni/laser.wav"));
    PaintGradient(*ui.surface, first, second);
    // Switching on a running timer must not restart its interval.
    if (!ui.Timer2->isActive())
        ui.Timer2->start();
    Timer2_Timer();
}

} // namespace dekamira
