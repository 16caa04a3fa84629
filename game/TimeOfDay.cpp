/*
 * Reads the local time of day as seconds, keeping milliseconds as the fraction.
 */
#include "game/TimeOfDay.h"

#include <QTime>

namespace dekamira {

double SystemTimeOfDay::secondsSinceMidnight() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

} // namespace dekamira
