// The five-minute countdown.
#include "window/Tavola.h"

#include "window/GameLabel.h"

#include <QTimer>

#include <cmath>

namespace dekamira {

namespace {
const QString kTimeUp = QStringLiteral("00:00:00");

QString twoDigits(double value)
{
    return QStringLiteral("%1").arg(std::lround(value), 2, 10, QLatin1Char('0'));
}
} // namespace

void Tavola::StartClock()
{
    ui.Timer1->start();
    m_state.clockHours = 0;
    m_state.clockMinutes = 5;
    m_state.clockSeconds = 0;
}

QString Tavola::clockText() const
{
    return twoDigits(m_state.clockHours) + QLatin1Char(':') + twoDigits(m_state.clockMinutes) +
           QLatin1Char(':') + twoDigits(m_state.clockSeconds);
}

void Tavola::Timer1_Timer()
{
    // The label, not the variables, says when the time is up: "00:00:00"
    // stays on it for one whole tick before the game ends.
    if (ui.lblconto->caption() == kTimeUp) {
        cmdExit_Click();
        return;
    }
    if (m_state.clockSeconds == 0) {
        if (m_state.clockMinutes > 0) {
            m_state.clockMinutes = toInt16(m_state.clockMinutes - 1);
            m_state.clockSeconds = 60;
        } else if (m_state.clockHours > 0) {
            m_state.clockHours = toInt16(m_state.clockHours - 1);
            m_state.clockMinutes = 59;
            m_state.clockSeconds = 60;
        }
    }
    m_state.clockSeconds = m_state.clockSeconds - 1;
    ui.lblconto->setCaption(clockText());
}

} // namespace dekamira
