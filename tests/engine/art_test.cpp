// Generated art and sound: every content description renders, the output has the promised size,
// anti-aliased shapes are where they should be, bad descriptions name the key at fault, and audio
// never clips and loops on whole bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "app/register.hpp"
#include "art/sound_synth.hpp"
#include "art/sprite_raster.hpp"
#include "engine/art/shapes.hpp"
#include "engine/registry.hpp"

namespace {

using nlohmann::json;

// The shapes the game draws with: the engine's and the game's own.
std::optional<engine::Bitmap> rasterize(const json& desc, std::string& error) {
    // Built on the first call and then shared by all tests here; the lambda fills the registry so
    // that it can be const afterwards.
    static const engine::ShapeRegistry shapes = [] {
        engine::ShapeRegistry r;
        app::registerAllShapes(r);
        return r;
    }();
    return engine::art::rasterizeSprite(desc, shapes, error);
}

json loadContent(const std::string& rel) {
    std::ifstream in(std::string(PYXALO_TEST_CONTENT) + "/" + rel);
    EXPECT_TRUE(in.good()) << rel;
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    // contains() is false for it, so the ASSERT in the calling test reports the broken file.
    return json::parse(in, nullptr, false);
}

struct Rgba {
    int r, g, b, a;
};
// Pixels are stored row by row from the top, four bytes each: in an image 33 wide, (16, 16) starts
// at byte (16 * 33 + 16) * 4 = 2176. The coordinates are not checked against the image.
Rgba pixel(const engine::Bitmap& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int peakOf(const engine::Pcm& pcm) {
    int peak = 0;
    // Widened to int before abs, since the magnitude of -32768 does not fit in an int16_t. A clip
    // without samples has a peak of 0.
    for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// ---- content ------------------------------------------------------------------------------------

TEST(ArtContent, EverySpriteRendersAtItsSizeAndShowsSomething) {
    json doc = loadContent("art/sprites.json");
    ASSERT_TRUE(doc.contains("sprites"));
    for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
        std::string err;
        auto img = rasterize(it.value(), err);
        ASSERT_TRUE(img) << it.key() << ": " << err;
        EXPECT_EQ(img->width, it.value()["w"].get<int>()) << it.key();
        EXPECT_EQ(img->height, it.value()["h"].get<int>()) << it.key();
        ASSERT_EQ(img->rgba.size(), static_cast<size_t>(img->width) * img->height * 4) << it.key();
        int visible = 0;
        // Starts at 3 and steps by 4 to visit the alpha bytes alone. An alpha of 32 or less is
        // treated as invisible.
        for (size_t i = 3; i < img->rgba.size(); i += 4) visible += img->rgba[i] > 32;
        // At least about 2 percent of the area must show: a 64 by 64 sprite has 4096 pixels, and
        // 4096 / 50 = 81, so 82 visible ones are enough.
        EXPECT_GT(visible, img->width * img->height / 50) << it.key() << " is nearly empty";
    }
}

TEST(ArtContent, TheGameFindsEverySpriteItAsksFor) {
    json sprites = loadContent("art/sprites.json")["sprites"];
    const char* names[] = {
        "bg_level1", "bg_level2", "bg_level3", "bg_menu", "floor", "ceiling", "cap1", "cap2", "cap3", "cap4",
        "cap5", "spada", "sfera", "bullet1", "bullet2", "bullet3", "bullet4", "bullet5", "bullet_spada",
        "bullet_sfera", "bomb", "shockwave", "shield_bubble", "muzzle_flash", "virus_green", "virus_red",
        "virus_blue", "virus_purple", "virus_king", "virus_dead", "virus_trail", "bacteria", "bacteria_dead",
        "mite", "mite_dead", "enemy_shot", "follower", "pickup_coin", "pickup_shield", "pickup_maxpower",
        "pickup_atomic", "joystick_bg", "joystick_knob", "button", "button_dark", "panel", "icon_pause",
        "icon_play", "icon_home", "icon_retry", "icon_share", "icon_sound_on", "icon_sound_off",
        "icon_music_on", "icon_music_off", "icon_left", "icon_right", "icon_close", "icon_coin", "icon_gift",
        "icon_trophy_small", "hand", "star_on", "star_off", "medal_gold", "medal_silver", "medal_bronze",
        "new_record", "crown_on", "crown_off", "trophy_on", "trophy_off", "mana_frame", "mana_fill",
        "price_tag", "white", "particle_dot", "particle_spark", "char_rich", "char_murk", "char_malgar"};
    // Only the presence of the name is checked, since the test above renders whatever the file
    // contains. EXPECT lets one run list all the missing names.
    for (const char* n : names) EXPECT_TRUE(sprites.contains(n)) << n;
}

TEST(ArtContent, EverySoundRendersWithoutClipping) {
    json doc = loadContent("audio/sounds.json");
    ASSERT_TRUE(doc.contains("sounds"));
    for (auto it = doc["sounds"].begin(); it != doc["sounds"].end(); ++it) {
        const json& d = it.value();
        std::string err;
        auto pcm = engine::art::synthesizeSound(d, err);
        ASSERT_TRUE(pcm) << it.key() << ": " << err;
        EXPECT_EQ(pcm->sampleRate, engine::art::kSynthRate);
        // A run without sound times a clip by this, without rendering it.
        EXPECT_EQ(engine::art::soundLength(d, err), pcm->samples.size()) << it.key();
        int peak = peakOf(*pcm);
        // Strictly below full scale, because a peak at 32767 cannot be told apart from a flattened
        // one.
        EXPECT_LT(peak, 32767) << it.key() << " reaches full scale";
        EXPECT_GT(peak, 2000) << it.key() << " is nearly silent";
        if (d.value("music", false)) {
            // Samples in one bar: beats times seconds per beat times the rate. Four beats at 120
            // bpm make 2 seconds.
            double perBar = d.value("beatsPerBar", 4) * 60.0 / d["bpm"].get<double>() * pcm->sampleRate;
            double bars = static_cast<double>(pcm->samples.size()) / perBar;
            // The tolerance is one sample, expressed in bars, because a bar need not be a whole
            // number of samples.
            EXPECT_NEAR(bars, std::round(bars), 1.0 / perBar) << it.key();
            double seconds = static_cast<double>(pcm->samples.size()) / pcm->sampleRate;
            EXPECT_GE(seconds, 8.0) << it.key();
            EXPECT_LE(seconds, 16.0) << it.key();
        } else {
            double seconds = 0;
            if (d.contains("layers")) {
                // A layered effect lasts until its latest layer ends, and that need not be the
                // longest one: a delay of 0.3 with a duration of 0.2 outlasts an undelayed 0.4.
                for (const json& l : d["layers"])
                    seconds = std::max(seconds, l.value("delay", 0.0) + l["duration"].get<double>());
            } else {
                seconds = d["duration"].get<double>();
            }
            EXPECT_EQ(pcm->samples.size(), static_cast<size_t>(std::lround(seconds * pcm->sampleRate))) << it.key();
            EXPECT_LT(seconds, 2.0) << it.key() << " is long for an effect";
        }
    }
}

TEST(ArtContent, TheGameFindsEverySoundItAsksFor) {
    json sounds = loadContent("audio/sounds.json")["sounds"];
    const char* names[] = {"shot", "coin", "maxpower", "atomic_pickup", "explosion", "virus_death1", "virus_death2",
                           "virus_death3", "spawn", "count_tick", "finish", "laugh", "game_over", "record",
                           "achievement", "click", "buy", "denied", "mite_shot", "shot_hit", "bacteria_death",
                           "start_sound", "mana_full", "music_menu1", "music_menu2", "music_level_start1",
                           "music_level_start2", "music_level_end1", "music_level_end2"};
    for (const char* n : names) {
        ASSERT_TRUE(sounds.contains(n)) << n;
        // rfind with position 0 can match only at the start, so this tests for the prefix. The
        // names starting with "music_" must carry the music flag and the effects must not, which
        // also decides which length rules the test above applies.
        EXPECT_EQ(sounds[n].value("music", false), std::string(n).rfind("music_", 0) == 0) << n;
    }
}

// ---- the rasteriser -------------------------------------------------------------------------------

TEST(SpriteRaster, CircleIsFilledInsideAndClearOutside) {
    std::string err;
    // An odd size puts the centre exactly on pixel (16, 16). The fill has a different value in
    // each channel, so swapped channels would be noticed; hex 80 is 128.
    auto img = rasterize(json::parse(R"({"w": 33, "h": 33, "shape": "circle", "fill": "#ff8000"})"), err);
    ASSERT_TRUE(img) << err;
    Rgba c = pixel(*img, 16, 16);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 128);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 255);
    EXPECT_EQ(pixel(*img, 0, 0).a, 0);
    EXPECT_EQ(pixel(*img, 32, 32).a, 0);
    // The rim is anti-aliased: some pixel on the row through the centre is partly covered.
    bool partial = false;
    // Looks for an alpha strictly between 0 and 255; a hard-edged circle would have just the two
    // extremes on this row.
    for (int x = 0; x < 33; ++x) partial |= pixel(*img, x, 16).a > 0 && pixel(*img, x, 16).a < 255;
    EXPECT_TRUE(partial);
    // Straight alpha: a partly covered rim pixel keeps the fill's colour instead of darkening.
    for (int x = 0; x < 33; ++x) {
        Rgba p = pixel(*img, x, 16);
        if (p.a > 0 && p.a < 255) {
            EXPECT_EQ(p.r, 255) << x;
        }
    }
}

TEST(SpriteRaster, RotationTurnsTheShapeClockwise) {
    // An arrow pointing right, turned 90 degrees clockwise, points down: the bottom row has ink,
    // the top row has none in the middle.
    std::string err;
    auto img = rasterize(
        json::parse(R"({"w": 40, "h": 40, "shape": "triangle", "dir": "right", "rotate": 90})"), err);
    ASSERT_TRUE(img) << err;
    // On the axis near the bottom, where the tip now is. The next check looks beside the tip, in
    // the bottom left corner, which the narrowing shape leaves empty.
    EXPECT_GT(pixel(*img, 20, 33).a, 128);
    EXPECT_EQ(pixel(*img, 5, 37).a, 0);
    EXPECT_GT(pixel(*img, 3, 3).a, 128);  // the base now runs along the top
    EXPECT_GT(pixel(*img, 36, 3).a, 128);
}

TEST(SpriteRaster, GlowReachesBeyondTheShape) {
    std::string err;
    auto glowing = rasterize(
        json::parse(R"({"w": 64, "h": 64, "shape": "circle", "glow": "#00ff00", "glowRadius": 12})"), err);
    ASSERT_TRUE(glowing) << err;
    // The circle shrinks to keep room for the halo, which shows green beyond its rim.
    Rgba edge = pixel(*glowing, 32, 6);
    // The pixel is 26 above the centre. A half size of 32 less 12 for the halo leaves about 20 for
    // the circle, so the colour found here belongs to the glow.
    EXPECT_GT(edge.a, 0);
    EXPECT_GT(edge.g, edge.r);
    // The centre keeps full red, so the green halo has not tinted the shape itself.
    EXPECT_EQ(pixel(*glowing, 32, 32).r, 255);
}

TEST(SpriteRaster, BadDescriptionsNameTheKey) {
    struct Case {
        const char* desc;
        // Text that the error must contain. The quotes are part of it where a key is meant, so the
        // bare word turning up elsewhere in the message is not enough.
        const char* mentions;
    };
    // Each entry has a single fault. The glowRadius one is about size: a halo of 8 uses up the
    // whole half width of a 16-pixel sprite and leaves nothing for the circle.
    const Case cases[] = {
        {R"({"h": 10, "shape": "circle"})", "'w'"},
        {R"({"w": 10, "shape": "circle"})", "'h'"},
        {R"({"w": 0, "h": 10, "shape": "circle"})", "'w'"},
        {R"({"w": 2000, "h": 10, "shape": "circle"})", "'w'"},
        {R"({"w": 10.5, "h": 10, "shape": "circle"})", "'w'"},
        {R"({"w": 10, "h": 10})", "'shape'"},
        {R"({"w": 10, "h": 10, "shape": "blob"})", "blob"},
        {R"({"w": 10, "h": 10, "shape": "circle", "fill": "#12345"})", "'fill'"},
        {R"({"w": 10, "h": 10, "shape": "circle", "fill": "red"})", "'fill'"},
        {R"({"w": 10, "h": 10, "shape": "circle", "fill": [1, 0, 2]})", "'fill'"},
        {R"({"w": 10, "h": 10, "shape": "star", "outline": "#zzzzzz"})", "'outline'"},
        {R"({"w": 64, "h": 64, "shape": "virus", "spikez": 8})", "'spikez'"},
        {R"({"w": 64, "h": 64, "shape": "virus", "spikes": "many"})", "'spikes'"},
        {R"({"w": 64, "h": 64, "shape": "icon", "glyph": "rocket"})", "'glyph'"},
        {R"({"w": 16, "h": 16, "shape": "circle", "glow": "#fff", "glowRadius": 8})", "'glowRadius'"},
        {R"([1, 2])", "not an object"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that a message left by an earlier one cannot satisfy the search.
        std::string err;
        EXPECT_FALSE(rasterize(json::parse(c.desc), err)) << c.desc;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.desc << " -> " << err;
    }
}

TEST(SpriteRaster, LoaderKeysAreAccepted) {
    std::string err;
    // These two keys do not affect the drawing, yet they must pass the check that refuses unknown
    // keys such as 'spikez' above.
    EXPECT_TRUE(rasterize(
        json::parse(R"({"w": 8, "h": 8, "shape": "rect", "ppu": 50, "comment": "plain"})"), err))
        << err;
}

// A shape comes from whoever registered it: the engine alone knows no creature, and a shape
// registered from outside reads its own keys, with an unknown key still refused.
void drawTestSquare(engine::art::ShapeContext& c) {
    // Reading the key is what makes it known for this shape. It defaults to 0 and is limited to
    // the range 0 to 16.
    const float inset = static_cast<float>(c.r.number("inset", 0, 0, 16));
    // Half the side of the square: a 16-pixel sprite with an inset of 4 gives 8 - 4 = 4, so the
    // square covers pixels 4 to 11 in each direction.
    const float h = c.cv.halfW() - inset;
    c.cv.fillColor(c.cv.all(), [=](engine::Vec2 p) { return engine::art::sdf::box(p, {0, 0}, {h, h}); },
                   engine::art::rgb(0x00ff00));
}

TEST(ShapeRegistry, ShapesComeFromTheirRegistry) {
    engine::ShapeRegistry shapes;
    engine::registerEngineShapes(shapes);
    std::string err;
    EXPECT_TRUE(engine::art::rasterizeSprite(json::parse(R"({"w": 16, "h": 16, "shape": "circle"})"), shapes, err)) << err;
    // The same shape name is accepted by rasterize() above, whose registry also holds the game's
    // shapes.
    EXPECT_FALSE(engine::art::rasterizeSprite(json::parse(R"({"w": 16, "h": 16, "shape": "virus"})"), shapes, err));
    EXPECT_NE(err.find("virus"), std::string::npos) << err;

    // Added after the registry has already been used; the next call must find it.
    shapes.add("test_square", drawTestSquare);
    auto img = engine::art::rasterizeSprite(json::parse(R"({"w": 16, "h": 16, "shape": "test_square", "inset": 4})"), shapes, err);
    ASSERT_TRUE(img) << err;
    EXPECT_EQ(pixel(*img, 8, 8).g, 255);
    EXPECT_EQ(pixel(*img, 8, 8).a, 255);
    EXPECT_EQ(pixel(*img, 1, 8).a, 0);  // inside the inset
    EXPECT_FALSE(engine::art::rasterizeSprite(json::parse(R"({"w": 16, "h": 16, "shape": "test_square", "insett": 4})"), shapes, err));
    EXPECT_NE(err.find("'insett'"), std::string::npos) << err;
}

// ---- the synthesiser ------------------------------------------------------------------------------

TEST(SoundSynth, EffectLengthFollowsDuration) {
    std::string err;
    auto pcm = engine::art::synthesizeSound(json::parse(R"({"wave": "sine", "freq": 440, "duration": 0.25})"), err);
    ASSERT_TRUE(pcm) << err;
    // Adding 0.5 before the cast rounds to the nearest sample instead of cutting off.
    EXPECT_EQ(pcm->samples.size(), static_cast<size_t>(0.25 * engine::art::kSynthRate + 0.5));
    // The envelope closes: the clip starts and ends in silence, so it never clicks.
    EXPECT_EQ(pcm->samples.front(), 0);
    // The last sample is taken just before the envelope reaches 0, so a small rest is allowed.
    EXPECT_LT(std::abs(pcm->samples.back()), 200);
}

TEST(SoundSynth, ALoudMixIsScaledNotClipped) {
    // Three full-volume sines in phase add up to three times full scale.
    std::string err;
    auto pcm = engine::art::synthesizeSound(json::parse(R"({"layers": [
        {"wave": "sine", "freq": 200, "duration": 0.2, "volume": 1, "sustain": 1},
        {"wave": "sine", "freq": 200, "duration": 0.2, "volume": 1, "sustain": 1},
        {"wave": "sine", "freq": 200, "duration": 0.2, "volume": 1, "sustain": 1}]})"), err);
    ASSERT_TRUE(pcm) << err;
    int peak = peakOf(*pcm);
    EXPECT_LT(peak, 32767);
    // Together with the check above this shows that the mix is brought down to just under full
    // scale, and not far below it.
    EXPECT_GT(peak, 30000);
    // A scaled sine spends little time near its crest; a clipped one sits there flattened.
    size_t nearPeak = std::count_if(pcm->samples.begin(), pcm->samples.end(),
                                    [&](int16_t s) { return std::abs(s) >= peak * 0.97; });
    // A sine stays within 3 percent of its crest for 2 * acos(0.97) / pi, about 15.6 percent of
    // the time, which is just under 1/6. Cut off at a third of its height, it would sit there for
    // well over half of it.
    EXPECT_LT(nearPeak, pcm->samples.size() / 6);
}

TEST(SoundSynth, SweepEndsNearItsTargetPitch) {
    // Counting zero crossings in the first and last 50 ms of a 1 s sine sweep from 200 Hz to 800 Hz.
    std::string err;
    auto pcm = engine::art::synthesizeSound(
        json::parse(R"({"wave": "sine", "freq": 200, "freqEnd": 800, "duration": 1, "attack": 0.001, "sustain": 1, "release": 0.001})"), err);
    ASSERT_TRUE(pcm) << err;
    // Counts sign changes between neighbouring samples. Zero counts as positive, so touching zero
    // from above is not a crossing.
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += (pcm->samples[i - 1] < 0) != (pcm->samples[i] < 0);
        return n;
    };
    // A twentieth of a second. A sine crosses zero twice per cycle, so crossings / 2 * 20 gives
    // hertz, in steps of 10.
    size_t win = engine::art::kSynthRate / 20;
    size_t n = pcm->samples.size();
    // The windows keep 100 samples away from both ends, clear of the very short attack and
    // release. The pitch moves within a window, so the expected values lie a little above 200 and
    // a little below 800.
    double fStart = crossings(100, 100 + win) / 2.0 * 20;
    double fEnd = crossings(n - win - 100, n - 100) / 2.0 * 20;
    EXPECT_NEAR(fStart, 205, 25);
    EXPECT_NEAR(fEnd, 780, 60);
}

TEST(SoundSynth, MusicLoopsOnWholeBarsAndWrapsTails) {
    // Two bars at 120 bpm are exactly 4 s; the long final note's release runs past the end and
    // must come back at the start rather than be cut.
    std::string err;
    auto pcm = engine::art::synthesizeSound(json::parse(R"({"music": true, "bpm": 120, "tracks": [
        {"wave": "triangle", "volume": 0.5, "release": 0.5, "notes": "- - - - - - - - | - - - - - - - C4"},
        {"notes": "-:8"}]})"), err);
    ASSERT_TRUE(pcm) << err;
    // Each bar has eight steps, so a step lasts 0.25 seconds and the final C4 starts at 3.75. The
    // second track is a single bar long and is accepted beside the two-bar one.
    EXPECT_EQ(pcm->samples.size(), static_cast<size_t>(4 * engine::art::kSynthRate));
    // Both tracks rest at the beginning, so whatever sounds in the first tenth of a second is the
    // tail of the last note.
    int headPeak = 0;
    for (size_t i = 0; i < static_cast<size_t>(engine::art::kSynthRate / 10); ++i)
        headPeak = std::max(headPeak, std::abs(static_cast<int>(pcm->samples[i])));
    EXPECT_GT(headPeak, 1000);
}

TEST(SoundSynth, BadDescriptionsNameTheKey) {
    struct Case {
        const char* desc;
        // For a fault inside a layer or track this is the full path with an index counted from 0,
        // so the second layer is layers[1].
        const char* mentions;
    };
    // Among the music cases, "C4 D4 E4" is three steps and no whole bar. 16 steps beside 24 are
    // both whole bars, but the shorter track does not fit into the longer one a whole number of
    // times.
    const Case cases[] = {
        {R"({"wave": "sine"})", "'duration'"},
        {R"({"wave": "organ", "duration": 0.1})", "'wave'"},
        {R"({"duration": -1})", "'duration'"},
        {R"({"duration": 0.1, "freq": "high"})", "'freq'"},
        {R"({"duration": 0.1, "pitch": 3})", "'pitch'"},
        {R"({"layers": [{"duration": 0.1}, {"wave": "sine"}]})", "'layers[1].duration'"},
        {R"({"music": true, "tracks": [{"notes": "C4"}]})", "'bpm'"},
        {R"({"music": true, "bpm": 120})", "'tracks'"},
        {R"({"music": true, "bpm": 120, "tracks": [{"notes": "C4 X9 - -  - - - -"}]})", "X9"},
        {R"({"music": true, "bpm": 120, "tracks": [{"notes": "C4:0 - -"}]})", "C4:0"},
        {R"({"music": true, "bpm": 120, "tracks": [{"notes": "C4 D4 E4"}]})", "'tracks[0].notes'"},
        {R"({"music": true, "bpm": 120, "tracks": [{"notes": "C4:16"}, {"notes": "C4:24"}]})", "'tracks[0].notes'"},
        {R"({"music": true, "bpm": 120, "tracks": [{"notes": "C4:8", "volum": 1}]})", "'tracks[0].volum'"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(engine::art::synthesizeSound(json::parse(c.desc), err)) << c.desc;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.desc << " -> " << err;
        std::string lengthErr;
        EXPECT_FALSE(engine::art::soundLength(json::parse(c.desc), lengthErr)) << c.desc;
        // soundLength must refuse the same descriptions with the same words, so a run that only
        // measures clips reports a fault exactly as a run that renders them.
        EXPECT_EQ(lengthErr, err) << c.desc;
    }
}

}  // namespace
