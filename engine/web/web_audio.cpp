#include "web_audio.hpp"

#include <emscripten.h>

#include <algorithm>

#include "engine/log.hpp"
#include "engine/mixer.hpp"

namespace engine {

namespace {

// The AudioContext is made at the first gesture: nothing can be heard before one anyway, and a
// context made earlier only makes the browser warn that it may not start. Clips are AudioBuffers,
// which need no context; a looping sound asked for before there is one waits and starts with it. Every
// voice goes through one master chain, the desktop mixer's headroom and then a compressor set up as a
// peak limiter at its ceiling, so that stacked sounds bend instead of clipping here too.
EM_JS(int, pyx_audio_init, (int maxVoices, double headroom, double ceiling, double release), {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC || !window.AudioBuffer) return 0;
    const A = Module.pyxAudio = {ctx: null, clips: [], voices: new Map(), next: 1, max: maxVoices, paused: false,
                                 failed: false, master: null};
    A.start = function(id, v) {
        const src = A.ctx.createBufferSource();
        src.buffer = v.buffer;
        src.loop = v.loop;
        const gain = A.ctx.createGain();
        gain.gain.value = v.volume;
        src.connect(gain);
        gain.connect(A.master || A.ctx.destination);
        src.onended = function() {
            const now = A.voices.get(id);
            if (now && now.src === src) A.voices.delete(id);
            gain.disconnect();
        };
        v.src = src;
        v.gain = gain;
        src.start();
    };
    A.ensure = function() {
        if (A.ctx || A.failed) return A.ctx;
        try {
            A.ctx = new AC();
        } catch (e) {
            A.failed = true;
            return null;
        }
        try {
            const trim = A.ctx.createGain();
            trim.gain.value = headroom;
            const limit = A.ctx.createDynamicsCompressor();
            limit.threshold.value = 20 * Math.log10(ceiling);
            limit.knee.value = 0;
            limit.ratio.value = 20;  // the largest ratio the node takes
            limit.attack.value = 0.001;
            limit.release.value = release;
            trim.connect(limit);
            limit.connect(A.ctx.destination);
            A.master = trim;
        } catch (e) {
            A.master = null;  // an old browser without the node: plain output, as before
        }
        if (A.paused) A.ctx.suspend();
        for (const id of A.voices.keys()) {
            const v = A.voices.get(id);
            if (!v.src) A.start(id, v);
        }
        return A.ctx;
    };
    const gesture = function() {
        const ctx = A.ensure();
        if (ctx && !A.paused && ctx.state !== "running" && ctx.state !== "closed") ctx.resume();
    };
    // touchend and click count as a user gesture for audio; touchstart does not.
    document.addEventListener("touchend", gesture, true);
    document.addEventListener("click", gesture, true);
    document.addEventListener("keydown", gesture, true);
    return 1;
});

EM_JS(void, pyx_audio_register, (int id, const int16_t* samples, int count, int rate), {
    const A = Module.pyxAudio;
    const buffer = new AudioBuffer({length: Math.max(1, count), numberOfChannels: 1, sampleRate: rate});
    const data = new Float32Array(Math.max(1, count));
    const pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + count);
    for (let i = 0; i < count; i++) data[i] = pcm[i] / 32768;
    buffer.copyToChannel(data, 0);
    A.clips[id] = buffer;
});

EM_JS(void, pyx_audio_release, (int id), { delete Module.pyxAudio.clips[id]; });

EM_JS(int, pyx_audio_play, (int clip, int loop, double volume), {
    const A = Module.pyxAudio;
    const buffer = A.clips[clip];
    if (!buffer) return -1;
    // One-shot sounds before the first gesture would all come out at once when it happens.
    if ((!A.ctx || A.ctx.state !== "running") && !loop) return -1;
    if (A.voices.size >= A.max) {
        // The oldest one-shot sound makes room; the music keeps playing.
        for (const id of A.voices.keys()) {
            const v = A.voices.get(id);
            if (!v.loop) {
                try { v.src.stop(); } catch (e) {}
                A.voices.delete(id);
                break;
            }
        }
        if (A.voices.size >= A.max) return -1;
    }
    const id = A.next++;
    const v = {buffer: buffer, loop: !!loop, volume: volume, src: null, gain: null};
    A.voices.set(id, v);
    if (A.ctx) A.start(id, v);
    return id;
});

EM_JS(void, pyx_audio_stop, (int voice), {
    const A = Module.pyxAudio;
    const v = A.voices.get(voice);
    if (!v) return;
    A.voices.delete(voice);
    if (v.src) {
        try { v.src.stop(); } catch (e) {}
    }
});

EM_JS(int, pyx_audio_playing, (int voice), { return Module.pyxAudio.voices.has(voice) ? 1 : 0; });

EM_JS(void, pyx_audio_volume, (int voice, double volume), {
    const v = Module.pyxAudio.voices.get(voice);
    if (!v) return;
    v.volume = volume;
    if (v.gain) v.gain.gain.value = volume;
});

EM_JS(void, pyx_audio_pause, (int paused), {
    const A = Module.pyxAudio;
    A.paused = !!paused;
    if (!A.ctx || A.ctx.state === "closed") return;
    if (paused) A.ctx.suspend();
    else if (navigator.userActivation === undefined || navigator.userActivation.hasBeenActive) A.ctx.resume();
});

}  // namespace

std::unique_ptr<WebAudio> WebAudio::create() {
    if (!pyx_audio_init(kVoices, Mixer::kHeadroom, Mixer::kCeiling, Mixer::kRelease)) return nullptr;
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
