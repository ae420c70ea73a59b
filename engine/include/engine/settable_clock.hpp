#pragma once
#include <cstdint>

#include "engine/locale.hpp"

namespace engine {

// A clock that moves only when its owner advances it (the headless loop, by the frame time; a test,
// by whatever it needs), so every reading is exact and repeatable.
class SettableClock final : public Clock {
public:
    // Starts at the real local time, in the real zone.
    SettableClock();
    // Starts at `start`; epochSeconds() then reads the fields as UTC, so no machine's zone leaks in.
    explicit SettableClock(const LocalDateTime& start);

    LocalDateTime now() const override;
    int64_t epochSeconds() const override;
    void set(const LocalDateTime& when) override;
    // Moves the clock forward; fractions add up, so sixty steps of 1/60 s make exactly one second.
    void advance(double seconds);

private:
    // The local time as seconds counted as if the zone were UTC, plus the zone's offset from UTC.
    int64_t m_localBase = 0;
    int64_t m_utcOffset = 0;
    double m_elapsed = 0;
};

}  // namespace engine
