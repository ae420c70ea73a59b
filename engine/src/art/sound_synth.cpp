/*
 * Turns a JSON description into 16-bit samples, or just counts them. synthesize reads everything
 * into Tone records first, so an error ends the call before a sample is rendered, and a length
 * request stops at the same point with the count. Rendering adds each tone into one float mix
 * through renderTone, after which finishPcm removes the offset, applies the volume and quantises.
 * Music goes by way of NoteEvents and wraps its tails round the loop, while effect layers are laid
 * into a mix sized to hold the longest.
 */
#include "art/sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "engine/art/desc_reader.hpp"

namespace engine::art {

namespace {

constexpr double kTau = 6.283185307179586;
// A double copy of the int rate, without which 1 / kRate would be an integer division giving 0.
constexpr double kRate = kSynthRate;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One voice ready to render, with times in seconds and pitches in Hz. freq must not be 0, as
// renderTone divides freqEnd by it.
struct Tone {
    Wave wave = Wave::Square;
    double freq = 440, freqEnd = 440;
    double duration = 0.2;  // seconds rendered
    double hold = -1;       // when the release starts; negative: duration - release
    double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.05;
    double volume = 0.5, duty = 0.5;
    double vibrato = 0, vibratoRate = 6;
    double noiseMix = 0, lowpass = 0, highpass = 0;
    std::vector<double> arpeggio;
    double arpStep = 0.06;
    int repeat = 1;
    double repeatPitch = 1, gate = 1;
    std::vector<double> formants;
    uint32_t seed = 1;
};

// RBJ cookbook biquad.
class Biquad final {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, double freq, double q) {
        // The cut-off is capped at 0.45 of the rate, 9922.5 Hz, to stay below half the rate where
        // the formulas stop making sense. A "lowpass" of 20000 therefore acts as 9922.5.
        double w = kTau * std::min(freq, kRate * 0.45) / kRate;
        double alpha = std::sin(w) / (2 * q), cw = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
        case Kind::LowPass: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = b0; break;
        case Kind::HighPass: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = b0; break;
        case Kind::BandPass: b0 = alpha; b1 = 0; b2 = -alpha; break;
        }
        double a0 = 1 + alpha;
        // Dividing by a0 here spares process that division on each sample.
        m_b0 = b0 / a0; m_b1 = b1 / a0; m_b2 = b2 / a0;
        m_a1 = -2 * cw / a0; m_a2 = (1 - alpha) / a0;
    }
    double process(double x) {
        // The output depends on the last two inputs and outputs, so a filter belongs to one signal
        // and must be fed its samples in order.
        double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1; m_x1 = x; m_y2 = m_y1; m_y1 = y;
        return y;
    }

private:
    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

class Noise final {
public:
    // The multiply and add set consecutive seeds far apart, which matters as music numbers its
    // notes 2, 3, 4 and so on. They also give seed 0 a non-zero state; xorshift would stay at 0
    // for good.
    explicit Noise(uint32_t seed) : m_state(seed * 747796405u + 2891336453u) {}
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // The low 24 bits divided by 2^23 span 0 up to just under 2, so the result runs from -1 to
        // just under 1.
        return static_cast<double>(m_state & 0xffffff) / static_cast<double>(0x800000) - 1.0;
    }

private:
    uint32_t m_state;
};

// Band-limited step correction, so that square and saw waves do not alias into hiss at high pitch.
double polyBlep(double t, double dt) {
    // First sample after the step: the correction climbs from -1 at the edge to 0 one sample
    // later. With dt 0.1, t 0.05 becomes 0.5 and gives -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    // Last sample before the step, the mirror image: with dt 0.1, t 0.95 becomes -0.5 and gives
    // 0.25.
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double envelope(const Tone& t, double time, double length) {
    // With no explicit hold, the release is placed so that it ends exactly at length.
    double hold = t.hold >= 0 ? t.hold : length - t.release;
    auto level = [&](double x) {
        // A zero attack or decay is not divided by, because x is not negative and x < 0 then
        // fails.
        if (x < t.attack) return x / t.attack;
        x -= t.attack;
        if (x < t.decay) return 1 - (1 - t.sustain) * x / t.decay;
        return t.sustain;
    };
    if (time < hold) return level(time);
    if (t.release <= 0) return 0.0;
    // The release falls from the level reached when it starts, not from sustain. With attack 0.1
    // and hold 0.05 it starts at 0.5, so a note let go early does not jump.
    return level(std::max(0.0, hold)) * std::max(0.0, 1 - (time - hold) / t.release);
}

// Adds the tone into out starting at sample `start`; with `wrap` the samples past the end continue at
// the beginning (music loops), otherwise they are dropped.
void renderTone(const Tone& t, std::vector<float>& out, size_t start, bool wrap) {
    size_t total = static_cast<size_t>(std::lround(t.duration * kRate));
    size_t n = out.size();
    if (n == 0) return;
    int reps = std::max(1, t.repeat);
    // Each repeat gets an equal slot: 0.6 s with 3 repeats gives slots of 0.2 s.
    double slot = t.duration / reps;
    Noise noise(t.seed);
    std::vector<Biquad> filters, formants;
    if (t.lowpass > 0) filters.emplace_back(Biquad::Kind::LowPass, t.lowpass, 0.707);
    if (t.highpass > 0) filters.emplace_back(Biquad::Kind::HighPass, t.highpass, 0.707);
    for (double f : t.formants) formants.emplace_back(Biquad::Kind::BandPass, f, 5.0);
    double phase = 0, held = 0, pitchK = 1;
    int lastRep = -1;
    const bool sweeps = t.freqEnd != t.freq;
    // What stays the same over the tone, worked out once: a tone is tens of thousands of samples.
    const double sounding = reps > 1 ? slot * t.gate : t.duration;
    const double perSounding = sounding > 0 ? 1 / sounding : 0;
    const double sweep = t.freqEnd / t.freq;
    std::vector<double> steps(t.arpeggio.size());
    // Semitones to frequency ratios: 12 gives 2, and 7 gives about 1.498.
    for (size_t k = 0; k < steps.size(); ++k) steps[k] = std::pow(2.0, t.arpeggio[k] / 12.0);
    constexpr double kPerSample = 1 / kRate;
    // Later boundaries are worked out as a multiple of slot, not by adding slot each time, so
    // rounding errors do not pile up over the repeats.
    double nextRep = slot;  // the time the next repeat starts
    int rep = 0;
    for (size_t i = 0; i < total; ++i) {
        double time = static_cast<double>(i) / kRate;
        while (rep < reps - 1 && time >= nextRep) nextRep = (++rep + 1) * slot;
        // Each repeat starts its wave afresh and takes its own pitch: with repeatPitch 1.5 the
        // third one plays at 2.25 times freq. Filter and noise state carry on across repeats.
        if (rep != lastRep) {
            phase = 0;
            lastRep = rep;
            pitchK = std::pow(t.repeatPitch, rep);
        }
        double local = time - rep * slot;
        // The gap after the gated part adds nothing to the mix, and the oscillator and filters
        // stand still through it.
        if (local >= sounding && reps > 1) continue;
        double frac = std::min(1.0, local * perSounding);
        double f = t.freq * pitchK;
        // Equal times give equal ratios: from 440 to 880 Hz the halfway point is about 622 Hz, not
        // 660.
        if (sweeps) f *= std::pow(sweep, frac);
        // Counted from the start of the repeat, so the pattern restarts with each one. For [0, 4,
        // 7] at 0.06 s a step, 0.2 s is step 3, which wraps to offset 0.
        if (!steps.empty()) f *= steps[static_cast<size_t>(local / t.arpStep) % steps.size()];
        // Uses time, not local, so the wobble runs on through repeats instead of restarting.
        if (t.vibrato > 0) f *= std::pow(2.0, t.vibrato / 12.0 * std::sin(kTau * t.vibratoRate * time));
        // dt is the share of a period passed per sample. The cap of 0.5 is half the sample rate,
        // 11025 Hz, and also keeps the two polyBlep windows from overlapping.
        double dt = std::min(0.5, f * kPerSample);
        double s = 0;
        switch (t.wave) {
        case Wave::Sine: s = std::sin(kTau * phase); break;
        case Wave::Square:
            // The wave steps up at phase 0 and down at phase duty, so it takes two corrections of
            // opposite sign. The fmod shifts the falling edge to 0: with duty 0.25, phase 0.25
            // maps to 0.
            s = (phase < t.duty ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 1 - t.duty, 1.0), dt);
            break;
        case Wave::Triangle: s = 4 * std::abs(phase - 0.5) - 1; break;
        case Wave::Saw: s = 2 * phase - 1 - polyBlep(phase, dt); break;
        // Plays the value drawn at the last phase wrap, which is how freq sets the colour of the
        // noise; before the first wrap it is 0.
        case Wave::Noise: s = held; break;
        }
        phase += dt;
        // One subtraction is enough, since dt is at most 0.5.
        if (phase >= 1) {
            phase -= 1;
            held = noise.next();
        }
        // At the cap the phase wraps every second sample, which would hold each value for two;
        // drawing one per sample gives full white noise instead.
        if (t.wave == Wave::Noise && dt >= 0.5) s = noise.next();
        if (t.noiseMix > 0) s = s * (1 - t.noiseMix) + noise.next() * t.noiseMix;
        // Low-pass and high-pass run one after the other, whereas the formants below each take the
        // same input and are summed.
        for (Biquad& b : filters) s = b.process(s);
        if (!formants.empty()) {
            double sum = 0;
            for (Biquad& b : formants) sum += b.process(s);
            s = sum * 1.5;
        }
        double env = envelope(t, local, sounding);
        size_t at = start + i;
        if (at >= n) {
            // Positions only grow, so without wrap nothing after this sample can land in the
            // buffer. With wrap, the remainder also handles a tail longer than the whole loop.
            if (!wrap) break;
            at %= n;
        }
        out[at] += static_cast<float>(s * env * t.volume);
    }
}

bool parseWave(DescReader& r, Tone& t) {
    std::string w = r.choice("wave", "square", {"sine", "square", "triangle", "saw", "noise"});
    t.wave = w == "sine" ? Wave::Sine : w == "triangle" ? Wave::Triangle : w == "saw" ? Wave::Saw
           : w == "noise" ? Wave::Noise : Wave::Square;
    return r.ok();
}

// The keys shared by effects and music tracks.
void readVoice(DescReader& r, Tone& t) {
    parseWave(r, t);
    // The fallbacks for the envelope, volume and duty are whatever t holds on entry, so a caller
    // can preset them; the other fields take the defaults written here.
    t.attack = r.number("attack", t.attack, 0, 10);
    t.decay = r.number("decay", t.decay, 0, 10);
    t.sustain = r.number("sustain", t.sustain, 0, 1);
    t.release = r.number("release", t.release, 0, 10);
    t.volume = r.number("volume", t.volume, 0, 1);
    t.duty = r.number("duty", t.duty, 0.05, 0.95);
    t.vibrato = r.number("vibrato", 0, 0, 12);
    t.vibratoRate = r.number("vibratoRate", 6, 0.1, 50);
    t.noiseMix = r.number("noiseMix", 0, 0, 1);
    t.lowpass = r.number("lowpass", 0, 0, 20000);
    t.highpass = r.number("highpass", 0, 0, 20000);
    t.formants = r.numbers("formants", 50, 10000);
    t.seed = static_cast<uint32_t>(r.integer("seed", 1, 0, 1000000));
}

// Leaves finish to the caller, because a layer still has its "delay" to read and would otherwise
// fail on an unknown key.
bool readEffect(DescReader& r, Tone& t) {
    readVoice(r, t);
    t.duration = r.requiredNumber("duration", 0.005, 30);
    t.freq = r.number("freq", 440, 10, 20000);
    // Must follow the line above: the default is the freq just read, so a lone "freq" gives a
    // steady tone.
    t.freqEnd = r.number("freqEnd", t.freq, 10, 20000);
    t.arpeggio = r.numbers("arpeggio", -48, 48);
    t.arpStep = r.number("arpStep", 0.06, 0.005, 10);
    t.repeat = r.integer("repeat", 1, 1, 64);
    t.repeatPitch = r.number("repeatPitch", 1, 0.1, 10);
    t.gate = r.number("gate", 1, 0.05, 1);
    return r.ok();
}

// `loops`: the clip repeats, so its mean is its offset exactly and is taken off; a one-shot effect goes
// through a DC blocker instead (a step at its start or end would click).
std::optional<Pcm> finishPcm(std::vector<float>& mix, double volume, bool loops) {
    if (loops && !mix.empty()) {
        double mean = 0;
        for (float s : mix) mean += s;
        mean /= double(mix.size());
        for (float& s : mix) s -= float(mean);
    } else {
        // One pole at about 10 Hz.
        const float r = 1.0f - 2.0f * 3.14159265f * 10.0f / float(kSynthRate);
        float x1 = 0, y1 = 0;
        for (float& s : mix) {
            // A steady input makes s - x1 zero, and what is left in y1 fades by a factor of about
            // 0.997 per sample, while faster changes pass nearly untouched.
            float y = s - x1 + r * y1;
            x1 = s;
            s = y1 = y;
        }
    }
    float peak = 0;
    for (float& s : mix) {
        // The peak is taken after the volume, so a low volume can avoid the scaling. A mix peaking
        // at 1.8 stays as it is at volume 0.5, but is scaled by about 0.54 at volume 1.
        s *= static_cast<float>(volume);
        peak = std::max(peak, std::abs(s));
    }
    // Scaled rather than clipped: a loud mix keeps its shape.
    float k = peak > 0.97f ? 0.97f / peak : 1.0f;
    Pcm pcm;
    pcm.sampleRate = kSynthRate;
    pcm.samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        pcm.samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * k, -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

// ---- music ------------------------------------------------------------------------------------

struct NoteEvent {
    // Counted from the start of the track's own note string; the offset of each repeat is added
    // when rendering.
    double beat = 0, length = 0;  // in beats
    std::vector<double> freqs;    // empty for rests and drums
    char drum = 0;                // 'K', 'S', 'H'
};

// Sets freq only on success. Eb3 runs as 4 - 1 = 3 semitones, then 12 * (3 + 1) + 3 = 51, which is
// 18 below A4 at 69 and gives about 155.6 Hz.
bool parsePitch(const std::string& s, double& freq) {
    // Octave numbers change at C, not A, which is why A and B hold the highest values.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G, semitones above C
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return false;
    int semi = base[s[0] - 'A'];
    size_t i = 1;
    if (s[i] == '#') { ++semi; ++i; }
    else if (s[i] == 'b') { --semi; ++i; }
    // Exactly one octave digit, 0 to 8, must be left, so "C#" and "C4x" both fail.
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') return false;
    int octave = s[i] - '0';
    int midi = 12 * (octave + 1) + semi;
    freq = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Adds up token lengths into beats: "C4:2 - K:0.5" with step 0.5 gives 1 + 0.5 + 0.25 = 1.75. On
// failure bad holds the whole token and out may already hold earlier notes, so the caller must
// discard it.
bool parseNotes(const std::string& text, double step, std::vector<NoteEvent>& out, double& beats, std::string& bad) {
    std::istringstream in(text);
    std::string tok;
    beats = 0;
    while (in >> tok) {
        if (tok == "|") continue;
        std::string body = tok;
        double steps = 1;
        size_t colon = tok.find(':');
        if (colon != std::string::npos) {
            body = tok.substr(0, colon);
            std::string n = tok.substr(colon + 1);
            char* end = nullptr;
            steps = std::strtod(n.c_str(), &end);
            // The *end test refuses leftovers such as "2x", and the negated range also catches
            // "nan", which strtod accepts.
            if (n.empty() || *end != '\0' || !(steps > 0 && steps <= 256)) {
                bad = tok;
                return false;
            }
        }
        NoteEvent ev;
        ev.beat = beats;
        ev.length = steps * step;
        // A rest leaves the event without pitch or drum, but its length still moves the beat on.
        if (body == "-") {
        } else if (body == "K" || body == "S" || body == "H") {
            ev.drum = body[0];
        } else {
            size_t pos = 0;
            // With <= a trailing slash or an empty body still yields one empty pitch, which
            // parsePitch refuses; with < "C4/" would pass as C4.
            while (pos <= body.size()) {
                size_t slash = body.find('/', pos);
                std::string p = body.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
                double f;
                if (!parsePitch(p, f)) {
                    bad = tok;
                    return false;
                }
                ev.freqs.push_back(f);
                if (slash == std::string::npos) break;
                pos = slash + 1;
            }
        }
        out.push_back(ev);
        beats += ev.length;
    }
    return true;
}

// With sustain and release at 0 the decay alone shapes the hit. Volumes are shares of the track's,
// and a kick above 1 is left to the peak scaling in finishPcm.
void renderDrum(char kind, double volume, std::vector<float>& out, size_t start, uint32_t seed) {
    Tone t;
    t.attack = 0.001;
    t.sustain = 0;
    t.release = 0;
    t.seed = seed;
    if (kind == 'K') {
        t.wave = Wave::Sine;
        t.freq = 160;
        t.freqEnd = 42;
        t.duration = 0.16;
        t.decay = 0.16;
        t.volume = volume * 1.1;
    } else if (kind == 'S') {
        t.wave = Wave::Noise;
        t.freq = 9000;
        t.freqEnd = 6000;
        t.duration = 0.14;
        t.decay = 0.13;
        t.highpass = 900;
        t.volume = volume * 0.6;
        // The snare is two sounds at one start: this short falling triangle gives it body, under
        // the high-passed noise rendered at the end.
        Tone body = t;
        body.wave = Wave::Triangle;
        body.freq = 220;
        body.freqEnd = 160;
        body.highpass = 0;
        body.duration = 0.08;
        body.decay = 0.08;
        body.volume = volume * 0.5;
        renderTone(body, out, start, true);
    } else {
        // parseNotes lets through just K, S and H, so this is the hi-hat. At 20000 Hz dt reaches
        // its cap and the noise changes on each sample.
        t.wave = Wave::Noise;
        t.freq = 20000;
        t.freqEnd = 20000;
        t.duration = 0.045;
        t.decay = 0.04;
        t.highpass = 6000;
        t.volume = volume * 0.35;
    }
    renderTone(t, out, start, true);
}

// With `lengthOnly` set, only the number of samples is worked out (into it) and nothing is rendered.
std::optional<Pcm> synthesizeMusic(DescReader& r, std::string& error, size_t* lengthOnly) {
    double bpm = r.requiredNumber("bpm", 30, 400);
    int beatsPerBar = r.integer("beatsPerBar", 4, 1, 16);
    double volume = r.number("volume", 0.8, 0, 1);
    const nlohmann::json* tracks = r.raw("tracks");
    // raw also gives null after an earlier error, so ok() is tested first. Past the finish below,
    // tracks is known to be a non-empty list.
    if (r.ok() && (!tracks || !tracks->is_array() || tracks->empty())) r.fail("'tracks' must be a non-empty list");
    if (!r.finish()) {
        error = r.error();
        return std::nullopt;
    }
    struct Track {
        Tone voice;
        double step, gate;
        int transpose;
        std::vector<NoteEvent> notes;
        double beats;
    };
    std::vector<Track> parsed;
    double loopBeats = 0;
    for (size_t i = 0; i < tracks->size(); ++i) {
        std::string ctx = "tracks[" + std::to_string(i) + "]";
        DescReader tr((*tracks)[i], ctx);
        tr.allow("comment");
        Track t;
        // Set before readVoice, which takes them as defaults: tracks are quieter than effects
        // because several sound together.
        t.voice.volume = 0.3;
        t.voice.release = 0.04;
        readVoice(tr, t.voice);
        t.step = tr.number("step", 0.5, 1.0 / 64, 64);
        t.gate = tr.number("gate", 0.85, 0.1, 1);
        t.transpose = tr.integer("transpose", 0, -48, 48);
        // Tested apart from the read, since the default "" would look like an empty string that
        // was given.
        if (tr.ok() && !tr.has("notes")) tr.fail("missing '" + ctx + ".notes'");
        std::string notes = tr.text("notes", "");
        std::string bad;
        if (tr.ok() && !parseNotes(notes, t.step, t.notes, t.beats, bad))
            tr.fail("'" + ctx + ".notes': bad token \"" + bad + "\"");
        if (tr.ok()) {
            // beats is set by parseNotes, so it is read only while tr.ok() holds. With 4 beats to
            // the bar, 7.5 beats make 1.875 bars and are refused; the tolerance absorbs rounding
            // in summed fractions.
            double bars = t.beats / beatsPerBar;
            if (t.beats <= 0 || std::abs(bars - std::round(bars)) > 1e-6)
                tr.fail("'" + ctx + ".notes': " + std::to_string(t.beats) + " beats is not a whole number of " +
                        std::to_string(beatsPerBar) + "-beat bars");
        }
        if (!tr.finish()) {
            error = tr.error();
            return std::nullopt;
        }
        loopBeats = std::max(loopBeats, t.beats);
        parsed.push_back(std::move(t));
    }
    // Needs a second pass, as the longest track is known only once all are parsed. Against 12
    // beats, a track of 4 fits 3 times, but one of 8 fits 1.5 times and is refused.
    for (size_t i = 0; i < parsed.size(); ++i) {
        double times = loopBeats / parsed[i].beats;
        if (std::abs(times - std::round(times)) > 1e-6) {
            error = "'tracks[" + std::to_string(i) + "].notes': its length does not divide the longest track's";
            return std::nullopt;
        }
    }
    double secondsPerBeat = 60.0 / bpm;
    // For example, 16 beats at 120 bpm last 8 s, or 176400 samples.
    size_t total = static_cast<size_t>(std::lround(loopBeats * secondsPerBeat * kRate));
    if (lengthOnly) {
        *lengthOnly = total;
        return Pcm{kSynthRate, {}};
    }
    std::vector<float> mix(total, 0.0f);
    // Runs on across tracks and repeats, so each note gets its own noise, yet the same description
    // gives the same samples. It replaces the "seed" that readVoice took.
    uint32_t seed = 1;
    for (const Track& t : parsed) {
        int times = static_cast<int>(std::lround(loopBeats / t.beats));
        for (int rep = 0; rep < times; ++rep) {
            for (const NoteEvent& ev : t.notes) {
                double beat = ev.beat + rep * t.beats;
                // Worked out from the beat, not added up note by note, so rounding stays within
                // half a sample and tracks do not drift apart.
                size_t start = static_cast<size_t>(std::lround(beat * secondsPerBeat * kRate));
                if (ev.drum) {
                    renderDrum(ev.drum, t.voice.volume, mix, start, ++seed);
                    continue;
                }
                for (double f : ev.freqs) {
                    Tone note = t.voice;
                    note.freq = note.freqEnd = f * std::pow(2.0, t.transpose / 12.0);
                    // The release comes on top of the gated length. Half a beat at 120 bpm with
                    // gate 0.85 holds 0.2125 s, then fades, possibly into the next note or round
                    // the loop.
                    note.hold = ev.length * secondsPerBeat * t.gate;
                    note.duration = note.hold + note.release;
                    // Keeps the power of a chord near that of a single note: four notes each play
                    // at half volume.
                    note.volume /= std::sqrt(static_cast<double>(ev.freqs.size()));
                    note.seed = ++seed;
                    renderTone(note, mix, start, true);
                }
            }
        }
    }
    return finishPcm(mix, volume, true);
}

std::optional<Pcm> synthesize(const nlohmann::json& desc, std::string& error, size_t* lengthOnly) {
    DescReader r(desc);
    r.allow("comment");
    if (!r.ok()) {
        error = r.error();
        return std::nullopt;
    }
    if (r.flag("music", false)) return synthesizeMusic(r, error, lengthOnly);
    std::vector<Tone> tones;
    std::vector<double> delays;
    double volume = 1.0;
    if (r.has("layers")) {
        const nlohmann::json* layers = r.raw("layers");
        volume = r.number("volume", 1.0, 0, 1);
        if (!layers->is_array() || layers->empty()) r.fail("'layers' must be a non-empty list");
        // Coming before the layers are read, this limits the top level to "layers", "volume",
        // "music" and "comment"; a "freq" there is an unknown key.
        if (!r.finish()) {
            error = r.error();
            return std::nullopt;
        }
        for (size_t i = 0; i < layers->size(); ++i) {
            DescReader lr((*layers)[i], "layers[" + std::to_string(i) + "]");
            lr.allow("comment");
            Tone t;
            readEffect(lr, t);
            delays.push_back(lr.number("delay", 0, 0, 30));
            if (!lr.finish()) {
                error = lr.error();
                return std::nullopt;
            }
            tones.push_back(t);
        }
    } else {
        Tone t;
        readEffect(r, t);
        if (!r.finish()) {
            error = r.error();
            return std::nullopt;
        }
        tones.push_back(t);
        delays.push_back(0);
    }
    // The clip lasts until the latest end, not the longest duration: a 0.3 s layer beside a 0.1 s
    // one delayed by 0.5 s gives 0.6 s, or 13230 samples.
    size_t total = 0;
    for (size_t i = 0; i < tones.size(); ++i)
        total = std::max(total, static_cast<size_t>(std::lround((delays[i] + tones[i].duration) * kRate)));
    if (lengthOnly) {
        *lengthOnly = total;
        return Pcm{kSynthRate, {}};
    }
    // Here delay and duration are rounded as one sum, but apart when rendering, so a layer can
    // overrun by a sample, which renderTone then drops.
    std::vector<float> mix(total, 0.0f);
    for (size_t i = 0; i < tones.size(); ++i)
        renderTone(tones[i], mix, static_cast<size_t>(std::lround(delays[i] * kRate)), false);
    return finishPcm(mix, volume, false);
}

}  // namespace

std::optional<Pcm> synthesizeSound(const nlohmann::json& desc, std::string& error) {
    return synthesize(desc, error, nullptr);
}

std::optional<size_t> soundLength(const nlohmann::json& desc, std::string& error) {
    size_t n = 0;
    // On success the Pcm returned is empty, but the optional still holds it, so the test tells
    // failure from success whatever the length.
    if (!synthesize(desc, error, &n)) return std::nullopt;
    return n;
}

}  // namespace engine::art
