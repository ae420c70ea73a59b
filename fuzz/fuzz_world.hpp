#pragma once
// What every fuzz target shares: the real content, read once, and fresh quiet services for each
// input, so that one input never sees what an earlier one stored, scheduled or logged.
#include <memory>
#include <string>

#include "engine/content.hpp"
#include "engine/platform.hpp"
#include "engine/registry.hpp"

namespace fuzz {

class FuzzWorld final {
public:
    // Reads the content folder ($PYXALO_CONTENT_DIR, else the source tree's) or aborts.
    static FuzzWorld& instance();
    ~FuzzWorld();
    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;

    engine::Content& content() { return *m_content; }
    // The headless platform in memory: a fresh store and reminder list, a clock that stands still,
    // no renderer, and no pictures written.
    void freshServices(engine::Services& out) const;
    // A scratch folder for this process (scene files handed to the world's loader).
    const std::string& tempDir() const { return m_tempDir; }

private:
    FuzzWorld();
    engine::ComponentRegistry m_registry;
    engine::ShapeRegistry m_shapes;
    std::unique_ptr<engine::Content> m_content;
    std::string m_tempDir;
};

}  // namespace fuzz
