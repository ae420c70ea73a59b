#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.hpp"

namespace {

// Assets are made on other threads while the window opens, and they log what fails: lines from
// several threads at once all arrive, whole, and a warning said once is said once.
TEST(Log, ThreadsLoggingAtOnceKeepEveryLineAndWarnOnce) {
    std::vector<std::string> lines;
    auto old = engine::Log::setSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    engine::Log::resetOnce();
    constexpr int kThreads = 4, kLines = 500;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < kThreads) std::this_thread::yield();
            for (int i = 0; i < kLines; ++i) {
                engine::Log::info("thread " + std::to_string(t) + " line " + std::to_string(i));
                engine::Log::warnOnce("shared", "said once");
            }
        });
    for (std::thread& t : threads) t.join();
    engine::Log::setSink(std::move(old));
    int once = 0;
    for (const std::string& l : lines) once += l == "said once";
    EXPECT_EQ(once, 1);
    EXPECT_EQ(lines.size(), size_t(kThreads * kLines + 1));
    EXPECT_EQ(engine::Log::recent().size(), 256u) << "the ring of recent lines is full and whole";
}

}  // namespace
