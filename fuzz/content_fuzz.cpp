// The content loader on arbitrary bytes: once as a scene file, once as a template file. Whatever the
// loader accepts must also build and run: scenes are loaded into a headless world, templates are
// copied into one, and either runs for a few frames.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/world.hpp"
#include "fuzz_world.hpp"

namespace {

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kFrames = 30;

void runScene(fuzz::FuzzWorld& fw, const std::string& text) {
    std::string error;
    // "fuzz-scene" is no name in the build list, so the world never takes it for a level.
    if (!fw.content().sceneText(text, "scenes/fuzz-scene.json", error)) return;
    std::string path = fw.tempDir() + "/fuzz-scene.json";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    engine::Services services;
    fw.freshServices(services);
    engine::World world(services, fw.content(), 1);
    world.drawEveryFrame = false;
    world.loadSceneFile(path);
    for (int i = 0; i < kFrames; ++i) world.stepFrame(kFrameDt);
}

void runTemplates(fuzz::FuzzWorld& fw, const std::string& text) {
    const std::string file = "templates/fuzz.json";
    std::string error;
    if (!fw.content().addTemplatesText(text, file, error)) return;
    {
        engine::Services services;
        fw.freshServices(services);
        engine::World world(services, fw.content(), 1);
        world.drawEveryFrame = false;
        // Accepted text is valid JSON with a "templates" object; its names are the templates added.
        nlohmann::json j = nlohmann::json::parse(text);
        for (auto it = j["templates"].begin(); it != j["templates"].end(); ++it)
            world.instantiate(engine::TemplateRef{fw.content().findTemplate(it.key())});
        for (int i = 0; i < kFrames; ++i) world.stepFrame(kFrameDt);
    }
    fw.content().removeTemplates(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzWorld& fw = fuzz::FuzzWorld::instance();
    std::string text(reinterpret_cast<const char*>(data), size);
    runScene(fw, text);
    runTemplates(fw, text);
    return 0;
}
