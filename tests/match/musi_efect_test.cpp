// The level music: a start clip at level start, an end clip at exactly 200 kills, the flags read at
// the moment of each call.
#include <gtest/gtest.h>

#include <ostream>

#include "match_scene.hpp"

namespace {

using matchtest::Level;
using matchtest::LevelOptions;

// Either of the two clips may be picked at the start, so the tests accept both. The same goes for
// the end clips.
bool isStartClip(const std::string& c) { return c == "music_level_start1" || c == "music_level_start2"; }
bool isEndClip(const std::string& c) { return c == "music_level_end1" || c == "music_level_end2"; }

struct FlagCase {
    int music;
    int sound;
    bool startMusic;
    bool startSound;
};

std::ostream& operator<<(std::ostream& os, const FlagCase& c) {
    return os << "music " << c.music << ", sound " << c.sound;
}

class MusicFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(MusicFlags, StartAndTwoHundredthKill) {
    const FlagCase& c = GetParam();
    LevelOptions o;
    o.store = {{"StadoMusic", c.music}, {"StadoSonido", c.sound}};
    Level l(o);
    EXPECT_EQ(l.playing("MusicOut"), c.startMusic);
    if (c.startMusic) {
        EXPECT_TRUE(isStartClip(l.clipOf("MusicOut"))) << l.clipOf("MusicOut");
    }
    EXPECT_EQ(l.playing("StartOut"), c.startSound);
    if (c.startSound) {
        EXPECT_EQ(l.clipOf("StartOut"), "start_sound");
    }
    const std::string startClip = l.clipOf("MusicOut");

    // Kills 1 to 199 and from 201 on change nothing.
    game::GameManager& gm = l.gm();
    // The kills go through DowPoint one by one, since that call is what tells the music about each
    // new count.
    for (int kill = 1; kill < 200; ++kill) gm.DowPoint();
    EXPECT_EQ(l.clipOf("MusicOut"), startClip);
    gm.DowPoint();
    // From here only the music flag counts. With music off, even the 200th kill must leave the
    // source silent.
    EXPECT_EQ(l.playing("MusicOut"), c.music == 1);
    if (c.music == 1) {
        EXPECT_TRUE(isEndClip(l.clipOf("MusicOut"))) << l.clipOf("MusicOut");
    }
    const std::string endClip = l.clipOf("MusicOut");
    for (int kill = 201; kill < 260; ++kill) gm.DowPoint();
    EXPECT_EQ(l.clipOf("MusicOut"), endClip);
}

// The start sound stands in for missing music: it plays only with music off and sound on. With
// both flags on, the music alone is heard.
INSTANTIATE_TEST_SUITE_P(Flags, MusicFlags,
                         ::testing::Values(FlagCase{1, 1, true, false}, FlagCase{1, 0, true, false},
                                           FlagCase{0, 1, false, true}, FlagCase{0, 0, false, false}));

// The level starts with music off, and the flag is turned on only afterwards. Hearing the end clip
// shows that the flag is read again at the kill and not remembered from the start.
TEST(MusiEfect, TheMusicFlagAtTheTwoHundredthKillDecides) {
    LevelOptions o;
    o.store = {{"StadoMusic", 0}, {"StadoSonido", 1}};
    Level l(o);
    EXPECT_FALSE(l.playing("MusicOut"));
    l.h.store->setInt("StadoMusic", 1);
    l.gm().virusMuertos = 199;
    l.gm().DowPoint();
    EXPECT_TRUE(l.playing("MusicOut"));
    EXPECT_TRUE(isEndClip(l.clipOf("MusicOut")));
}

}  // namespace
