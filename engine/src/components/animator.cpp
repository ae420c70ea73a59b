/*
 * Plays one of several named clips at a time on its object. The states text is parsed once into
 * m_clips, play picks a clip by name and poses the object immediately, and lateUpdate carries it
 * on from there. m_current is an index into that list and is negative until a state has been
 * played.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "anim_clip.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"

namespace engine {

void Animator::describe(FieldVisitor& v) {
    v.field("states", states, FieldKind::Designer);
    v.field("defaultState", defaultState, FieldKind::Designer);
    v.field("unscaledTime", unscaledTime, FieldKind::Designer);
    std::string current = m_state;
    v.field("currentState", current, FieldKind::Code);
}

void Animator::parse() {
    if (m_parsed) return;
    m_parsed = true;
    m_clips.clear();
    if (states.text.empty()) return;
    auto j = nlohmann::json::parse(states.text, nullptr, false);
    // Malformed text arrives here as a discarded value, so it gets the same warning as a wrong
    // type.
    if (!j.is_object()) {
        Log::warn(fmt::format("animator on \"{}\": \"states\" must be an object of clips", gameObject().name()));
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        AnimClip c;
        std::string error;
        if (!parseClip(it.value(), c, error)) {
            Log::warn(fmt::format("animator on \"{}\", state \"{}\": {}", gameObject().name(), it.key(), error));
            // A bad state is dropped and the others still load; playing it later gives the
            // missing-state warning.
            continue;
        }
        // The key in the states object replaces any "name" inside the clip, since play looks
        // states up by it.
        c.name = it.key();
        m_clips.push_back(std::move(c));
    }
}

void Animator::awake() { parse(); }

void Animator::start() {
    // A state already chosen by an earlier play call is kept rather than reset to the default.
    if (!defaultState.empty() && m_current < 0) play(defaultState);
}

void Animator::play(std::string_view state, int /*layer*/, float normalizedTime) {
    // There is one layer: every state lives on it.
    parse();
    for (size_t i = 0; i < m_clips.size(); ++i) {
        if (m_clips[i].name != state) continue;
        m_current = int(i);
        m_state.assign(state);  // reuses its capacity: a shot restarts the state without allocating
        m_time = std::max(0.0f, normalizedTime) * m_clips[i].length;
        // With length 2 and normalizedTime 1.25 the position is 2.5, which becomes 0.5 in a
        // looping clip and 2 in one that doesn't loop. A zero length never gets here, as the
        // position is then 0.
        if (m_time > m_clips[i].length) m_time = m_clips[i].loop ? std::fmod(m_time, m_clips[i].length) : m_clips[i].length;
        m_playing = true;
        applyClip(gameObject(), m_clips[i], m_time);
        if (!gameObject().activeSelf()) m_playing = false;
        return;
    }
    // An unknown name changes nothing: the state that was playing goes on.
    Log::warnOnce("animator-state:" + gameObject().name() + ":" + std::string(state),
                  fmt::format("animator on \"{}\" has no state \"{}\"", gameObject().name(), state));
}

void Animator::lateUpdate() {
    if (!m_playing || m_current < 0) return;
    const AnimClip& c = m_clips[size_t(m_current)];
    float dt = unscaledTime ? time().unscaledDeltaTime : time().deltaTime;
    bool more = advanceClip(c, m_time, dt);
    applyClip(gameObject(), c, m_time);
    // The state stays current and holds its last pose once it has run out.
    if (!more || !gameObject().activeSelf()) m_playing = false;
}

}  // namespace engine
