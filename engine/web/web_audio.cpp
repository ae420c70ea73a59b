#include "web_audio.hpp"

#include <emscripten.h>

#include <algorithm>

#include "engine/log.hpp"

namespace engine {

namespace {

EM_JS(int, pyx_audio_init, (int maxVoices), {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    let ctx;
    try {
        ctx = new AC();
    } catch (e) {
        return 0;
    }
    const A = Module.pyxAudio = {ctx: ctx, clips: [], voices: new Map(), next: 1, max: maxVoices, paused: false};
    const resume = function() {
        if (!A.paused && ctx.state !== "running" && ctx.state !== "closed") ctx.resume();
    };
    // touchend and click count as a user gesture for audio; touchstart does not.
    document.addEventListener("touchend", resume, true);
    document.addEventListener("click", resume, true);
    document.addEventListener("keydown", resume, true);
    return 1;
});

EM_JS(void, pyx_audio_register, (int id, const int16_t* samples, int count, int rate), {
    const A = Module.pyxAudio;
    const buffer = A.ctx.createBuffer(1, Math.max(1, count), rate);
    const data = buffer.getChannelData(0);
    const pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + count);
    for (let i = 0; i < count; i++) data[i] = pcm[i] / 32768;
    A.clips[id] = buffer;
});

EM_JS(void, pyx_audio_release, (int id), { delete Module.pyxAudio.clips[id]; });

EM_JS(int, pyx_audio_play, (int clip, int loop, double volume), {
    const A = Module.pyxAudio;
    const buffer = A.clips[clip];
    if (!buffer) return -1;
    if (A.ctx.state !== "running" && !loop) return -1;
    if (A.voices.size >= A.max) {
        // The oldest one-shot sound makes room; the music keeps playing.
        for (const id of A.voices.keys()) {
            const v = A.voices.get(id);
            if (!v.src.loop) {
                try { v.src.stop(); } catch (e) {}
                A.voices.delete(id);
                break;
            }
        }
        if (A.voices.size >= A.max) return -1;
    }
    const src = A.ctx.createBufferSource();
    src.buffer = buffer;
    src.loop = !!loop;
    const gain = A.ctx.createGain();
    gain.gain.value = volume;
    src.connect(gain);
    gain.connect(A.ctx.destination);
    const id = A.next++;
    src.onended = function() {
        if (A.voices.get(id) && A.voices.get(id).src === src) A.voices.delete(id);
        gain.disconnect();
    };
    A.voices.set(id, {src: src, gain: gain});
    src.start();
    return id;
});

EM_JS(void, pyx_audio_stop, (int voice), {
    const A = Module.pyxAudio;
    const v = A.voices.get(voice);
    if (!v) return;
    A.voices.delete(voice);
    try { v.src.stop(); } catch (e) {}
});

EM_JS(int, pyx_audio_playing, (int voice), { return Module.pyxAudio.voices.has(voice) ? 1 : 0; });

EM_JS(void, pyx_audio_volume, (int voice, double volume), {
    const v = Module.pyxAudio.voices.get(voice);
    if (v) v.gain.gain.value = volume;
});

EM_JS(void, pyx_audio_pause, (int paused), {
    const A = Module.pyxAudio;
    A.paused = !!paused;
    if (A.ctx.state === "closed") return;
    if (paused) A.ctx.suspend();
    else if (navigator.userActivation === undefined || navigator.userActivation.hasBeenActive) A.ctx.resume();
});

}  // namespace

std::unique_ptr<WebAudio> WebAudio::create() {
    if (!pyx_audio_init(kVoices)) return nullptr;
    return std::unique_ptr<WebAudio>(new WebAudio());
}

void WebAudio::registerClip(int id, const Pcm& pcm) {
    // WebAudio takes 3000 Hz to 768000 Hz; the clips are 22050 Hz.
    const int rate = std::clamp(pcm.sampleRate, 3000, 768000);
    pyx_audio_register(id, pcm.samples.data(), int(pcm.samples.size()), rate);
}

void WebAudio::releaseClip(int id) { pyx_audio_release(id); }

int WebAudio::play(int clip, bool loop, float volume) {
    return pyx_audio_play(clip, loop ? 1 : 0, std::clamp(double(volume), 0.0, 1.0));
}

void WebAudio::stop(int voice) {
    if (voice >= 0) pyx_audio_stop(voice);
}

bool WebAudio::isPlaying(int voice) const { return voice >= 0 && pyx_audio_playing(voice) != 0; }

void WebAudio::setVolume(int voice, float volume) {
    if (voice >= 0) pyx_audio_volume(voice, std::clamp(double(volume), 0.0, 1.0));
}

void WebAudio::setPaused(bool paused) { pyx_audio_pause(paused ? 1 : 0); }

std::unique_ptr<AudioDevice> openWebAudio() {
    if (auto audio = WebAudio::create()) return audio;
    Log::warn("no WebAudio in this browser: the game runs without sound");
    return std::make_unique<NullAudio>();
}

}  // namespace engine
