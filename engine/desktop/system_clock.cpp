/*
 * Keeps a signed offset in seconds from the system clock. set() turns local fields into an epoch
 * second and stores its distance from the real one; epochSeconds() adds that offset back, and
 * now() splits the result into local fields.
 */
#include "system_clock.hpp"

#include <ctime>

namespace engine {

int64_t SystemClock::epochSeconds() const { return int64_t(std::time(nullptr)) + m_offset; }

LocalDateTime SystemClock::now() const {
    std::time_t t = std::time_t(epochSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void SystemClock::set(const LocalDateTime& when) {
    std::tm local{};
    // struct tm counts years from 1900 and months from 0, so these shifts undo the ones in now().
    local.tm_year = when.year - 1900;
    local.tm_mon = when.month - 1;
    local.tm_mday = when.day;
    local.tm_hour = when.hour;
    local.tm_min = when.minute;
    local.tm_sec = when.second;
    local.tm_isdst = -1;  // let the zone rules decide whether daylight saving applies on that date
    m_offset = int64_t(std::mktime(&local)) - int64_t(std::time(nullptr));
}

}  // namespace engine
