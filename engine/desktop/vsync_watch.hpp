#pragma once

#include <chrono>

namespace engine {

// Whether presenting really waits for the display, judged from the frames as they are presented.
// Drivers and SDL's simulated vsync may claim it and not do it (a software GL, an X server without
// a refresh rate), which would let the game spin a core; testing it before the first frame costs
// four frames of the start (67 ms at 60 Hz). A run of kRun presented frames whose mean interval is
// shorter than any display's refresh says that it does not.
class VsyncWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRun = 8;
    static constexpr Clock::duration kShortest = std::chrono::microseconds(4000);  // 250 Hz

    explicit VsyncWatch(bool claimed) : m_waits(claimed) {}
    bool waits() const { return m_waits; }

    // A frame was presented at `t`; true when it ends a run that shows presenting does not wait.
    bool presented(Clock::time_point t) {
        if (!m_waits) return false;
        if (m_count == 0) m_first = t;
        if (++m_count <= kRun) return false;
        const bool tooFast = (t - m_first) < kShortest * kRun;
        m_count = 1;
        m_first = t;
        if (tooFast) m_waits = false;
        return tooFast;
    }

private:
    bool m_waits;
    int m_count = 0;
    Clock::time_point m_first;
};

}  // namespace engine
