/*
 * Keeps local wall time as a base count of seconds plus the seconds elapsed since, and turns the
 * sum back into calendar fields on request. Local fields are encoded as if they were UTC, so no
 * time zone rule enters the arithmetic; epochSeconds() subtracts the offset read by the default
 * constructor.
 */
#include "engine/settable_clock.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

// The fields as seconds since 1970-01-01 00:00:00, read as UTC (proleptic Gregorian calendar).
int64_t toSeconds(const LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days date{year{t.year} / month{unsigned(t.month)} / day{unsigned(t.day)}};
    return int64_t(date.time_since_epoch().count()) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

SettableClock::SettableClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_localBase = toSeconds({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec});
    m_utcOffset = local.tm_gmtoff;
}

SettableClock::SettableClock(const LocalDateTime& start) : m_localBase(toSeconds(start)) {}

LocalDateTime SettableClock::now() const {
    using namespace std::chrono;
    // The 1e-6 makes a sum of frame steps that ends a hair short of a whole second, such as
    // 59.9999999, count as 60.
    const sys_seconds at{seconds{m_localBase + int64_t(std::floor(m_elapsed + 1e-6))}};
    const sys_days day = floor<days>(at);
    const int64_t rest = (at - day).count();
    const year_month_day date{day};
    LocalDateTime t;
    t.year = int(date.year());
    t.month = int(unsigned(date.month()));
    t.day = int(unsigned(date.day()));
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

int64_t SettableClock::epochSeconds() const {
    return m_localBase + int64_t(std::floor(m_elapsed + 1e-6)) - m_utcOffset;
}

// The offset stays as it was, so epochSeconds() shifts along with the new local time.
void SettableClock::set(const LocalDateTime& when) {
    m_localBase = toSeconds(when);
    m_elapsed = 0;
}

void SettableClock::advance(double seconds) {
    if (seconds > 0) m_elapsed += seconds;
}

}  // namespace engine
