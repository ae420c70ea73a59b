#pragma once
// The counters of the player data ("monedas", "virusDth", "logro") and the match counts that feed
// them stop at the ends of 32 bits instead of wrapping round to the other end: a coin bank at the
// top stays at the top, it never turns negative.
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/store.hpp"

namespace game {

constexpr int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

// One read-add-write step on a counter of the player data; returns the value written.
inline int32_t addToCounter(engine::Store& store, std::string_view key, int32_t delta) {
    const int32_t value = saturatingAdd(store.getInt(key), delta);
    store.setInt(key, value);
    return value;
}

}  // namespace game
