/*
 * Reads the time from the browser and shifts it by an offset in milliseconds, which set() derives
 * from the wanted local time. Conversions go through JavaScript's Date.
 */
#include "browser_clock.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

namespace engine {

namespace {

EM_JS(void, pyx_local_fields, (double epochMs, int* out), {
    const d = new Date(epochMs);
    const f = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()];
    for (let i = 0; i < 6; i++) HEAP32[(out >> 2) + i] = f[i];
});

EM_JS(double, pyx_local_to_epoch_ms, (int year, int month, int day, int hour, int minute, int second), {
    const d = new Date(year, month - 1, day, hour, minute, second);
    if (year >= 0 && year < 100) d.setFullYear(year);
    return d.getTime();
});

double realNowMs() { return emscripten_date_now(); }

}  // namespace

// floor rounds down before 1970 too: -1500 ms gives -2, not -1.
int64_t BrowserClock::epochSeconds() const { return int64_t(std::floor((realNowMs() + m_offsetMs) / 1000.0)); }

LocalDateTime BrowserClock::now() const {
    int f[6] = {};
    pyx_local_fields(realNowMs() + m_offsetMs, f);
    return {f[0], f[1], f[2], f[3], f[4], f[5]};
}

void BrowserClock::set(const LocalDateTime& when) {
    m_offsetMs = pyx_local_to_epoch_ms(when.year, when.month, when.day, when.hour, when.minute, when.second) - realNowMs();
}

}  // namespace engine
