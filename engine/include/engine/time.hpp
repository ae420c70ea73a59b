#pragma once
#include <cstdint>

namespace engine {

// Game time. `time` and `deltaTime` are scaled by `timeScale`; inside a fixed step deltaTime equals
// fixedDeltaTime. The time scale is global: it survives scene loads.
struct Time {
    double time = 0;              // seconds since the application started, scaled
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
