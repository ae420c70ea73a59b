#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "engine/desktop/sdl_audio.hpp"
#include "engine/log.hpp"

namespace {

// SDL's dummy driver mixes into nothing on a real thread, so the mixer's channels behave as on a
// sound card without one being needed.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before create, because SDL reads the driver name when its audio is
        // initialized.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        audio = engine::SdlAudio::create(error);
        ASSERT_NE(audio, nullptr) << error;
        engine::Pcm tone;
        tone.sampleRate = 22050;  // not the device's rate: the clip is converted
        tone.samples.assign(22050, 1000);
        audio->registerClip(1, tone);
    }
    std::unique_ptr<engine::SdlAudio> audio;
};

TEST_F(SdlAudioTest, VoicesStartStopAndRunOut) {
    EXPECT_TRUE(audio->available());
    EXPECT_EQ(audio->play(99, false, 1), -1);  // never registered
    const int voice = audio->play(1, true, 0.5f);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(audio->isPlaying(voice));
    audio->setVolume(voice, 0.2f);
    audio->stop(voice);
    EXPECT_FALSE(audio->isPlaying(voice));

    std::vector<int> voices;
    for (int i = 0; i < engine::Mixer::kVoices; ++i) voices.push_back(audio->play(1, true, 1));
    for (int v : voices) EXPECT_GE(v, 0);
    EXPECT_EQ(audio->play(1, true, 1), -1);  // every voice busy
    audio->stop(voices[3]);
    EXPECT_GE(audio->play(1, true, 1), 0);
}

TEST_F(SdlAudioTest, AnOldVoiceIdDoesNotReachTheNextSoundOnItsChannel) {
    const int first = audio->play(1, true, 1);
    audio->stop(first);
    const int second = audio->play(1, true, 1);  // most likely the same channel
    ASSERT_GE(second, 0);
    // Ids must differ even when the channel is reused; otherwise the stop and setVolume on `first`
    // below would hit the second sound.
    EXPECT_NE(first, second);
    audio->stop(first);
    audio->setVolume(first, 0);
    EXPECT_FALSE(audio->isPlaying(first));
    EXPECT_TRUE(audio->isPlaying(second));
    EXPECT_FALSE(audio->isPlaying(-1));
    EXPECT_FALSE(audio->isPlaying(12345678));
}

TEST_F(SdlAudioTest, ReleasingAClipSilencesItsVoices) {
    const int voice = audio->play(1, true, 1);
    ASSERT_GE(voice, 0);
    audio->releaseClip(1);
    EXPECT_FALSE(audio->isPlaying(voice));
    EXPECT_EQ(audio->play(1, false, 1), -1);
}

// SDL's disk driver writes what the device is handed to a file: a clip at another rate comes out
// of the device's callback, the same on both channels, and louder for a louder voice.
TEST(SdlAudioDevice, TheMixReachesTheDeviceOnBothChannels) {
    // A file of this process's own: two checkouts' tests may run at once.
    const std::string path = ::testing::TempDir() + "pyxalo_mix-" + std::to_string(::getpid()) + ".raw";
    auto level = [&](float volume) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        std::string error;
        auto audio = engine::SdlAudio::create(error);
        EXPECT_NE(audio, nullptr) << error;
        if (!audio) return -1.0;
        engine::Pcm tone;
        tone.sampleRate = 22050;
        tone.samples.resize(22050);
        for (size_t i = 0; i < tone.samples.size(); ++i) tone.samples[i] = int16_t(i % 50 < 25 ? 8000 : -8000);
        audio->registerClip(1, tone);
        EXPECT_GE(audio->play(1, true, volume), 0);
        // The driver writes as the device's clock runs; a busy machine may give it less than the
        // nominal time, so wait for enough to be written after the voice started rather than for
        // a fixed delay (the buffer being mixed as it started may still be silent).
        auto written = [&] {
            std::error_code ec;
            const auto size = std::filesystem::file_size(path, ec);
            return ec ? std::uintmax_t(0) : size;
        };
        const std::uintmax_t atStart = written();
        for (int waited = 0; waited < 10000; waited += 10) {
            if (waited >= 150 && written() >= atStart + 8 * 4096) break;
            SDL_Delay(10);
        }
        audio.reset();  // closes the file
        std::FILE* f = std::fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        if (!f) return -1.0;
        std::vector<int16_t> out;
        int16_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, sizeof(int16_t), std::size(buffer), f)) > 0;)
            out.insert(out.end(), buffer, buffer + n);
        std::fclose(f);
        std::remove(path.c_str());
        // The device runs from the moment it opens, so the file may begin with silence written
        // before the voice started, as long as the machine took to get there: measure from the
        // first sound on.
        size_t start = 0;
        while (start < out.size() && out[start] == 0) ++start;
        start &= ~size_t(1);
        const size_t end = std::min(out.size(), start + 2 * 8192);
        EXPECT_GE(end - start, 2 * 4096u) << "too little after the voice started";
        double sum = 0;
        for (size_t i = start; i + 1 < end; i += 2) {
            EXPECT_EQ(out[i], out[i + 1]) << "frame " << i / 2;
            sum += std::abs(double(out[i]));
        }
        return end == start ? 0.0 : sum / double((end - start) / 2);
    };
    const double quiet = level(0.25f), loud = level(1.0f);
    EXPECT_GT(quiet, 100);
    EXPECT_GT(loud, quiet * 2);
}

TEST(OpenAudio, WithoutADeviceRunsSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> lines;
    auto old = engine::Log::setSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    auto audio = engine::openAudio();
    // Put back before the assertions: the sink holds a reference to the local `lines`, and a
    // failing ASSERT returns from the test at once.
    engine::Log::setSink(std::move(old));
    ASSERT_NE(audio, nullptr);
    // With the same driver name, create in the fixture yields an available device, while openAudio
    // is expected to hand out a silent one, never null.
    EXPECT_FALSE(audio->available());
    EXPECT_EQ(audio->play(1, false, 1), -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "no audio device: running silent");
}

}  // namespace
