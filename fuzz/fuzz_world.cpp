/*
 * Builds one content set for the whole process and hands out new in-memory services on request.
 * The first instance() call silences the log, fills the registries, loads the content against them
 * and makes the scratch folder, which the destructor removes.
 */
#include "fuzz_world.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/register.hpp"
#include "engine/headless.hpp"
#include "engine/log.hpp"

#ifndef PYXALO_CONTENT_DIR
#define PYXALO_CONTENT_DIR "content"
#endif

namespace fuzz {

FuzzWorld& FuzzWorld::instance() {
    static FuzzWorld w;
    return w;
}

FuzzWorld::FuzzWorld() {
    // Inputs make the loader and the game complain on every run; nobody reads it.
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    // Both registries must be filled before the load below, which is handed them.
    app::registerAllComponents(m_registry);
    app::registerAllShapes(m_shapes);
    const char* env = std::getenv("PYXALO_CONTENT_DIR");
    std::string dir = env ? env : PYXALO_CONTENT_DIR;
    std::string error;
    m_content = engine::Content::load(dir, m_registry, m_shapes, error);
    if (!m_content) {
        // Goes to stderr because the log sink already swallows everything.
        std::fprintf(stderr, "fuzz: the content folder %s does not load: %s\n", dir.c_str(), error.c_str());
        std::abort();
    }
    // The process id keeps fuzzers running side by side out of each other's folder.
    m_tempDir = (std::filesystem::temp_directory_path() / ("pyxalo-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(m_tempDir);
}

FuzzWorld::~FuzzWorld() {
    std::error_code ec;
    // The error_code form reports a failed removal instead of throwing out of a destructor.
    std::filesystem::remove_all(m_tempDir, ec);
}

void FuzzWorld::freshServices(engine::Services& out) const {
    engine::HeadlessOptions options;
    options.dataDir = m_tempDir;
    options.lang = "en_US";
    options.inMemory = true;
    options.offscreenRenderer = false;
    options.clockStart = engine::LocalDateTime{2024, 6, 3, 12, 0, 0};
    engine::createHeadless(out, options);
    out.writePng = [](const engine::RgbImage&, const std::string&, std::string& error) {
        error = "no pictures while fuzzing";
        return false;
    };
    engine::Log::resetOnce();
}

}  // namespace fuzz
