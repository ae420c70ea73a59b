#pragma once
// Sound through SDL_mixer: each clip converted once to the device's format and kept as a chunk;
// the mixer's channels are the voices.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.hpp"

struct Mix_Chunk;

namespace engine {

class SdlAudio final : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    // Opens the default output device; null with `error` set when there is none.
    static std::unique_ptr<SdlAudio> create(std::string& error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool available() const override { return true; }
    void registerClip(int id, const Pcm& pcm) override;
    void releaseClip(int id) override;
    // A voice id names one playing of a clip: once its channel is reused for another sound, the
    // old id no longer stops or changes it.
    int play(int clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVolume(int voice, float volume) override;

    int frequency() const { return m_frequency; }

private:
    SdlAudio(int frequency, uint16_t format, int channels);
    // The channel of a voice id that is still current, else -1.
    int channelOf(int voice) const;

    int m_frequency = 0;
    uint16_t m_format = 0;
    int m_outChannels = 0;
    std::unordered_map<int, Mix_Chunk*> m_clips;
    std::vector<int> m_generation;  // per channel, bumped on every play
};

// The audio device, or NullAudio and one line saying the game runs silent when there is no device
// (or only SDL's dummy driver).
std::unique_ptr<AudioDevice> openAudio();

}  // namespace engine
