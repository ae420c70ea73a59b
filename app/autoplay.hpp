#pragma once
// The autoplay bot: plays with only the inputs a person has, a finger on the on-screen joystick and
// taps on controls. It dodges what would end the match, collects pick-ups and lines the capsule up
// under viruses to shoot them.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {
class World;
}

namespace app {

class AutoPilot final : public engine::Component {
    PYX_COMPONENT(AutoPilot)
public:
    void describe(engine::FieldVisitor& v) override;
    void update() override;

    // After this much game time of a running match the bot stops dodging, so the match ends by
    // itself and its coins are banked as in any match.
    double giveUpAfter = 600;
    float lastDecision = 0;  // the horizontal input chosen in the last frame

private:
    float chooseDirection();
    void steer(float dir);
    bool m_fingerDown = false;
    engine::Vec2 m_center;
    double m_runningSince = -1;
};

struct AutoplayResult {
    nlohmann::json line;  // the JSON line printed at the end
    int exitCode = 0;
};

struct AutoplayOptions {
    int level = 1;
    uint64_t seed = 1;
    std::optional<double> maxSeconds;
    float frameDt = 1.0f / 60.0f;
    std::optional<int64_t> maxFrames;
};

// Drives a demo in the window: from the menu into each level in turn, the bot plays, back to the menu.
class AutoplayDemo {
public:
    void tick(engine::World& world);

private:
    int m_level = 0;
    double m_wait = -1;
};

// Plays one match headless: the menu starts (first start set-up included), the bot taps the level's
// control, plays until the match is over and the score has been counted up.
AutoplayResult playOneMatch(engine::World& world, const AutoplayOptions& options);

}  // namespace app
