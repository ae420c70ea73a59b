#pragma once
// The browser's local time (the zone the page sees through Date). set() keeps an offset, so the clock
// runs on from the time set.
#include <cstdint>

#include "engine/locale.hpp"

namespace engine {

class BrowserClock final : public Clock {
public:
    LocalDateTime now() const override;
    int64_t epochSeconds() const override;
    void set(const LocalDateTime& when) override;

private:
    double m_offsetMs = 0;
};

}  // namespace engine
