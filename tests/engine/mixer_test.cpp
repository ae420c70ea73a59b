// The mix of the loudest moment of a match, the game over: the music, the game-over sound with the
// laugh, the count-up, the finish and the record sound, a last virus dying and a coin, all at once at
// the levels the scenes give them. Through the mixer it stays below full scale and carries no offset.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "art/sound_synth.hpp"
#include "engine/mixer.hpp"

namespace {

using nlohmann::json;

struct Voice {
    const char* clip;
    float volume;
    bool loop;
    float at;  // seconds into the moment
};

// The level scene's sources: music 0.55, count-up 0.5, laugh 0.8, the others at 1.
constexpr Voice kGameOver[] = {
    {"music_level_start1", 0.55f, true, 0.0f}, {"virus_death1", 0.8f, false, 0.0f}, {"coin", 0.8f, false, 0.02f},
    {"game_over", 1.0f, false, 0.05f},          {"laugh", 0.8f, false, 0.05f},       {"count_tick", 0.5f, true, 0.05f},
    {"finish", 1.0f, false, 0.4f},              {"record", 1.0f, false, 0.4f},       {"shot", 0.45f, false, 0.0f},
};

std::vector<int16_t> render(const json& sounds, const char* name) {
    std::string err;
    auto pcm = engine::art::synthesizeSound(sounds.at(name), err);
    EXPECT_TRUE(pcm) << name << ": " << err;
    return pcm ? pcm->samples : std::vector<int16_t>{};
}

TEST(Mixer, TheGameOverMomentNeitherClipsNorCarriesAnOffset) {
    std::ifstream in(std::string(PYXALO_TEST_CONTENT) + "/audio/sounds.json");
    ASSERT_TRUE(in.good());
    json sounds = json::parse(in)["sounds"];

    const int rate = engine::art::kSynthRate;
    engine::Mixer mixer(rate);
    std::vector<std::vector<int16_t>> clips;
    for (const Voice& v : kGameOver) clips.push_back(render(sounds, v.clip));
    for (size_t i = 0; i < clips.size(); ++i) mixer.setClip(int(i), clips[i]);

    // What a plain sum of the same voices would reach: the moment is loud enough to clip unguarded.
    const int frames = 4 * rate;
    double loudestSum = 0;
    for (int f = 0; f < frames; ++f) {
        double s = 0;
        for (size_t i = 0; i < clips.size(); ++i) {
            int at = int(kGameOver[i].at * rate);
            if (f < at) continue;
            size_t k = size_t(f - at);
            if (kGameOver[i].loop) k %= clips[i].size();
            if (k < clips[i].size()) s += clips[i][k] * kGameOver[i].volume;
        }
        loudestSum = std::max(loudestSum, std::abs(s));
    }
    EXPECT_GT(loudestSum, 32767.0);

    std::vector<int16_t> out(size_t(frames) * 2);
    int done = 0;
    for (size_t i = 0; i <= clips.size(); ++i) {
        int next = i < clips.size() ? int(kGameOver[i].at * rate) : frames;
        mixer.mix(out.data() + size_t(done) * 2, next - done, 2);
        done = next;
        if (i < clips.size()) {
            ASSERT_GE(mixer.play(int(i), kGameOver[i].loop, kGameOver[i].volume), 0);
        }
    }
    int clipped = 0;
    double sum = 0;
    for (size_t k = 0; k < out.size(); k += 2) {
        EXPECT_EQ(out[k], out[k + 1]);
        if (std::abs(int(out[k])) >= 32767) ++clipped;
        sum += out[k];
    }
    EXPECT_EQ(clipped, 0);
    EXPECT_LT(std::abs(sum / frames) / 32767.0, 0.005);
}

// Every music loop is centred: the menu's and the levels' tracks play for minutes.
TEST(Mixer, MusicCarriesNoOffset) {
    std::ifstream in(std::string(PYXALO_TEST_CONTENT) + "/audio/sounds.json");
    json sounds = json::parse(in)["sounds"];
    for (auto it = sounds.begin(); it != sounds.end(); ++it) {
        if (!it->value("music", false)) continue;
        std::vector<int16_t> s = render(sounds, it.key().c_str());
        ASSERT_FALSE(s.empty());
        double sum = 0;
        for (int16_t v : s) sum += v;
        EXPECT_LT(std::abs(sum / double(s.size())) / 32767.0, 0.001) << it.key();
    }
}

// A voice id names one playing: once its voice has been reused, the old id neither stops nor
// changes the new sound.
TEST(Mixer, AnOldVoiceIdDoesNotTouchTheSoundThatReusedItsVoice) {
    engine::Mixer m(1000);
    m.setClip(1, std::vector<int16_t>(10, 1000));
    int a = m.play(1, false, 1);
    std::vector<int16_t> out(20);
    m.mix(out.data(), 20, 1);
    EXPECT_FALSE(m.isPlaying(a));
    int b = m.play(1, true, 1);
    EXPECT_NE(a, b);
    m.stop(a);
    EXPECT_TRUE(m.isPlaying(b));
    m.releaseClip(1);
    EXPECT_FALSE(m.isPlaying(b));
}

}  // namespace
