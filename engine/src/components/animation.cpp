#include <fmt/format.h>

#include "anim_clip.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"

namespace engine {

void Animation::describe(FieldVisitor& v) {
    v.field("clip", clip, FieldKind::Designer);
    v.field("playAutomatically", playAutomatically, FieldKind::Designer);
    v.field("unscaledTime", unscaledTime, FieldKind::Designer);
    bool playing = m_playing;
    v.field("playing", playing, FieldKind::Code);
    v.operation("Play", &Animation::play);
    v.operation("Stop", &Animation::stop);
}

void Animation::parse() {
    if (m_parsed) return;
    // Set before the work, so broken text warns once and later changes to the text are not picked
    // up.
    m_parsed = true;
    m_clip = AnimClip{};
    m_clip.tracks.clear();
    if (clip.text.empty()) return;
    std::string error;
    // With exceptions off, malformed text gives a discarded value, which parseClip rejects as not
    // being an object.
    auto j = nlohmann::json::parse(clip.text, nullptr, false);
    if (!parseClip(j, m_clip, error)) {
        Log::warn(fmt::format("animation on \"{}\": {}", gameObject().name(), error));
        m_clip = AnimClip{};
    }
}

void Animation::awake() {
    parse();
    // Start comes at the next frame; an object shown in the middle of one would be drawn once in its
    // resting pose before its clip begins.
    if (playAutomatically) applyClip(gameObject(), m_clip, 0);
}

void Animation::start() {
    if (playAutomatically) play();
}

void Animation::play() {
    parse();
    m_time = 0;
    m_playing = true;
    // Shows the first pose at once instead of waiting for lateUpdate.
    applyClip(gameObject(), m_clip, 0);
    if (!gameObject().activeSelf()) m_playing = false;
}

void Animation::stop() { m_playing = false; }

void Animation::lateUpdate() {
    if (!m_playing) return;
    float dt = unscaledTime ? time().unscaledDeltaTime : time().deltaTime;
    bool more = advanceClip(m_clip, m_time, dt);
    applyClip(gameObject(), m_clip, m_time);
    // A clip that hides its own object ends there: it gets no more frames to run in.
    if (!more || !gameObject().activeSelf()) m_playing = false;
}

}  // namespace engine
