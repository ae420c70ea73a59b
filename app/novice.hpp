#pragma once
// A first-time player's hands on the expert bot's decisions. A newcomer sees the same screen but acts
// later (about 350 ms from seeing to moving instead of 200), pushes the stick roughly as far as meant
// and lets go a little late, and leaves the capsule where it is until something comes close: no
// lining up under viruses far away, no chasing pick-ups across the screen.
#include <cstdint>
#include <vector>

#include "app/autoplay.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ring_queue.hpp"

namespace app {

class NoviceHands final : public engine::Component, public Hands {
    PYX_COMPONENT(NoviceHands)
public:
    void describe(engine::FieldVisitor& v) override;
    NoviceHands() { m_past.reserve(256); }  // a second of decisions in slow motion
    float move(float decision) override;

    // The bot's noise comes from its own generator, so the game's random numbers stay the same.
    uint64_t seed = 1;
    bool alert = false;  // a threat is near: the hands follow the decisions

private:
    bool threatNear();
    float nextNoise();  // uniform in [-1, 1]

    struct Past {
        double at;
        float decision;
    };
    engine::RingQueue<Past> m_past;  // the decisions of the last moment, oldest first
    float m_seen = 0;         // the decision the hands have caught up with
    double m_alertUntil = -1;
    float m_gesture = 0;      // the delayed decision the current push answers
    float m_gain = 1;         // how far this push goes, against how far was meant
    double m_releaseAt = -1;  // a push is let go this late after the decision to stop
    float m_held = 0;
    uint64_t m_state = 0;
    std::vector<engine::GameObject*> m_found;
};

// Adds the bot to the capsule, with the hands of the profile.
AutoPilot& addPilot(engine::GameObject& player, BotProfile profile, uint64_t seed);

}  // namespace app
