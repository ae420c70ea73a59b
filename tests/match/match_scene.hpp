/*
 * Builds a complete level as JSON text and wraps it in a fixture that the match tests drive. Small
 * helpers each write one kind of object, levelScene joins them with the manager, music, player and
 * spawner, and Level loads the result into a harness. The store must be filled before the scene is
 * loaded, because components read it as they start. After that, tests change fields or store
 * values, let frames pass and read the outcome through Level's accessors, which find objects by
 * name.
 */
#pragma once
// A level scene with everything the match components look up, for the match tests. Sounds loop and
// animations are long, so that "is playing" after the fact means "was started".
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"
#include "match/spawvirus.hpp"
#include "support/harness.hpp"

namespace matchtest {

// `templates` virus templates V0.. and `points` spawn points P0.. (P<i> sits at (i, 10, 0)).
inline std::string spawnerObjects(int templates, int points) {
    std::string tpl, pts, objs;
    // Template i is the content entry MatchTestVirus followed by i. The separating comma is
    // written from the second entry on, so a count of 0 gives a valid empty list.
    for (int i = 0; i < templates; ++i) tpl += (i ? ", \"MatchTestVirus" : "\"MatchTestVirus") + std::to_string(i) + "\"";
    for (int i = 0; i < points; ++i) {
        pts += (i ? ", \"P" : "\"P") + std::to_string(i) + "\"";
        // Each point object begins with its own comma, so the points can follow the spawner object
        // directly. P3 sits at (3, 10, 0), which lets a test read the index of the point from a
        // copy's x coordinate.
        objs += R"(, {"name": "P)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) + ", 10, 0]}";
    }
    return R"({"name": "Spanw Virus", "components": [{"type": "AudioSource", "loop": true},
              {"type": "Spawvirus", "AudioClip": "spawn", "virus": [)" + tpl + R"(], "posicionVirus": [)" + pts +
           "]}]}" + objs;
}

inline std::string sound(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "AudioSource", "loop": true}]})";
}
inline std::string anim(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Animation", "clip": {"length": 1000}}]})";
}
inline std::string text(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Text"}]})";
}
inline std::string particles(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "ParticleSystem", "loop": true}]})";
}
inline std::string plain(const std::string& name) { return R"({"name": ")" + name + R"("})"; }

// The default of eight templates and eight points gives every template a point and is exactly the
// range drawn from before 200 kills.
struct LevelOptions {
    int templates = 8;
    int points = 8;
    int playerCoins = 0;
    float spoVelo = 0;
    std::string extraObjects;  // appended, each starting with a comma
    std::map<std::string, int> store;  // written before the scene's first frame
};

// The manager's fields refer to other objects and clips by name. Whoever adds or renames a
// reference here must change the matching object further down as well.
inline std::string levelScene(const LevelOptions& o = {}) {
    std::string objs = R"({"name": "Manager control", "components": [{"type": "GameManager",
        "oupCountSOund": "CountSound", "countCLit": "count_tick",
        "OuputFinish": "FinishSound", "finishiSound": "finish",
        "OuputRisa": "Risa", "upRisaClip": "laugh",
        "countParticule": "CountParticles", "recordParticule": "RecordParticles",
        "ouptLogroSound": "LogroSound", "logroSound": "achievement",
        "comproMusi": "Music",
        "startPrimero": "Star1", "startSegundo": "Star2", "starTercero": "Star3",
        "totalMoney": "Money", "logroAni": "LogroAni",
        "colisionEscudo1": "Shield1", "colisionEscudo2": "Shield2", "colisionEscudo3": "Shield3",
        "logroMessg": "Logro", "recordAni": "RecordAni", "recordImage": "RecordBadge",
        "puntos": "Puntos", "textAnimation": "TextAni", "spoVelo": )" +
                       std::to_string(o.spoVelo) + R"(,
        "overPanel": "Over", "puntosDeath": "PuntosDeath",
        "oro": "medal_gold", "plata": "medal_silver", "bronce": "medal_bronze",
        "OutpSound": "OutSound", "soundRecor": "record",
        "logroName": "LogroName", "logroCont": "LogroCont", "overSound": "game_over"}]})";
    for (const char* s : {"CountSound", "FinishSound", "Risa", "OutSound", "LogroSound", "MusicOut", "StartOut"})
        objs += ", " + sound(s);
    for (const char* s : {"LogroAni", "Shield1", "Shield2", "Shield3", "RecordAni", "TextAni"}) objs += ", " + anim(s);
    for (const char* s : {"Money", "Puntos", "PuntosDeath", "LogroName", "LogroCont"}) objs += ", " + text(s);
    objs += ", " + particles("CountParticles") + ", " + particles("RecordParticles");
    // The stars start inactive, so a visible star can only have been switched on by the manager.
    objs += R"(, {"name": "Star1", "active": false}, {"name": "Star2", "active": false}, {"name": "Star3", "active": false})";
    // These panels start active. If a test finds them hidden after the first frame, the manager
    // has hidden them.
    objs += ", " + plain("Logro") + ", " + plain("Over");
    // "New Record" is a child of the badge and its Image has no sprite, so a medal seen there was
    // set during the test.
    objs += R"(, {"name": "RecordBadge", "children": [{"name": "New Record", "components": [{"type": "Image"}]}]})";
    objs += R"(, {"name": "Music", "components": [{"type": "MusiEfect", "musicaSalida": "MusicOut",
        "iniMusica": ["music_level_start1", "music_level_start2"],
        "finMusica": ["music_level_end1", "music_level_end2"],
        "sonidoSalida": "StartOut", "iniSonido": "start_sound"}]})";
    objs += R"(, {"name": "Player", "tag": "player", "components": [{"type": "timeBala", "monedas": )" +
            std::to_string(o.playerCoins) + "}]}";
    objs += ", " + spawnerObjects(o.templates, o.points);
    objs += o.extraObjects;
    return R"({"objects": [)" + objs + "]}";
}


// The macro has to expand to a string literal, because it is joined with "/content" at compile
// time.
inline std::string fixtureContent() { return PYXALO_TEST_FIXTURES "/content"; }

// The match starts 3.8 s of game time after the scene's first frame.
constexpr float kStartWait = 3.8f;

class Level {
public:
    // The order matters: store values first, then the scene, then one frame in which the
    // components start. A load error is reported as a test failure. With start left at true,
    // another 3.9 s pass and the match is already running when the constructor returns.
    explicit Level(const LevelOptions& o = {}, bool start = true) : h(fixtureContent()) {
        for (const auto& [key, value] : o.store) h.store->setInt(key, value);
        h.loadSceneJson(levelScene(o));
        h.frames(1);
        EXPECT_EQ(h.world->loadError(), "");
        if (start) h.advance(kStartWait + 0.1f);
    }
    game::GameManager& gm() { return *h.comp<game::GameManager>("Manager control"); }
    game::Spawvirus& spawner() { return *h.comp<game::Spawvirus>("Spanw Virus"); }
    engine::AudioSource& src(const std::string& name) { return *h.comp<engine::AudioSource>(name); }
    bool playing(const std::string& soundObject) { return src(soundObject).isPlaying(); }
    bool animPlaying(const std::string& name) { return h.comp<engine::Animation>(name)->isPlaying(); }
    std::string textOf(const std::string& name) { return h.comp<engine::Text>(name)->text; }
    // Gives an empty string while the source has no clip, so tests can compare names without a
    // separate check.
    std::string clipOf(const std::string& soundObject) {
        engine::ClipRef c = src(soundObject).clip;
        return c ? h.content->clipName(c.id) : "";
    }
    bool shown(const std::string& name) { return h.find(name)->activeSelf(); }

    // Exactly n live viruses, none of them waiting for removal.
    void setViruses(int n) {
        // The spawner's own check may add one in the frame that sweeps the old ones away.
        do {
            // The viruses are collected into a list first and destroyed afterwards, so the world
            // is not changed while it is being searched.
            std::vector<engine::GameObject*> all;
            h.world->findAllWithTag("virus", all);
            for (engine::GameObject* v : all) h.world->destroy(*v);
            // Destroyed objects leave the scene only as the frame runs, so the count is read again
            // after it.
            h.frames(1);
        } while (viruses() > 0);
        for (int i = 0; i < n; ++i) h.world->createObject("Placed").setTag("virus");
    }
    int viruses() { return h.world->countWithTag("virus"); }

    test::Harness h;
};

}  // namespace matchtest
