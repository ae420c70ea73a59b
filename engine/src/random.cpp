#include "engine/random.hpp"

namespace engine {

int Random::rangeInt(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(m_gen);
}

float Random::rangeFloat(float a, float b) {
    if (b <= a) return a;
    // Both bounds included: draw on a fine integer grid over [a, b].
    constexpr uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<uint32_t> d(0, kSteps);
    return a + (b - a) * (float(d(m_gen)) / float(kSteps));
}

}  // namespace engine
