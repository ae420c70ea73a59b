#pragma once
// The autoplay bot: plays with only the inputs a person has, a finger on the on-screen joystick and
// taps on controls. It follows what it sees on the screen from frame to frame, foresees where every
// threat will be over the next couple of seconds for a handful of ways it could move, and takes the
// one that keeps it clear, lines it up under viruses it can shoot down in time and collects pick-ups.
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace engine {
class World;
}

namespace app {

class Lookahead;

// What stands between the bot's decision and the finger on the joystick. None: the bot's own hands,
// quick and exact (the expert). Another player profile puts its own here (see novice.hpp).
class Hands {
public:
    virtual ~Hands() = default;
    // The horizontal input to send this frame, given the one the bot has just decided on.
    virtual float move(float decision) = 0;
};

class AutoPilot final : public engine::Component {
    PYX_COMPONENT(AutoPilot)
public:
    AutoPilot();
    void describe(engine::FieldVisitor& v) override;
    void update() override;
    void fixedUpdate() override;

    // After this much game time of a running match the bot stops dodging, so the match ends by
    // itself and its coins are banked as in any match.
    double giveUpAfter = 600;
    float lastDecision = 0;  // the horizontal input chosen in the last frame
    // Lives on the same object as the pilot (added together, destroyed together); may be null.
    Hands* hands = nullptr;

    // One thing on the screen as the bot follows it.
    enum class Kind : uint8_t { Virus, Shot, Bacterium, Mite, Pickup };
    struct Track {
        engine::ObjectId id;
        Kind kind = Kind::Virus;
        engine::Vec2 pos;
        engine::Vec2 vel;            // seen over the last frames
        float radius = 0.5f;
        float pathLength = 0;        // distance covered while moving, and the time it took
        float pathTime = 0;
        int32_t lives = 1;
        bool dying = false;          // shot down: it stands still until it is gone
        bool seen = false;           // seen in the latest look
        float value = 0;             // what shooting it down or collecting it is worth
        // A virus chases a point that keeps its place beside the capsule. Every step it moves along
        // a line through that point; the lines seen so far pin it down (least squares).
        double nxx = 0, nxy = 0, nyy = 0, bx = 0, by = 0;
        engine::Vec2 aim;            // the point chased, relative to the capsule
        // A mite's shot flies to a fixed point on the capsule's row and rests there a moment.
        engine::Vec2 stopAt;
        bool resting = false;
        double restSince = 0;

        float speed() const { return pathTime > 0 ? pathLength / pathTime : vel.length(); }
    };

private:
    friend class Lookahead;
    // Each frame: look (observe), decide every few frames (plan, through the look-ahead), act on the
    // joystick as a finger would (touchJoystick).
    void observe();
    void see(engine::GameObject& o, const engine::Camera* camera);
    Track* follow(engine::GameObject& o, Kind kind, float value);
    void setOutScene() const;
    void plan(bool meet);
    float chooseDirection();
    void touchJoystick();

    // The finger: where the bot wants it and where it is. Pointer events queued while a frame runs
    // are dropped at its end, so the finger moves at the start of the next frame (its first fixed
    // step, which comes before the pointer events are handed out), as a person's does between frames.
    bool m_fingerDown = false;
    bool m_wantDown = false;
    float m_wantDir = 0;
    float m_sentDir = 0;
    int64_t m_touchedFrame = -1;
    engine::Vec2 m_center;
    double m_runningSince = -1;

    // What was seen: only what the camera shows counts.
    engine::ComponentRef<engine::Camera> m_camera;
    std::vector<Track> m_tracks;
    struct Shot {
        engine::ObjectId id;
        engine::Vec2 pos;
        float fromY = 0;      // where and when it was first seen on this flight
        double since = 0;
    };
    std::vector<Shot> m_bullets;     // the capsule's own bullets in flight
    std::vector<Shot> m_lastBullets;
    engine::Vec2 m_me, m_lastMe;
    double m_now = 0, m_lastLook = -1, m_lookDt = 0;
    float m_bulletSpeed = 13;
    float m_bulletRadius = 0.26f;
    float m_muzzle = 0.72f;          // bullets leave this far above the capsule's centre
    double m_lastFire = -1;
    float m_fireInterval = 0.5f;
    float m_moveSpeed = 8;
    float m_myRadius = 0.46f;
    engine::Vec2 m_myOffset{0, -0.1f};
    // Plans made every few frames: input u1 from `from` until `switchAt`, then u2. Like a person's,
    // a decision takes a moment to reach the finger, so a plan starts a reaction time after it was
    // made and the ones made before go on until then.
    struct Plan {
        double from = 0, switchAt = 0;
        float u1 = 0, u2 = 0;
        float at(double t) const { return t < switchAt ? u1 : u2; }
    };
    float inputAt(double t) const;
    std::vector<Plan> m_plans;  // oldest first; the first is in force
    double m_planAt = -1;
};

struct AutoplayResult {
    nlohmann::json line;  // the JSON line printed at the end
    int exitCode = 0;
};

// Who the bot plays as: the expert, or a first-time player (slow to react, imprecise, and still until
// something comes near).
enum class BotProfile { Expert, Novice };

struct AutoplayOptions {
    int level = 1;
    BotProfile profile = BotProfile::Expert;
    uint64_t seed = 1;
    std::optional<double> maxSeconds;
    float frameDt = 1.0f / 60.0f;
    std::optional<int64_t> maxFrames;
};

// Drives a demo in the window: from the menu into each level in turn, the bot plays, back to the menu.
class AutoplayDemo {
public:
    explicit AutoplayDemo(BotProfile profile = BotProfile::Expert) : m_profile(profile) {}
    void tick(engine::World& world);

private:
    BotProfile m_profile;
    int m_level = 0;
    double m_wait = -1;
};

// Plays one match headless: the menu starts (first start set-up included), the bot taps the level's
// control, plays until the match is over and the score has been counted up.
AutoplayResult playOneMatch(engine::World& world, const AutoplayOptions& options);

}  // namespace app
