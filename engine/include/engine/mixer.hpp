#pragma once
// The game's own sound mix: voices of mono clips summed in floating point and led through a peak
// limiter, so that the loudest moment of a match (the game-over sound, the laugh, the count-up and the
// record sound on top of the music) bends under full scale instead of clipping. The back end hands
// it clips already at the output rate and asks it for frames; it takes no locks of its own.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Mixer {
public:
    static constexpr int kVoices = 32;
    // The mix is scaled by this before the limiter: a single clip at full volume keeps some room.
    static constexpr float kHeadroom = 0.7f;
    // The limiter's ceiling, and how fast its gain comes back after a loud moment (seconds).
    static constexpr float kCeiling = 0.93f;
    static constexpr float kRelease = 0.25f;

    explicit Mixer(int sampleRate) : m_rate(sampleRate) {}

    void setClip(int id, std::vector<int16_t> samples);
    void releaseClip(int id);
    // The voice id, or -1 when the clip is unknown or every voice is busy.
    int play(int clip, bool loop, float volume);
    void stop(int voice);
    bool isPlaying(int voice) const;
    void setVolume(int voice, float volume);

    // Writes `frames` frames of `channels` interleaved 16-bit samples (the mono mix on every channel).
    void mix(int16_t* out, int frames, int channels);
    int sampleRate() const { return m_rate; }

private:
    struct Voice {
        const std::vector<int16_t>* clip = nullptr;
        int clipId = -1;
        size_t pos = 0;
        float volume = 1;
        bool loop = false;
        uint32_t generation = 0;
    };
    int voiceIndex(int voice) const;

    int m_rate;
    std::unordered_map<int, std::vector<int16_t>> m_clips;
    Voice m_voices[kVoices];
    float m_gain = 1;  // the limiter's gain now
};

}  // namespace engine
