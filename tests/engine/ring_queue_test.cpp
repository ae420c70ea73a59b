#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/ring_queue.hpp"

namespace {

// Mixed pushes and pops that wrap round the ring and make it grow while wrapped keep the order a
// std::deque keeps.
TEST(RingQueue, KeepsFirstInFirstOutThroughWrapsAndGrowth) {
    engine::RingQueue<int> q(4);
    std::deque<int> ref;
    int next = 0;
    // Pushes per pop: the queue fills, wraps, grows and drains.
    for (int pushes : {3, 1, 2, 5, 0, 1, 7, 0, 0, 2}) {
        for (int i = 0; i < pushes; ++i) {
            q.push_back(next);
            ref.push_back(next++);
        }
        if (!ref.empty()) {
            ASSERT_EQ(q.front(), ref.front());
            q.pop_front();
            ref.pop_front();
        }
        ASSERT_EQ(q.size(), ref.size());
        ASSERT_EQ(std::vector<int>(q.begin(), q.end()), std::vector<int>(ref.begin(), ref.end()));
        if (!ref.empty()) {
            EXPECT_EQ(q.back(), ref.back());
        }
    }
}

TEST(RingQueue, CyclingWithinItsCapacityNeverGrows) {
    engine::RingQueue<int> q(8);
    for (int i = 0; i < 10000; ++i) {
        q.push_back(i);
        if (q.size() > 5) q.pop_front();
    }
    EXPECT_EQ(q.capacity(), 8u);
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.capacity(), 8u);
}

// A slot let go of releases what it held at once, not when the slot is next used.
TEST(RingQueue, PoppedAndClearedSlotsReleaseTheirValues) {
    auto held = std::make_shared<int>(1);
    engine::RingQueue<std::shared_ptr<int>> q;
    q.push_back(held);
    q.push_back(held);
    EXPECT_EQ(held.use_count(), 3);
    q.pop_front();
    EXPECT_EQ(held.use_count(), 2);
    q.clear();
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
