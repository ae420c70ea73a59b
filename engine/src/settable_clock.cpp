#include "engine/settable_clock.hpp"

#include <cmath>
#include <ctime>

namespace engine {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm), and back.
int64_t daysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

int64_t toSeconds(const LocalDateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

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
    int64_t s = m_localBase + int64_t(std::floor(m_elapsed + 1e-6));
    int64_t days = floorDiv(s, 86400);
    int64_t rest = s - days * 86400;
    LocalDateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

int64_t SettableClock::epochSeconds() const {
    return m_localBase + int64_t(std::floor(m_elapsed + 1e-6)) - m_utcOffset;
}

void SettableClock::set(const LocalDateTime& when) {
    m_localBase = toSeconds(when);
    m_elapsed = 0;
}

void SettableClock::advance(double seconds) {
    if (seconds > 0) m_elapsed += seconds;
}

}  // namespace engine
