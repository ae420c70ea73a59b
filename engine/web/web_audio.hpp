#pragma once
// Sound through WebAudio: each clip becomes an AudioBuffer once; a voice is a buffer source with its
// own gain. Browsers keep an AudioContext suspended until the page is touched, so the context is
// resumed on the first touchend or click (not touchstart, which browsers do not count as a gesture for
// this); it is made after the first frame is on screen, or at that first gesture. Until it runs,
// one-shot sounds are dropped rather than saved up for one loud burst; looping ones (the music) start
// and are heard from the first touch on.
#include <memory>

#include "engine/audio.hpp"

namespace engine {

class WebAudio final : public AudioDevice {
public:
    static constexpr int kVoices = 32;

    // Null when the browser has no WebAudio.
    static std::unique_ptr<WebAudio> create();

    bool available() const override { return true; }
    void registerClip(int id, const Pcm& pcm) override;
    bool keepsSamples() const override { return true; }  // copied into an AudioBuffer
    void releaseClip(int id) override;
    int play(int clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVolume(int voice, float volume) override;

    // The page was hidden or shown again: sound stops while nobody sees the game.
    void setPaused(bool paused);

private:
    WebAudio() = default;
};

// WebAudio, or NullAudio and one line saying the game runs silent.
std::unique_ptr<AudioDevice> openWebAudio();

}  // namespace engine
