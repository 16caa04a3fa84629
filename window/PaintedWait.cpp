/*
 * Keeps guarded pointers to the given timers. Each pause stops the ones still running and spins a
 * local event loop that skips user input until a single-shot timer quits it. Destruction restarts
 * only the timers a pause stopped and that still exist.
 */
#include "window/PaintedWait.h"

#include <QEventLoop>

namespace dekamira {

PaintedWait::PaintedWait(const QList<QTimer *> &timers)
{
    for (QTimer *timer : timers)
        m_timers.append(timer);
}

PaintedWait::~PaintedWait()
{
    for (const QPointer<QTimer> &timer : m_stopped) {
        if (timer)
            timer->start();
    }
}

void PaintedWait::pause(int ms)
{
    for (const QPointer<QTimer> &timer : m_timers) {
        if (timer && timer->isActive()) {
            timer->stop();
            // A timer stopped by an earlier pause is no longer active, so it is never recorded
            // twice.
            m_stopped.append(timer);
        }
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace dekamira
