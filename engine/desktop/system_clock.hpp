#pragma once
#include <cstdint>

#include "engine/locale.hpp"

namespace engine {

// The real local time. set() keeps an offset from the system clock, so the clock runs on from the
// time set and the system clock itself is never touched.
class SystemClock final : public Clock {
public:
    LocalDateTime now() const override;
    int64_t epochSeconds() const override;
    void set(const LocalDateTime& when) override;

private:
    int64_t m_offset = 0;
};

}  // namespace engine
