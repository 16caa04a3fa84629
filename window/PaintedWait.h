#pragma once

#include "records/RecordLock.h"

#include <QList>
#include <QPointer>
#include <QTimer>

namespace dekamira {

// Waiting for the record while the window stays painted: the program's
// events are handled meanwhile, except the player's input. The timers given
// stand still from the first pause until this object is gone, so that no
// handler of the game runs in the middle of a record operation and the clock
// does not run down while the game waits.
class PaintedWait final : public records::LockWait {
public:
    explicit PaintedWait(const QList<QTimer *> &timers);
    ~PaintedWait() override;
    PaintedWait(const PaintedWait &) = delete;
    PaintedWait &operator=(const PaintedWait &) = delete;

    void pause(int ms) override;

private:
    QList<QPointer<QTimer>> m_timers;
    QList<QPointer<QTimer>> m_stopped;
};

} // namespace dekamira
