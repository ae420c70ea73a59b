// Bad content is refused with one message naming the file, the object and the field, and the
// scene that was running stays as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/inspect.hpp"
#include "support/harness.hpp"

namespace {

// A component with one field of each sort the tests need: whole number, fraction, object,
// template, sprite, and one that content may not set. The strings given to describe() are the keys
// matched against the scene's JSON, so renaming one breaks the cases that use it.
class Holder final : public engine::Component {
    PYX_COMPONENT(Holder)
public:
    void describe(engine::FieldVisitor& v) override {
        v.field("count", count, engine::FieldKind::Designer);
        v.field("speed", speed, engine::FieldKind::Designer);
        v.field("target", target, engine::FieldKind::Designer);
        v.field("shot", shot, engine::FieldKind::Designer);
        v.field("look", look, engine::FieldKind::Designer);
        // The Code kind is what makes the "codeField" case fail: the field is known by name, but a
        // scene that sets it is refused.
        v.field("secret", secret, engine::FieldKind::Code);
    }
    int32_t count = 0;
    float speed = 0;
    engine::ObjectRef target;
    engine::TemplateRef shot;
    engine::SpriteRef look;
    int32_t secret = 0;
};

// Handed to the harness so that scenes can name Holder; without it the field cases would stop at
// an unknown component.
void addHolder(engine::ComponentRegistry& r) { r.add<Holder>(); }

struct BadCase {
    // Becomes the test's name through the generator below, so it must be unique and use only
    // letters, digits and underscores.
    const char* label;
    const char* scene;
    const char* expected;  // a part of the message
};

class BadScene : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScene, IsRefusedAndTheOldSceneStays) {
    test::Harness h(PYXALO_TEST_FIXTURES "/content", addHolder);
    h.loadSceneJson(R"({"objects": [{"name": "Old"}]})");
    h.frames(1);
    // ASSERT, because the later check that "Old" is still there means nothing unless it was there
    // to begin with.
    ASSERT_NE(h.world->find("Old"), nullptr);
    h.loadSceneJson(GetParam().scene);
    h.frames(1);
    EXPECT_NE(h.world->loadError().find(GetParam().expected), std::string::npos) << h.world->loadError();
    EXPECT_NE(h.world->loadError().find("scene"), std::string::npos) << "names the file: " << h.world->loadError();
    EXPECT_NE(h.world->find("Old"), nullptr);
    // The object in the bad scenes is called "New", so finding it would mean that a refused scene
    // was partly built.
    EXPECT_EQ(h.world->findAny("New"), nullptr);
}

// Most rows have a single fault, and the expected text holds both where it is and what it is. In
// the syntax row, ":2:" is the line of the doubled comma, which follows the first line break in
// that string.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScene,
    ::testing::Values(
        BadCase{"syntax", "{\"objects\": [\n  {\"name\": \"New\",, }\n]}", ":2:"},
        BadCase{"unknownComponent", R"({"objects": [{"name": "New", "components": [{"type": "Nope"}]}]})",
                "object \"New\": unknown component \"Nope\""},
        BadCase{"unknownField", R"({"objects": [{"name": "New", "components": [{"type": "Holder", "cuont": 1}]}]})",
                "object \"New\", component Holder: field \"cuont\""},
        BadCase{"wrongType", R"({"objects": [{"name": "New", "components": [{"type": "Holder", "count": "three"}]}]})",
                "field \"count\" expects a 32-bit integer"},
        BadCase{"fraction", R"({"objects": [{"name": "New", "components": [{"type": "Holder", "count": 1.5}]}]})",
                "field \"count\""},
        BadCase{"missingObject", R"({"objects": [{"name": "New", "components": [{"type": "Holder", "target": "Ghost"}]}]})",
                "field \"target\" refers to an object \"Ghost\""},
        BadCase{"missingTemplate", R"({"objects": [{"name": "New", "components": [{"type": "Holder", "shot": "NoTemplate"}]}]})",
                "field \"shot\" refers to a template \"NoTemplate\""},
        BadCase{"missingSprite", R"({"objects": [{"name": "New", "components": [{"type": "Holder", "look": "no_such_sprite"}]}]})",
                "field \"look\" refers to a sprite"},
        BadCase{"codeField", R"({"objects": [{"name": "New", "components": [{"type": "Holder", "secret": 1}]}]})",
                "field \"secret\" is set by the code"},
        BadCase{"unknownObjectKey", R"({"objects": [{"name": "New", "positon": [1, 2]}]})", "unknown key \"positon\""},
        BadCase{"noObjects", R"({"things": []})", "\"objects\""}),
    [](const auto& info) { return std::string(info.param.label); });

std::string nestedArrays(int depth, const std::string& inside) {
    return std::string(size_t(depth), '[') + inside + std::string(size_t(depth), ']');
}

// Children 50,000 deep (two levels each), or one value 100,000 deep: the readers recurse over what
// they are given, so such a file is refused while it is parsed. As deep as the limit still loads.
TEST(DeepNesting, IsRefusedWhileParsing) {
    test::Harness h(PYXALO_TEST_FIXTURES "/content", addHolder);
    const std::string children = [] {
        std::string t = R"({"objects": )";
        for (int i = 0; i < 50000; ++i) t += R"([{"name": "New", "children": )";
        t += "[]";
        for (int i = 0; i < 50000; ++i) t += "}]";
        return t + "}";
    }();
    const std::string deepValue = R"({"objects": [{"name": "New", "comment": )" + nestedArrays(100000, "1") + "}]}";
    // The scene object, "objects" and the object itself are three levels.
    const std::string atTheLimit = R"({"objects": [{"name": "New", "comment": )" + nestedArrays(61, "1") + "}]}";
    const std::string overTheLimit = R"({"objects": [{"name": "New", "comment": )" + nestedArrays(62, "1") + "}]}";
    for (const std::string* text : {&children, &deepValue, &overTheLimit}) {
        std::string error;
        EXPECT_EQ(h.content->sceneText(*text, "scenes/deep.json", error), nullptr);
        EXPECT_EQ(error, "scenes/deep.json: a value is nested deeper than 64 levels");
        error.clear();
        EXPECT_FALSE(h.content->addTemplatesText(R"({"templates": {"Deep": )" + *text + "}}", "templates/deep.json", error));
        EXPECT_EQ(error, "templates/deep.json: a value is nested deeper than 64 levels");
    }
    std::string error;
    EXPECT_NE(h.content->sceneText(atTheLimit, "scenes/deep.json", error), nullptr) << error;
}

TEST(GoodScene, FieldsArriveAndReferencesResolve) {
    test::Harness h(PYXALO_TEST_FIXTURES "/content", addHolder);
    // "New" refers to "Aim", which comes later in the list and is inactive, so references must
    // resolve regardless of order or active state.
    h.loadSceneJson(R"({"objects": [
        {"name": "New", "components": [{"type": "Holder", "count": 3, "speed": 2.5, "target": "Aim", "shot": "PlayerTestBullet"}]},
        {"name": "Aim", "active": false}]})");
    h.frames(1);
    ASSERT_EQ(h.world->loadError(), "");
    Holder* c = h.comp<Holder>("New");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, 3);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->target.get(), h.find("Aim"));
    EXPECT_TRUE(c->shot);
    auto j = engine::inspectObject(*h.world, *h.find("New"));
    // Inspection writes an object reference as the target's name and active state, so a reader can
    // follow it without a second lookup.
    EXPECT_EQ(j["components"][0]["fields"]["target"]["name"], "Aim");
    EXPECT_EQ(j["components"][0]["fields"]["target"]["active"], false);
}

// Scene B is read ahead on another thread, as the game reads its first scene while the window
// opens: it arrives as if read when asked for. A content dropped while it reads waits for it.
TEST(SceneList, LoadsByIndexAndByName) {
    test::Harness h(PYXALO_TEST_FIXTURES "/content", addHolder);
    h.content->prepareScene(1);
    h.content->prepareScene(7);  // not in the list: nothing
    h.loadScene(1);
    h.frames(1);
    EXPECT_EQ(h.world->activeSceneName(), "scene_b");
    EXPECT_NE(h.world->find("In B"), nullptr);
    h.world->loadScene("scene_a");
    h.frames(1);
    EXPECT_EQ(h.world->activeSceneIndex(), 0);
    EXPECT_NE(h.world->find("In A"), nullptr);
    EXPECT_EQ(h.world->find("In B"), nullptr);

    test::Harness dropped(PYXALO_TEST_FIXTURES "/content", addHolder);
    dropped.content->prepareScene(0);
}

}  // namespace

namespace {

// Every sprite and sound a scene names, by id.
std::vector<std::pair<bool, int>> namedAssets(engine::Content& content, const engine::SceneDesc& scene) {
    std::vector<std::pair<bool, int>> out;
    content.preload(scene);
    for (int id = 0; id < content.spriteCount(); ++id)
        if (content.spriteLoaded(id)) out.push_back({true, id});
    for (int id = 0; id < content.clipCount(); ++id)
        if (content.clipLoaded(id)) out.push_back({false, id});
    return out;
}

}  // namespace

// The assets generated side by side before a scene is drawn are the ones generated one by one, each
// in its own slot, and they reach the cache.
TEST(GenerateMissing, GivesWhatGeneratingOneByOneGivesAndFillsTheCache) {
    test::Harness reference;
    std::string error;
    auto scene = reference.content->scene(0, error);
    ASSERT_TRUE(scene) << error;
    const auto assets = namedAssets(*reference.content, *scene);
    ASSERT_GT(assets.size(), 10u);

    test::Harness h;
    const std::string cache = h.tempDir + "/cache";
    h.content->setCacheDir(cache);
    h.content->generateMissing(*h.content->scene(0, error));
    for (auto [isSprite, id] : assets) {
        if (isSprite) {
            ASSERT_TRUE(h.content->spriteLoaded(id)) << h.content->spriteName(id);
            const engine::Bitmap& a = h.content->sprite(id).image;
            const engine::Bitmap& b = reference.content->sprite(id).image;
            EXPECT_EQ(a.width, b.width) << h.content->spriteName(id);
            EXPECT_TRUE(a.rgba == b.rgba) << h.content->spriteName(id);
        } else {
            // Music may still be being made on a thread of its own; clip() waits for it.
            const bool made = h.content->clipLoaded(id) || h.content->clipPending(id) || h.content->clipLoaded(id);
            ASSERT_TRUE(made) << h.content->clipName(id);
            EXPECT_TRUE(h.content->clip(id).pcm.samples == reference.content->clip(id).pcm.samples)
                << h.content->clipName(id);
        }
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(cache)) ++files;
    EXPECT_EQ(files, assets.size());

    // A second content over the same cache finds everything there and generates nothing ahead.
    test::Harness again;
    again.content->setCacheDir(cache);
    again.content->generateMissing(*again.content->scene(0, error));
    for (auto [isSprite, id] : assets)
        EXPECT_FALSE(isSprite ? again.content->spriteLoaded(id) : again.content->clipLoaded(id));
    // Each then loads from there as it was made, and a load is not a failure to say.
    for (auto [isSprite, id] : assets)
        if (isSprite) {
            const engine::SpriteAsset& a = again.content->sprite(id);
            const engine::SpriteAsset& b = reference.content->sprite(id);
            EXPECT_TRUE(a.image.rgba == b.image.rgba) << a.name;
            EXPECT_EQ(a.pixelsPerUnit, b.pixelsPerUnit) << a.name;
            EXPECT_EQ(a.tinted, b.tinted) << a.name;
        }
    EXPECT_TRUE(again.logs.empty()) << again.logs.front();
}
