#pragma once
// Renders a sound description (JSON) to 16-bit mono PCM at load, so that no binary audio ships.
// Everything is rendered at kSynthRate (22050 Hz: half the memory of 44.1 kHz, and chiptune-style
// effects lose nothing audible). Output never clips: a mix louder than full scale is scaled down.
//
// Effect (an object):
//   "wave"       sine, square, triangle, saw, noise (pitched noise: a new value each period). Default square.
//   "duration"   seconds, required; the clip is exactly round(duration * 22050) samples long.
//   "freq", "freqEnd"   start and end pitch in Hz; the sweep is exponential. freqEnd defaults to freq.
//   "attack", "decay", "sustain" (level 0..1), "release"   envelope in seconds; the release ends
//                at the end of the clip (or of each repeat).
//   "volume"     0..1 (default 0.5).     "duty"  square pulse width 0.05..0.95.
//   "vibrato"    depth in semitones, "vibratoRate" in Hz.
//   "noiseMix"   0..1 white noise mixed into the tone.
//   "lowpass", "highpass"   filter cut-offs in Hz.
//   "arpeggio"   semitone offsets cycled every "arpStep" seconds (jingles).
//   "repeat"     n notes splitting the duration evenly, each with its own envelope, the pitch
//                multiplied by "repeatPitch" per note; "gate" 0..1 is the sounding part of each.
//   "formants"   list of Hz: band-pass resonances (a vowel colour, for the laugh).
//   "seed"       noise seed.
// Layered effect: {"layers": [effect, ...], "volume": v}; each layer may carry "delay" (s).
// The clip lasts until the longest layer ends.
//
// Music: {"music": true, "bpm": 140, "beatsPerBar": 4, "volume": 0.8, "tracks": [track, ...]}.
//   track: "notes" plus any tone key above except duration/freq/repeat/arpeggio, and
//   "step" (beats per token, default 0.5 = eighth notes), "transpose" (semitones), "gate" (0.1..1).
//   Note string: tokens separated by spaces; "|" marks bars and is ignored.
//     C4  D#5  Eb3     a note (A4 = 440 Hz), one step long
//     C4/E4/G4         a chord
//     -                rest
//     K  S  H          kick, snare, hi-hat
//     any token:N      lasts N steps (C4:2, -:4, K:0.5)
//   Every track must be a whole number of bars; shorter tracks repeat to fill the longest, whose
//   length must be a multiple of each. The clip is the longest track, and note tails that run past
//   its end wrap round to the start, so that it loops without a seam.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio.hpp"

namespace engine::art {

inline constexpr int kSynthRate = 22050;

// Returns the samples, or nullopt with `error` naming the offending key (and track or layer).
std::optional<Pcm> synthesizeSound(const nlohmann::json& desc, std::string& error);
// The number of samples synthesizeSound gives for the description, without rendering them.
std::optional<size_t> soundLength(const nlohmann::json& desc, std::string& error);

}  // namespace engine::art
