#pragma once
// What the engine asks of a sound back end: clips as 16-bit mono PCM, voices that play them.
#include <cstdint>
#include <vector>

namespace engine {

struct Pcm {
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // mono
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool available() const = 0;
    virtual void registerClip(int id, const Pcm& pcm) = 0;
    // True when registerClip keeps what it needs of the samples (a converted copy, or nothing), so
    // the caller may free its own.
    virtual bool keepsSamples() const { return false; }
    virtual void releaseClip(int id) = 0;
    // Starts a clip on a free voice; returns the voice, or -1 when nothing plays.
    virtual int play(int clip, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    virtual void setVolume(int voice, float volume) = 0;

    // The clips handed over so far, by id (the engine's clip registry keeps it). It lives with the
    // device, so that a new one, even one made where a freed one was, starts with none.
    std::vector<bool> clipsHeld;
};

// Plays nothing and says so once.
class NullAudio final : public AudioDevice {
public:
    bool available() const override { return false; }
    void registerClip(int, const Pcm&) override {}
    bool keepsSamples() const override { return true; }  // it needs none
    void releaseClip(int) override {}
    int play(int, bool, float) override { return -1; }
    void stop(int) override {}
    bool isPlaying(int) const override { return false; }
    void setVolume(int, float) override {}
};

}  // namespace engine
