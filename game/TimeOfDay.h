#pragma once

namespace dekamira {

// Where the game reads the time of day from.
class TimeOfDay {
public:
    virtual ~TimeOfDay() = default;
    // Seconds since local midnight, with their fraction.
    virtual double secondsSinceMidnight() const = 0;
};

class SystemTimeOfDay final : public TimeOfDay {
public:
    double secondsSinceMidnight() const override;
};

} // namespace dekamira
