/*
 * Plays 16-bit mono clips on a fixed set of voices and mixes them into an output buffer through a
 * limiter. play returns a handle made of a slot and a generation, and the other voice calls check
 * it first, so a stale handle does nothing. Voices point into the clip map, which is why a clip is
 * detached from them before it goes.
 */
#include "engine/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The low 8 bits hold the slot and the next 22 the generation. That fills 30 bits, so a handle is
// never negative and -1 is free to mean failure.
constexpr int kIndexBits = 8;
static_assert(Mixer::kVoices <= (1 << kIndexBits));
constexpr uint32_t kGenerationMask = (1u << 22) - 1;
}  // namespace

void Mixer::setClip(int id, std::vector<int16_t> samples) {
    releaseClip(id);
    m_clips[id] = std::move(samples);
}

void Mixer::releaseClip(int id) {
    auto it = m_clips.find(id);
    if (it == m_clips.end()) return;
    for (Voice& v : m_voices)
        if (v.clip == &it->second) v.clip = nullptr;
    m_clips.erase(it);
}

int Mixer::play(int clip, bool loop, float volume) {
    auto it = m_clips.find(clip);
    // Empty clips are refused because mix reads a sample before it checks the position.
    if (it == m_clips.end() || it->second.empty()) return -1;
    for (int i = 0; i < kVoices; ++i) {
        Voice& v = m_voices[i];
        if (v.clip) continue;
        v.clip = &it->second;
        v.clipId = clip;
        v.pos = 0;
        v.loop = loop;
        v.volume = std::clamp(volume, 0.0f, 1.0f);
        // A new generation makes handles to the slot's earlier sound invalid. Generation 3 in slot
        // 5 gives 3 * 256 + 5 = 773.
        v.generation = (v.generation + 1) & kGenerationMask;
        return int(v.generation << kIndexBits) | i;
    }
    return -1;
}

int Mixer::voiceIndex(int voice) const {
    if (voice < 0) return -1;
    int i = voice & ((1 << kIndexBits) - 1);
    if (i >= kVoices || m_voices[i].generation != uint32_t(voice >> kIndexBits) || !m_voices[i].clip) return -1;
    return i;
}

void Mixer::stop(int voice) {
    if (int i = voiceIndex(voice); i >= 0) m_voices[i].clip = nullptr;
}

bool Mixer::isPlaying(int voice) const { return voiceIndex(voice) >= 0; }

void Mixer::setVolume(int voice, float volume) {
    if (int i = voiceIndex(voice); i >= 0) m_voices[i].volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::mix(int16_t* out, int frames, int channels) {
    // The gain drops at once to what keeps a sample under the ceiling, and climbs back slowly: an
    // envelope that never lets a peak through and does not pump on every wave.
    const float recover = 1.0f - std::exp(-1.0f / (kRelease * float(m_rate)));
    for (int f = 0; f < frames; ++f) {
        float s = 0;
        for (Voice& v : m_voices) {
            if (!v.clip) continue;
            s += float((*v.clip)[v.pos]) * v.volume;
            if (++v.pos >= v.clip->size()) {
                if (v.loop) v.pos = 0;
                else v.clip = nullptr;
            }
        }
        s *= kHeadroom / 32768.0f;
        float a = std::abs(s);
        m_gain += (1.0f - m_gain) * recover;
        // With a ceiling of 0.9, a peak of 1.8 would set the gain to 0.5.
        if (a * m_gain > kCeiling) m_gain = kCeiling / a;
        int16_t q = int16_t(std::lround(std::clamp(s * m_gain, -1.0f, 1.0f) * 32767.0f));
        // The same sample goes to each channel, so out must hold frames * channels values.
        for (int c = 0; c < channels; ++c) *out++ = q;
    }
}

}  // namespace engine
