/*
 * Plays clips through SDL_mixer, on a fixed number of channels. Registering a clip converts its
 * mono 16-bit samples to the format the device opened with, so playing needs no further conversion
 * of them. Play picks the first free channel and returns a voice id that joins the channel to a
 * generation count. Stop, volume and status calls decode that id and ignore it once the channel
 * has been reused. If no device opens, a silent one takes its place.
 */
#include "sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/log.hpp"

namespace engine {

namespace {
// Generation 3 on channel 5 gives 3 * 256 + 5 = 773. The assertion below keeps channel numbers
// from spilling into the generation bits.
constexpr int kGenerationShift = 8;  // channel in the low bits of a voice id
static_assert(SdlAudio::kChannels <= (1 << kGenerationShift));
// 22 generation bits above 8 channel bits use 30 in all, so an id is never negative and -1 stays
// free to mean no voice.
constexpr int kGenerationMask = (1 << 22) - 1;

// Full volume is 128: 0.5 gives 64, and 1.5 is held at 128.
int mixVolume(float v) { return std::clamp(int(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::create(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // 44.1 kHz stereo when the device takes it, else whatever it prefers: clips are converted.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may have changed the rate or the channel count, so the actual values are read
    // back for converting clips.
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudio>(new SdlAudio(frequency, format, channels));
}

SdlAudio::SdlAudio(int frequency, uint16_t format, int channels)
    : m_frequency(frequency), m_format(format), m_outChannels(channels), m_generation(kChannels, 0) {}

SdlAudio::~SdlAudio() {
    // Playback stops before the chunks are freed, since the mixer may still be reading them, and
    // the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : m_clips) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlAudio::registerClip(int id, const Pcm& pcm) {
    // The old clip goes first, so registering an id again replaces it. If the new sound is empty
    // or cannot be converted, the id is left without a clip.
    releaseClip(id);
    if (pcm.samples.empty() || pcm.sampleRate <= 0) return;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, pcm.sampleRate, m_format, Uint8(m_outChannels), m_frequency) < 0) {
        Log::warnOnce("audio-convert", fmt::format("cannot convert a sound: {}", SDL_GetError()));
        return;
    }
    const int inBytes = int(pcm.samples.size() * sizeof(int16_t));
    // Conversion happens in place, so the buffer must hold the largest stage, not just the input.
    // Going from 22050 Hz mono to 44100 Hz stereo makes 1000 bytes into about 4000, and len_mult
    // covers that growth.
    cvt.len = inBytes;
    // The chunk owns this buffer and frees it with SDL_free.
    auto* buf = static_cast<Uint8*>(SDL_malloc(size_t(inBytes) * size_t(std::max(1, cvt.len_mult))));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!buf || !chunk) {
        SDL_free(buf);
        SDL_free(chunk);
        return;
    }
    std::memcpy(buf, pcm.samples.data(), size_t(inBytes));
    cvt.buf = buf;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::warnOnce("audio-convert", fmt::format("cannot convert a sound: {}", SDL_GetError()));
        SDL_free(buf);
        SDL_free(chunk);
        return;
    }
    // This flag is what makes Mix_FreeChunk release the sample buffer as well as the chunk.
    chunk->allocated = 1;
    chunk->abuf = buf;
    chunk->alen = Uint32(cvt.needed ? cvt.len_cvt : inBytes);
    chunk->volume = MIX_MAX_VOLUME;
    m_clips[id] = chunk;
}

void SdlAudio::releaseClip(int id) {
    auto it = m_clips.find(id);
    if (it == m_clips.end()) return;
    // The mixer reads the chunk from its own thread: silence it before freeing.
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second);
    m_clips.erase(it);
}

// Returns -1 for an unknown clip or when every channel is busy; a running sound is never cut off
// to make room.
int SdlAudio::play(int clip, bool loop, float volume) {
    auto it = m_clips.find(clip);
    if (it == m_clips.end()) return -1;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (Mix_Playing(ch)) continue;
        // The volume is set before the sound starts, so it never begins at the previous level.
        Mix_Volume(ch, mixVolume(volume));
        if (Mix_PlayChannel(ch, it->second, loop ? -1 : 0) < 0) return -1;
        // Each start raises the channel's generation, so ids from earlier sounds there stop
        // matching. The mask wraps the count to 0 after 4194303.
        const int gen = m_generation[size_t(ch)] = (m_generation[size_t(ch)] + 1) & kGenerationMask;
        return gen << kGenerationShift | ch;
    }
    return -1;
}

// Id 773 gives channel 5 and generation 3. Once another sound has started on channel 5 its
// generation is 4, so the old id yields -1 and cannot touch the newer sound.
int SdlAudio::channelOf(int voice) const {
    if (voice < 0) return -1;
    const int ch = voice & ((1 << kGenerationShift) - 1);
    if (ch >= kChannels || m_generation[size_t(ch)] != (voice >> kGenerationShift)) return -1;
    return ch;
}

void SdlAudio::stop(int voice) {
    if (int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
}

bool SdlAudio::isPlaying(int voice) const {
    const int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudio::setVolume(int voice, float volume) {
    if (int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, mixVolume(volume));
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
