#pragma once
#include <cstdint>

namespace engine {

// Index plus generation: a handle to an object that has been destroyed resolves to nothing.
struct ObjectId {
    uint32_t index = UINT32_MAX;
    uint32_t gen = 0;
    constexpr bool valid() const { return index != UINT32_MAX; }
    constexpr bool operator==(const ObjectId&) const = default;
};

}  // namespace engine
