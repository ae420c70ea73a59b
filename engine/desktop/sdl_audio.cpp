#include "sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/log.hpp"

namespace engine {

std::unique_ptr<SdlAudio> SdlAudio::create(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void* self, Uint8* stream, int len) { SdlAudio::fill(self, stream, len); };
    // 44.1 kHz stereo when the device takes it, else its own rate and channels: clips are converted.
    // The game's own device, no SDL_mixer: its decoders bring dozens of shared libraries.
    auto audio = std::unique_ptr<SdlAudio>(new SdlAudio(0, 0));
    want.userdata = audio.get();
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0 || have.freq <= 0 || have.channels == 0) {
        error = SDL_GetError();
        if (device != 0) SDL_CloseAudioDevice(device);
        // The subsystem stays: quitting it waits for SDL's device-watching thread to wake, which
        // costs up to a tenth of a second of the start on a machine without a sound card.
        return nullptr;
    }
    audio->m_device = device;
    audio->m_frequency = have.freq;
    audio->m_outChannels = have.channels;
    audio->m_mixer = Mixer(have.freq);
    SDL_PauseAudioDevice(device, 0);
    return audio;
}

SdlAudio::SdlAudio(int frequency, int channels) : m_frequency(frequency), m_outChannels(channels), m_mixer(frequency) {}

void SdlAudio::fill(void* self, uint8_t* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    std::lock_guard lock(a->m_lock);
    a->m_mixer.mix(reinterpret_cast<int16_t*>(stream), len / int(sizeof(int16_t)) / a->m_outChannels, a->m_outChannels);
}

SdlAudio::~SdlAudio() {
    if (m_device == 0) return;  // never opened: the subsystem is left as create() explains
    SDL_CloseAudioDevice(m_device);  // waits for the callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlAudio::registerClip(int id, const Pcm& pcm) {
    releaseClip(id);
    if (pcm.samples.empty() || pcm.sampleRate <= 0) return;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, pcm.sampleRate, AUDIO_S16SYS, 1, m_frequency) < 0) {
        Log::warnOnce("audio-convert", fmt::format("cannot convert a sound: {}", SDL_GetError()));
        return;
    }
    const size_t n = pcm.samples.size();
    std::vector<int16_t> buf(n * size_t(std::max(1, cvt.len_mult)) + 1);
    std::memcpy(buf.data(), pcm.samples.data(), n * sizeof(int16_t));
    cvt.buf = reinterpret_cast<Uint8*>(buf.data());
    cvt.len = int(n * sizeof(int16_t));
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::warnOnce("audio-convert", fmt::format("cannot convert a sound: {}", SDL_GetError()));
        return;
    }
    buf.resize(cvt.needed ? size_t(cvt.len_cvt) / sizeof(int16_t) : n);
    std::lock_guard lock(m_lock);
    m_mixer.setClip(id, std::move(buf));
}

void SdlAudio::releaseClip(int id) {
    std::lock_guard lock(m_lock);
    m_mixer.releaseClip(id);
}

int SdlAudio::play(int clip, bool loop, float volume) {
    std::lock_guard lock(m_lock);
    return m_mixer.play(clip, loop, volume);
}

void SdlAudio::stop(int voice) {
    std::lock_guard lock(m_lock);
    m_mixer.stop(voice);
}

bool SdlAudio::isPlaying(int voice) const {
    std::lock_guard lock(m_lock);
    return m_mixer.isPlaying(voice);
}

void SdlAudio::setVolume(int voice, float volume) {
    std::lock_guard lock(m_lock);
    m_mixer.setVolume(voice, volume);
}

std::unique_ptr<AudioDevice> openAudio() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    std::string error;
    std::unique_ptr<SdlAudio> audio;
    // SDL's dummy driver plays into nothing: report it as the missing device it stands for.
    if (!driver || std::string_view(driver) != "dummy") audio = SdlAudio::create(error);
    if (audio) return audio;
    // With the dummy driver no creation was tried, so the error is empty and the shorter message
    // is logged.
    Log::warn(error.empty() ? std::string("no audio device: running silent")
                            : fmt::format("no audio device: running silent ({})", error));
    return std::make_unique<NullAudio>();
}

}  // namespace engine
