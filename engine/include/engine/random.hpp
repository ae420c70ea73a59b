#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one seedable generator of the game.
class Random {
public:
    explicit Random(uint64_t seed = 1) : m_gen(seed) {}
    void seed(uint64_t s) { m_gen.seed(s); }
    // Integer in [a, b); returns a when the range is empty.
    int rangeInt(int a, int b);
    // Real in [a, b], both bounds included.
    float rangeFloat(float a, float b);

private:
    std::mt19937_64 m_gen;
};

}  // namespace engine
