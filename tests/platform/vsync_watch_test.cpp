#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "engine/desktop/vsync_watch.hpp"

namespace {

using engine::VsyncWatch;
using std::chrono::microseconds;

struct PacingCase {
    const char* name;
    bool claimed;
    std::vector<int> intervalsUs;  // between presented frames, repeated for 200 frames
    bool waitsAfter;
    int slowStartUs = 0;  // the first interval instead, when not 0 (a scene loading)
};
void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

class VsyncWatchTest : public ::testing::TestWithParam<PacingCase> {};

// Presenting is taken to wait as long as the frames come no faster than a display refreshes; the
// verdict comes within the first runs of frames and is said once.
TEST_P(VsyncWatchTest, JudgesFromTheIntervalsBetweenFrames) {
    const PacingCase& c = GetParam();
    VsyncWatch watch(c.claimed);
    auto t = VsyncWatch::Clock::time_point{} + std::chrono::seconds(5);
    int said = 0, saidAt = -1;
    for (int frame = 0; frame < 200; ++frame) {
        t += microseconds(frame == 0 && c.slowStartUs ? c.slowStartUs : c.intervalsUs[size_t(frame) % c.intervalsUs.size()]);
        if (watch.presented(t)) {
            ++said;
            saidAt = frame;
        }
    }
    EXPECT_EQ(watch.waits(), c.waitsAfter);
    EXPECT_EQ(said, c.claimed && !c.waitsAfter ? 1 : 0);
    if (said) {
        EXPECT_LE(saidAt, 2 * VsyncWatch::kRun) << "found out within two runs";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VsyncWatchTest,
    ::testing::Values(PacingCase{"sixtyHertz", true, {16667}, true},
                      PacingCase{"twoHundredFortyHertz", true, {4167}, true},
                      PacingCase{"sixtyHertzAfterASlowLoad", true, {16667}, true, 150000},
                      // A swap chain takes two frames at once now and then; the display still paces.
                      PacingCase{"queuedFramesNowAndThen", true, {200, 200, 16667, 16667, 16667, 16667, 16667, 16667}, true},
                      PacingCase{"claimedButNotWaiting", true, {900}, false},
                      PacingCase{"notWaitingAfterASlowLoad", true, {900}, false, 150000},
                      PacingCase{"notClaimed", false, {16667}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
