#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/world.hpp"
#include "clip_cache.hpp"

namespace engine {

void AudioSource::describe(FieldVisitor& v) {
    v.field("clip", clip, FieldKind::Designer);
    v.field("loop", loop, FieldKind::Designer);
    v.field("volume", volume, FieldKind::Designer);
    v.field("playOnAwake", playOnAwake, FieldKind::Designer);
    bool playing = isPlaying();
    v.field("playing", playing, FieldKind::Code);
    v.operation("Play", &AudioSource::play);
    v.operation("Stop", &AudioSource::stop);
}

void AudioSource::awake() {}

// As on a device: a source whose object is switched off falls silent, and one that plays on awake
// starts again when its object comes back.
void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

void AudioSource::play() {
    stop();
    if (!clip) return;
    World& w = world();
    AudioDevice& device = w.audio();
    if (device.available()) {
        if (w.content().clipPending(clip.id)) {
            m_waiting = true;
            return;
        }
        ensureClipRegistered(w, clip.id);
        m_voice = device.play(clip.id, loop, volume);
        m_playingClip = m_voice >= 0 ? clip.id : -1;
        return;
    }
    // No device: the clip only has to last as long as it would sound, which needs no samples.
    m_silentPlay = true;
    m_silentEnd = w.time().unscaledTime + w.content().clipSeconds(clip.id);
    m_playingClip = clip.id;
}

void AudioSource::update() {
    if (m_waiting && !world().content().clipPending(clip.id)) play();
}

void AudioSource::stop() {
    if (m_voice >= 0) world().audio().stop(m_voice);
    m_voice = -1;
    m_playingClip = -1;
    m_silentPlay = false;
    m_waiting = false;
}

bool AudioSource::isPlaying() const {
    if (m_waiting) return true;
    if (m_voice >= 0) return world().audio().isPlaying(m_voice);
    if (!m_silentPlay) return false;
    return loop || world().time().unscaledTime < m_silentEnd;
}

}  // namespace engine
