// Character selection: the carousel, its confirmation, and the component that shows the choice.
#include <gtest/gtest.h>

#include <string>

#include "engine/components.hpp"
#include "menu/characters.hpp"
#include "support/harness.hpp"

namespace {

// The models start as the scene has them: two shown, one hidden, and a name of the scene's own, so
// a step that should change nothing is visible.
const char* kModels = R"(
  {"name": "Stand", "active": true}, {"name": "Guerrero", "active": true}, {"name": "Mago", "active": false},
  {"name": "NameText", "components": [{"type": "Text", "text": "scene name"}]},
  {"name": "NameAni", "components": [{"type": "Animation"}]})";

// Holds a carousel scene and reads its state back as one short string, so a single comparison
// covers the three models and the name.
class CarouselTest : public ::testing::Test {
protected:
    // The carousel takes its position from the store when it starts, so a test that needs a stored
    // choice sets it before calling this. The pointer goes into a member because ASSERT requires a
    // function returning void.
    void open() {
        h.loadSceneJson(std::string(R"({"objects": [)") + kModels + R"(,
          {"name": "Carousel", "components": [{"type": "selectPlayer", "stand": "Stand", "guerrero": "Guerrero",
             "mago": "Mago", "textAniName": "NameAni", "namePlayer": "NameText"}]}]})");
        h.frames(1);
        ASSERT_EQ(h.world->loadError(), "");
        carousel = h.comp<game::selectPlayer>("Carousel");
        ASSERT_NE(carousel, nullptr);
    }
    // Which models are active, as three letters ("S--" = only stand), and the name shown.
    std::string shown() const {
        std::string s;
        s += h.find("Stand")->activeSelf() ? 'S' : '-';
        s += h.find("Guerrero")->activeSelf() ? 'G' : '-';
        s += h.find("Mago")->activeSelf() ? 'M' : '-';
        return s + " " + h.comp<engine::Text>("NameText")->text;
    }
    // Looks for the key itself, since getInt gives 0 both for a missing value and for a stored
    // first character.
    bool stored() const { return h.store->all().count("SlecPlayer") > 0; }

    test::Harness h;
    game::selectPlayer* carousel = nullptr;
};

TEST_F(CarouselTest, EmptyStoreStartsAtTheFirstCharacter) {
    open();
    EXPECT_EQ(carousel->incremen, 0);
    EXPECT_EQ(shown(), "S-- Rich");
}

// The position stays within 0 to 2. A step past either end changes neither the number nor what is
// shown, and the next step back works at once.
TEST_F(CarouselTest, StopsAtBothEndsWithoutWrapping) {
    open();
    carousel->Atras();
    EXPECT_EQ(carousel->incremen, 0);
    EXPECT_EQ(shown(), "S-- Rich");
    carousel->Siguiente();
    EXPECT_EQ(shown(), "-G- Murk");
    carousel->Siguiente();
    EXPECT_EQ(shown(), "--M Malgar");
    carousel->Siguiente();
    EXPECT_EQ(carousel->incremen, 2);
    EXPECT_EQ(shown(), "--M Malgar");
    carousel->Atras();
    EXPECT_EQ(shown(), "-G- Murk");
}

TEST_F(CarouselTest, BrowsingWithoutConfirmingLeavesTheStoredChoice) {
    h.store->setInt("SlecPlayer", 1);
    open();
    EXPECT_EQ(shown(), "-G- Murk");
    // Moves the carousel to 2 while the store still holds 1. Loading another scene then removes
    // the carousel, which must not save its position on the way out.
    carousel->Siguiente();
    h.loadSceneJson(R"({"objects": []})");
    h.frames(1);
    EXPECT_EQ(h.store->getInt("SlecPlayer"), 1);
}

// Ends on position 1 with the key still absent, so not even a default was written.
TEST_F(CarouselTest, BrowsingAloneWritesNothing) {
    open();
    carousel->Siguiente();
    carousel->Siguiente();
    carousel->Atras();
    EXPECT_FALSE(stored());
}

TEST_F(CarouselTest, ConfirmingTwiceStoresAndAnimatesEachTime) {
    open();
    auto* ani = h.comp<engine::Animation>("NameAni");
    carousel->Siguiente();
    carousel->Siguiente();
    carousel->Seleccionar();
    EXPECT_TRUE(ani->isPlaying());
    EXPECT_EQ(h.store->getInt("SlecPlayer"), 2);
    // Lets the name animation run out. Otherwise the second isPlaying check would pass on the
    // first confirmation alone.
    h.advance(1.5f);
    ASSERT_FALSE(ani->isPlaying());
    carousel->Seleccionar();
    EXPECT_TRUE(ani->isPlaying());
    EXPECT_EQ(h.store->getInt("SlecPlayer"), 2);
}

// A position of 5 is kept, not clamped. Siguiente is blocked there, and two steps back reach 3,
// which still has no character, so the scene keeps its own look. The third step reaches 2 and
// shows the last one.
TEST_F(CarouselTest, StoredValueAboveTheRangeWalksDownToTheLastCharacter) {
    h.store->setInt("SlecPlayer", 5);
    open();
    EXPECT_EQ(shown(), "SG- scene name");
    carousel->Siguiente();
    EXPECT_EQ(carousel->incremen, 5);
    carousel->Atras();
    carousel->Atras();
    EXPECT_EQ(carousel->incremen, 3);
    EXPECT_EQ(shown(), "SG- scene name");
    carousel->Atras();
    EXPECT_EQ(shown(), "--M Malgar");
}

// The mirror case: -1 is kept, Atras is blocked, and one step forward lands on 0.
TEST_F(CarouselTest, StoredValueBelowTheRangeWalksUpToTheFirstCharacter) {
    h.store->setInt("SlecPlayer", -1);
    open();
    EXPECT_EQ(shown(), "SG- scene name");
    carousel->Atras();
    EXPECT_EQ(carousel->incremen, -1);
    EXPECT_EQ(shown(), "SG- scene name");
    carousel->Siguiente();
    EXPECT_EQ(shown(), "S-- Rich");
}

// A stored number and the models expected for it, in the letters that shown() uses.
struct ShowCase {
    int stored;
    const char* models;
};

// Derives from the carousel fixture for its harness and shown(). It never calls open(), so the
// carousel pointer stays null here.
class ComproPlayerTest : public CarouselTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ComproPlayerTest, ShowsTheStoredCharacterOnly) {
    const ShowCase c = GetParam();
    h.store->setInt("SlecPlayer", c.stored);
    h.loadSceneJson(std::string(R"({"objects": [)") + kModels + R"(,
      {"name": "Shower", "components": [{"type": "comproPlayer", "stand": "Stand", "guerrero": "Guerrero", "mago": "Mago"}]}]})");
    h.frames(1);
    ASSERT_EQ(h.world->loadError(), "");
    // The name must still be the scene's own, because this component switches models only.
    EXPECT_EQ(shown(), std::string(c.models) + " scene name");
}

// The values 3 and -1 match no character and leave the models as the scene has them, "SG-".
INSTANTIATE_TEST_SUITE_P(Values, ComproPlayerTest,
                         ::testing::Values(ShowCase{0, "S--"}, ShowCase{1, "-G-"}, ShowCase{2, "--M"},
                                           ShowCase{3, "SG-"}, ShowCase{-1, "SG-"}));

}  // namespace
