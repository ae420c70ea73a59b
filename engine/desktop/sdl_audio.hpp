#pragma once
// Sound through SDL's audio device: each clip converted once to the device's rate, mixed by the
// game's own Mixer (headroom and a limiter: the loudest moment never clips) in the device's callback.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.hpp"
#include "engine/mixer.hpp"

namespace engine {

class SdlAudio final : public AudioDevice {
public:

    // Opens the default output device; null with `error` set when there is none.
    static std::unique_ptr<SdlAudio> create(std::string& error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool available() const override { return true; }
    void registerClip(int id, const Pcm& pcm) override;
    bool keepsSamples() const override { return true; }  // converted to the device's rate
    void releaseClip(int id) override;
    // A voice id names one playing of a clip: once its channel is reused for another sound, the
    // old id no longer stops or changes it.
    int play(int clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVolume(int voice, float volume) override;

    int frequency() const { return m_frequency; }

private:
    SdlAudio(int frequency, int channels);
    static void fill(void* self, uint8_t* stream, int len);

    uint32_t m_device = 0;
    int m_frequency = 0;
    int m_outChannels = 0;
    // The device's thread mixes while the game thread starts and stops voices.
    mutable std::mutex m_lock;
    Mixer m_mixer;
};

// The audio device, or NullAudio and one line saying the game runs silent when there is no device
// (or only SDL's dummy driver).
std::unique_ptr<AudioDevice> openAudio();

}  // namespace engine
