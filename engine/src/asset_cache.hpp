#pragma once
// Generated sprites and sounds kept on disk between runs, so that a start after the first need not
// rasterise and synthesise again. A cache entry is keyed by the asset's name, its description and
// the program build, so a changed description or a rebuilt program never reads a stale entry.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio.hpp"
#include "engine/render.hpp"

namespace engine {

class AssetCache final {
public:
    // An empty folder turns the cache off.
    void setDir(std::string dir);
    bool enabled() const { return !m_dir.empty(); }
    std::string keyFor(const std::string& name, const nlohmann::json& desc) const;
    // Whether an entry is on disk (not whether it reads back whole).
    bool has(const std::string& key, bool sound) const;
    bool load(const std::string& key, Bitmap& out) const;
    bool load(const std::string& key, Pcm& out) const;
    void save(const std::string& key, const Bitmap& b) const;
    void save(const std::string& key, const Pcm& p) const;

private:
    std::string m_dir;
    uint64_t m_build = 0;
};

}  // namespace engine
