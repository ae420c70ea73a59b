#pragma once

// What the processor can do beyond the build's baseline, asked once a program: the pixel loops
// pick their widest path by it.
#if defined(__x86_64__)
namespace engine {

inline bool cpuHasAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

inline bool cpuHasSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

}  // namespace engine
#endif
