/*
 * Loads a game's config, templates and scenes from JSON, checks them, and makes the sprites and
 * sounds they describe. load() reads the config, the asset descriptions and the templates; a scene
 * is parsed when asked for, or ahead of time on a thread started by prepareScene(). Pixels and
 * samples are made on first use, or in bulk by generateMissing(), and pass through a disk cache.
 * Names map to ids that index parallel arrays of names, descriptions and asset slots. The
 * background work reads those arrays and the templates, so code that changes templates first calls
 * finishPreparing(), and the destructor waits for the threads.
 */
#include "engine/content.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#ifndef __EMSCRIPTEN__
#include <system_error>
#include <thread>
#endif

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "art/sound_synth.hpp"
#include "art/sprite_raster.hpp"
#include "asset_cache.hpp"
#include "engine/json_parse.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "fields.hpp"

namespace engine {

using nlohmann::json;

namespace {

bool readFile(const std::string& path, std::string& out) {
    // Binary mode keeps the bytes as they are on disk, so a parser's byte offset still points at
    // the right character.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Parses JSON text; a syntax error names the file, the line and the column.
bool parseJson(const std::string& text, const std::string& file, json& out, std::string& error) {
    try {
        out = parseJsonText(text);
        return true;
    } catch (const JsonTooDeep& e) {
        error = fmt::format("{}: {}", file, e.what());
        return false;
    } catch (const json::parse_error& e) {
        size_t pos = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        size_t line = 1, col = 1;
        for (size_t i = 0; i < pos; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        auto cut = what.find("parse error");
        // Drops the library's bracketed exception id in front of the message.
        if (cut != std::string::npos) what = what.substr(cut);
        error = fmt::format("{}:{}:{}: syntax error: {}", file, line, col, what);
        return false;
    } catch (const json::exception&) {
        // The parser also throws out_of_range for a number too large for a double (1e400).
        error = fmt::format("{}: a number is too large", file);
        return false;
    }
}

// The path opens the file, while shown is the shorter name used in error messages.
bool loadJsonFile(const std::string& path, const std::string& shown, json& out, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = fmt::format("{}: cannot read the file", shown);
        return false;
    }
    return parseJson(text, shown, out, error);
}

// Accepts two or three numbers, and a missing z becomes 0. On failure out is left as it was, so
// the caller's default survives.
bool readVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (const json& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f};
    return true;
}

// Appends the name of the object and of its descendants, parents first. Duplicates are kept.
void collectNames(const ObjectDesc& d, std::vector<std::string>& out) {
    out.push_back(d.name);
    for (const auto& c : d.children) collectNames(c, out);
}

const ObjectDesc* findDesc(const ObjectDesc& d, const std::string& name) {
    if (d.name == name) return &d;
    for (const auto& c : d.children)
        if (const ObjectDesc* f = findDesc(c, name)) return f;
    return nullptr;
}

}  // namespace

// Checks the component fields of object trees, once every template and asset name is known.
class ContentChecker {
public:
    // Creates a throwaway component for each description and lets checkFields() try the fields
    // against it; no game object is involved. Stops at the first fault, parent before children.
    // The names are those of the whole scene or of the whole template, not just of this subtree.
    static bool check(const Content& content, const ObjectDesc& d, const std::string& file,
                      const std::vector<std::string>& names, std::string& error) {
        for (const ComponentDesc& cd : d.components) {
            auto c = content.registry().create(cd.type);
            std::string e;
            if (!checkFields(content, *c, cd.fields, names, e)) {
                error = fmt::format("{}: object \"{}\", component {}: {}", file, d.name, cd.type, e);
                return false;
            }
        }
        for (const ObjectDesc& child : d.children)
            if (!check(content, child, file, names, error)) return false;
        return true;
    }
};

// Turns one JSON object and its children into a description, stopping at the first fault. It
// checks the shape of the data, the keys and the component types, but leaves the component fields
// to ContentChecker, because they may refer to objects and templates that are not read yet.
bool Content::parseObject(const json& j, const std::string& file, ObjectDesc& out, std::string& error) const {
    if (!j.is_object()) {
        error = fmt::format("{}: an object description must be a JSON object", file);
        return false;
    }
    auto bad = [&](const std::string& what) {
        // Also used before the name itself has been checked, so it falls back to "?" instead of
        // assuming a text.
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "?";
        error = fmt::format("{}: object \"{}\": {}", file, name, what);
        return false;
    };
    if (!j.contains("name") || !j["name"].is_string()) return bad("needs a \"name\" text");
    out.name = j["name"].get<std::string>();
    static const std::set<std::string> keys = {"name", "tag", "active", "position", "rotation", "scale",
                                               "rect", "components", "children", "comment"};
    // Unknown keys are refused, so that a misspelt "postion" is reported rather than silently
    // ignored. "comment" is allowed and has no effect.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!keys.count(it.key())) return bad(fmt::format("unknown key \"{}\"", it.key()));
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) return bad("field \"tag\" expects a text");
        out.tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) return bad("field \"active\" expects true or false");
        out.active = j["active"].get<bool>();
    }
    if (j.contains("position") && !readVec3(j["position"], out.position)) return bad("field \"position\" expects [x, y] or [x, y, z]");
    if (j.contains("rotation") && !readVec3(j["rotation"], out.rotationEuler)) return bad("field \"rotation\" expects [x, y, z] degrees");
    if (j.contains("scale") && !readVec3(j["scale"], out.scale)) return bad("field \"scale\" expects [x, y, z]");
    // readVec3() fills a missing z with 0, which would flatten the object: [2, 3] has to become
    // (2, 3, 1).
    if (j.contains("scale") && j["scale"].size() == 2) out.scale.z = 1;
    if (j.contains("rect")) {
        // UI shorthand: [x, y, width, height] in reference pixels, relative to the parent.
        const json& r = j["rect"];
        if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() || !r[2].is_number() || !r[3].is_number())
            return bad("field \"rect\" expects [x, y, width, height]");
        // Comes after "position" was read and so replaces it. [10, 20, 200, 50] gives the position
        // (10, 20, 0) and a RectTransform of size 200 by 50, placed ahead of the listed
        // components.
        out.position = {r[0].get<float>(), r[1].get<float>(), 0};
        out.components.push_back({"RectTransform", json{{"size", {r[2], r[3]}}}});
    }
    if (j.contains("components")) {
        if (!j["components"].is_array()) return bad("field \"components\" expects an array");
        for (const json& cj : j["components"]) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                return bad("each component needs a \"type\" text");
            std::string type = cj["type"].get<std::string>();
            if (!m_registry->has(type)) return bad(fmt::format("unknown component \"{}\"", type));
            json fields = cj;
            // The type is kept beside the fields; left among them it would be checked as a field
            // of the component.
            fields.erase("type");
            out.components.push_back({type, std::move(fields)});
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) return bad("field \"children\" expects an array");
        for (const json& cj : j["children"]) {
            ObjectDesc child;
            // The nested call has already written an error naming the child, so it is passed up
            // without going through bad().
            if (!parseObject(cj, file, child, error)) return false;
            out.children.push_back(std::move(child));
        }
    }
    return true;
}

// Adds a file's templates to m_templates without checking their component fields; checkTemplates()
// must follow once all the names are known. A name counts as defined twice whichever file it came
// from. After a failure the templates read so far stay in the map, and added lists them.
bool Content::readTemplates(const json& j, const std::string& file, std::vector<std::string>& added,
                            std::string& error) {
    if (!j.is_object() || !j.contains("templates") || !j["templates"].is_object()) {
        error = fmt::format("{}: needs a \"templates\" object", file);
        return false;
    }
    for (auto it = j["templates"].begin(); it != j["templates"].end(); ++it) {
        auto t = std::make_unique<Template>();
        t->name = it.key();
        t->file = file;
        if (!parseObject(it.value(), file, t->root, error)) return false;
        if (m_templates.count(t->name)) {
            error = fmt::format("{}: template \"{}\" is defined twice", file, t->name);
            return false;
        }
        added.push_back(t->name);
        m_templates[t->name] = std::move(t);
    }
    return true;
}

// References are checked against the names inside the template's own tree, since each template is
// checked with its own list.
bool Content::checkTemplates(const std::vector<std::string>& names, std::string& error) const {
    for (const std::string& name : names) {
        const Template& t = *m_templates.at(name);
        std::vector<std::string> inside;
        collectNames(t.root, inside);
        if (!ContentChecker::check(*this, t.root, t.file, inside, error)) return false;
    }
    return true;
}

bool Content::addTemplatesText(const std::string& text, const std::string& file, std::string& error) {
    finishPreparing();  // the scene being read checks its names against the templates
    json j;
    std::vector<std::string> added;
    bool ok = parseJson(text, file, j, error) && readTemplates(j, file, added, error) && checkTemplates(added, error);
    // Takes back a half-read file. It goes by the file name, so templates that an earlier call
    // added under the same name are removed too.
    if (!ok) removeTemplates(file);
    return ok;
}

void Content::removeTemplates(const std::string& file) {
    // The thread preparing a scene looks into m_templates, so it has to be done before entries are
    // erased.
    finishPreparing();
    std::erase_if(m_templates, [&](const auto& entry) { return entry.second->file == file; });
}

// The one scene being read ahead on another thread. The future holds null if reading it failed.
struct Content::Prepared {
    int index = -1;
    std::future<std::shared_ptr<const SceneDesc>> scene;
};

// A clip being synthesised on its own thread. The cache key travels with it so that
// takePendingClip() can save the result, and the error text so that the thread taking the clip can
// log it.
struct Content::PendingClip {
    int id = -1;
    std::string key;
    struct Made {
        std::optional<Pcm> pcm;
        std::string error;
    };
    std::future<Made> made;
};

Content::Content() : m_cache(std::make_unique<AssetCache>()) {}
Content::~Content() {
    // Both read this content.
    if (m_prepared) m_prepared->scene.wait();
    for (PendingClip& p : m_pendingClips) p.made.wait();
}

void Content::setCacheDir(const std::string& dir) { m_cache->setDir(dir); }

std::unique_ptr<Content> Content::load(const std::string& dir, const ComponentRegistry& registry,
                                       const ShapeRegistry& shapes, std::string& error) {
    auto c = std::unique_ptr<Content>(new Content());
    c->m_dir = dir;
    // Only the addresses are kept, so both registries have to outlive the content.
    c->m_registry = &registry;
    c->m_shapes = &shapes;
    if (!loadJsonFile(dir + "/config.json", "config.json", c->m_config, error)) return nullptr;
    const json& cfg = c->m_config;
    if (!cfg.is_object() || !cfg.contains("scenes") || !cfg["scenes"].is_array()) {
        error = "config.json: needs a \"scenes\" array of scene files";
        return nullptr;
    }
    for (const json& s : cfg["scenes"]) {
        if (!s.is_string()) {
            error = "config.json: \"scenes\" holds file names";
            return nullptr;
        }
        c->m_sceneFiles.push_back(s.get<std::string>());
        // The scene's name is its file name without folder and extension.
        std::string n = s.get<std::string>();
        // "scenes/menu.json" becomes "menu". Without a slash find_last_of() gives npos, and npos +
        // 1 wraps to 0, so the whole text is kept.
        n = n.substr(n.find_last_of('/') + 1);
        n = n.substr(0, n.find_last_of('.'));
        c->m_sceneNames.push_back(n);
    }

    auto loadAssets = [&](const char* key, const char* section, std::vector<std::string>& names,
                          std::vector<json>& descs, std::map<std::string, int>& ids) {
        // A section the config does not mention is optional: it leaves the lists empty and counts
        // as success.
        if (!cfg.contains(key)) return true;
        std::string file = cfg[key].get<std::string>();
        json j;
        if (!loadJsonFile(dir + "/" + file, file, j, error)) return false;
        if (!j.is_object() || !j.contains(section) || !j[section].is_object()) {
            error = fmt::format("{}: needs a \"{}\" object", file, section);
            return false;
        }
        for (auto it = j[section].begin(); it != j[section].end(); ++it) {
            // The id is the position in the lists, so the names and descriptions must be filled
            // together and stay in step.
            ids[it.key()] = int(names.size());
            names.push_back(it.key());
            descs.push_back(it.value());
        }
        return true;
    };
    if (!loadAssets("sprites", "sprites", c->m_spriteNames, c->m_spriteDescs, c->m_spriteIds)) return nullptr;
    if (!loadAssets("sounds", "sounds", c->m_clipNames, c->m_clipDescs, c->m_clipIds)) return nullptr;
    // The slots start empty and are sized once, after the descriptions are complete. References
    // handed out by sprite() and clip() point into these vectors, so resizing them later would
    // leave those dangling.
    c->m_sprites.resize(c->m_spriteDescs.size());
    c->m_clips.resize(c->m_clipDescs.size());
    // -1 marks a length not worked out yet; clipSeconds() replaces it on demand.
    c->m_clipSeconds.resize(c->m_clipDescs.size(), -1);

    // Templates: read every file first, so that templates may refer to one another.
    if (cfg.contains("templates")) {
        std::vector<std::string> added;
        for (const json& f : cfg["templates"]) {
            std::string file = f.get<std::string>();
            json j;
            if (!loadJsonFile(dir + "/" + file, file, j, error)) return nullptr;
            if (!c->readTemplates(j, file, added, error)) return nullptr;
        }
        // Checked in name order, so that of several faults the same one is always reported.
        std::sort(added.begin(), added.end());
        if (!c->checkTemplates(added, error)) return nullptr;
    }
    return c;
}

// With two scenes of the same name the first in the list wins; -1 means there is none.
int Content::sceneIndex(const std::string& name) const {
    for (size_t i = 0; i < m_sceneNames.size(); ++i)
        if (m_sceneNames[i] == name) return int(i);
    return -1;
}

void Content::prepareScene(int index, bool generate) {
#ifdef __EMSCRIPTEN__
    (void)index, (void)generate;  // one thread: the scene is read when asked for
#else
    // Only one scene is prepared at a time: a second request is dropped, not queued, until
    // finishPreparing() has collected the first. An index out of range or already loaded is
    // ignored as well.
    if (m_prepared || index < 0 || index >= sceneCount() || m_scenes.count(index)) return;
    m_prepared = std::make_unique<Prepared>();
    m_prepared->index = index;
    // The thread works on this object, which is why the destructor waits for it. It does not store
    // the scene itself: m_scenes is filled by finishPreparing() on the caller's thread.
    m_prepared->scene = std::async(std::launch::async, [this, index, generate] {
        std::string error;  // a scene that fails is read again when asked for, and says why then
        auto scene = readListed(index, error);
        if (scene && generate) generateMissing(*scene);
        return scene;
    });
#endif
}

// Waits for the scene being prepared, if there is one, and stores it. Everything that reads
// m_scenes or changes m_templates goes through here first. A failed scene is not stored, so
// scene() reads it again and reports the error.
void Content::finishPreparing() {
    if (!m_prepared) return;
    std::unique_ptr<Prepared> p = std::move(m_prepared);
    if (auto s = p->scene.get()) m_scenes[p->index] = std::move(s);
}

std::shared_ptr<const SceneDesc> Content::readListed(int index, std::string& error) {
    auto s = sceneFile(m_dir + "/" + m_sceneFiles[size_t(index)], error);
    if (!s) return nullptr;
    // The description is shared as const, so the name from the build list is set on a copy.
    auto named = std::make_shared<SceneDesc>(*s);
    named->name = m_sceneNames[size_t(index)];
    return named;
}

std::shared_ptr<const SceneDesc> Content::scene(int index, std::string& error) {
    // Must precede the lookup: a scene still being prepared would otherwise be missed and read a
    // second time.
    finishPreparing();
    auto it = m_scenes.find(index);
    if (it != m_scenes.end()) return it->second;
    if (index < 0 || index >= sceneCount()) {
        error = fmt::format("scene index {} is not in the build list", index);
        return nullptr;
    }
    auto s = readListed(index, error);
    // Only a success is remembered, so a scene file that was faulty can be corrected and asked for
    // again.
    if (s) m_scenes[index] = s;
    return s;
}

// Reads a scene from any path, afresh on each call; only scene() keeps results.
std::shared_ptr<const SceneDesc> Content::sceneFile(const std::string& path, std::string& error) {
    std::string shown = path;
    // Messages show files below the content folder relative to it; other paths are shown in full.
    if (shown.rfind(m_dir + "/", 0) == 0) shown = shown.substr(m_dir.size() + 1);
    std::string text;
    if (!readFile(path, text)) {
        error = fmt::format("{}: cannot read the file", shown);
        return nullptr;
    }
    auto s = sceneText(text, shown, error);
    if (!s) return nullptr;
    auto named = std::make_shared<SceneDesc>(*s);
    std::string n = path.substr(path.find_last_of('/') + 1);
    named->name = n.substr(0, n.find_last_of('.'));
    return named;
}

// Parses and checks a scene without storing it. It reads the templates but does not wait for a
// scene being prepared, since it also runs on the preparing thread, where waiting would be waiting
// for itself.
std::shared_ptr<const SceneDesc> Content::sceneText(const std::string& text, const std::string& shown,
                                                    std::string& error) const {
    json j;
    if (!parseJson(text, shown, j, error)) return nullptr;
    auto s = std::make_shared<SceneDesc>();
    s->file = shown;
    std::string n = shown.substr(shown.find_last_of('/') + 1);
    s->name = n.substr(0, n.find_last_of('.'));
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        error = fmt::format("{}: a scene needs an \"objects\" array", shown);
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "objects" && it.key() != "clear" && it.key() != "comment") {
            error = fmt::format("{}: unknown scene key \"{}\"", shown, it.key());
            return nullptr;
        }
    }
    if (j.contains("clear")) {
        const json& cl = j["clear"];
        if (!cl.is_array() || cl.size() < 3 || !cl[0].is_number() || !cl[1].is_number() || !cl[2].is_number()) {
            error = fmt::format("{}: \"clear\" expects [r, g, b]", shown);
            return nullptr;
        }
        // The alpha is fixed at 1, and values after the third are ignored.
        s->clear = {cl[0].get<float>(), cl[1].get<float>(), cl[2].get<float>(), 1};
    }
    for (const json& oj : j["objects"]) {
        ObjectDesc d;
        if (!parseObject(oj, shown, d, error)) return nullptr;
        s->objects.push_back(std::move(d));
    }
    // The names of all objects are gathered before the first check, so that an object may refer to
    // one further down the file.
    std::vector<std::string> names;
    for (const auto& d : s->objects) collectNames(d, names);
    for (const auto& d : s->objects)
        if (!ContentChecker::check(*this, d, shown, names, error)) return nullptr;
    // Component references must land on an object that has that component.
    (void)findDesc;
    return s;
}

// Null for an unknown name. The pointer stays valid while other templates come and go, and ends
// when removeTemplates() drops this one.
const Template* Content::findTemplate(const std::string& name) const {
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : it->second.get();
}

int Content::spriteId(const std::string& name) const {
    auto it = m_spriteIds.find(name);
    return it == m_spriteIds.end() ? -1 : it->second;
}

int Content::clipId(const std::string& name) const {
    auto it = m_clipIds.find(name);
    return it == m_clipIds.end() ? -1 : it->second;
}

// An id out of range gives a shared empty text; it is static because a reference is returned.
const std::string& Content::spriteName(int id) const {
    static const std::string none;
    return id >= 0 && size_t(id) < m_spriteNames.size() ? m_spriteNames[size_t(id)] : none;
}

const std::string& Content::clipName(int id) const {
    static const std::string none;
    return id >= 0 && size_t(id) < m_clipNames.size() ? m_clipNames[size_t(id)] : none;
}

// For a caller that needs the pixels themselves: after dropSpritePixels() the slot is emptied
// first, so that sprite() loads or draws it again. That ends references to the old asset. The id
// must be valid.
const Bitmap& Content::spritePixels(int id) {
    auto& slot = m_sprites[size_t(id)];
    if (slot && slot->pixelsDropped) slot.reset();
    return sprite(id).image;
}

void Content::dropSpritePixels(int id) {
    // The slot itself stays filled, so sprite() keeps returning the size and settings, with an
    // empty pixel buffer.
    if (!spriteLoaded(id)) return;
    SpriteAsset& a = *m_sprites[size_t(id)];
    // Assigning {} would keep the capacity: swap the buffer out to give it back.
    std::vector<uint8_t>().swap(a.image.rgba);
    a.pixelsDropped = true;
}

// The part of a sprite that comes straight from its description. The cache holds only the image,
// so a cached sprite needs this as much as a freshly drawn one. Missing or mistyped values keep
// the defaults.
SpriteAsset Content::spriteMeta(int id) const {
    SpriteAsset a;
    a.name = m_spriteNames[size_t(id)];
    const json& d = m_spriteDescs[size_t(id)];
    if (d.contains("ppu") && d["ppu"].is_number()) a.pixelsPerUnit = d["ppu"].get<float>();
    if (d.contains("tinted") && d["tinted"].is_boolean()) a.tinted = d["tinted"].get<bool>();
    return a;
}

// Turns the result of drawing into an asset, for sprite() and generateMissing() alike. It writes
// the cache and the log, so it runs on the collecting thread and not in the drawing helpers.
SpriteAsset Content::spriteAsset(int id, std::optional<Bitmap> image, const std::string& error, const std::string& key) {
    SpriteAsset a = spriteMeta(id);
    if (image) {
        a.image = std::move(*image);
        m_cache->save(key, a.image);
    } else {
        Log::error(fmt::format("sprite \"{}\": {}", a.name, error));
        // A single opaque magenta pixel stands in for a sprite that failed. It fills the slot, so
        // the error is not repeated at every use, but it is not cached, so a later run tries
        // again.
        a.image = {1, 1, {255, 0, 255, 255}};
    }
    return a;
}

// Fills the slot on first use, from the cache if possible and by drawing otherwise. The id is not
// checked here. The reference holds until the sprite is released or made again.
const SpriteAsset& Content::sprite(int id) {
    auto& slot = m_sprites[size_t(id)];
    if (!slot) {
        const json& d = m_spriteDescs[size_t(id)];
        std::string key = m_cache->enabled() ? m_cache->keyFor(m_spriteNames[size_t(id)], d) : std::string();
        Bitmap cached;
        if (m_cache->load(key, cached)) {
            slot = spriteMeta(id);
            slot->image = std::move(cached);
        } else {
            std::string err;
            auto img = art::rasterizeSprite(d, *m_shapes, err);
            slot = spriteAsset(id, std::move(img), err, key);
        }
    }
    return *slot;
}

// Draws a sprite at another size, bypassing the slots and the cache, so each call draws anew.
std::optional<Bitmap> Content::spriteAtSize(int id, int width, int height, std::string& error) const {
    if (id < 0 || size_t(id) >= m_spriteDescs.size()) {
        error = "no such sprite";
        return std::nullopt;
    }
    json d = m_spriteDescs[size_t(id)];
    // Lengths given in pixels must grow with the picture. A description 64 wide asked for at 128
    // gives k = 2, so an outlineWidth of 3 becomes 6. Only the width sets the factor; without a
    // positive "w" it stays 1.
    const double k = d.value("w", 0) > 0 ? double(width) / d["w"].get<double>() : 1.0;
    for (const char* key : {"outlineWidth", "glowRadius", "radius", "gridSize"})
        if (d.contains(key) && d[key].is_number()) d[key] = d[key].get<double>() * k;
    d["w"] = width;
    d["h"] = height;
    return art::rasterizeSprite(d, *m_shapes, error);
}

// The counterpart of spriteAsset(). A clip that failed becomes an asset without samples: it counts
// as loaded and is not made again at each use, and nothing is cached.
ClipAsset Content::clipAsset(int id, std::optional<Pcm> pcm, const std::string& error, const std::string& key) {
    ClipAsset a;
    a.name = m_clipNames[size_t(id)];
    if (pcm) {
        a.pcm = std::move(*pcm);
        m_cache->save(key, a.pcm);
    } else {
        Log::error(fmt::format("sound \"{}\": {}", a.name, error));
    }
    return a;
}

// Moves a clip made on its own thread into its slot. True means that nothing is pending for this
// id any more, also when nothing ever was; false means it is still being made, which happens only
// without wait.
bool Content::takePendingClip(int id, bool wait) {
    auto it = std::find_if(m_pendingClips.begin(), m_pendingClips.end(), [&](const PendingClip& p) { return p.id == id; });
    if (it == m_pendingClips.end()) return true;
    // A timeout of zero asks whether the result is there without blocking.
    if (!wait && it->made.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    PendingClip::Made made = it->made.get();
    m_clips[size_t(id)] = clipAsset(id, std::move(made.pcm), made.error, it->key);
    m_pendingClips.erase(it);
    return true;
}

// More than a question: a clip that has just finished is moved into its slot by the asking.
bool Content::clipPending(int id) { return !takePendingClip(id, false); }

void Content::keepMadeClips() {
    // Runs backwards, because taking a clip erases its entry and moves the later ones down; those
    // have been visited already.
    for (size_t i = m_pendingClips.size(); i-- > 0;) takePendingClip(m_pendingClips[i].id, false);
}

const ClipAsset& Content::clip(int id) {
    // Blocks until a clip that is still being made is done, rather than synthesising it a second
    // time. A caller that must not wait asks clipPending() first.
    takePendingClip(id, true);
    auto& slot = m_clips[size_t(id)];
    if (!slot) {
        const json& d = m_clipDescs[size_t(id)];
        std::string key = m_cache->enabled() ? m_cache->keyFor(m_clipNames[size_t(id)], d) : std::string();
        ClipAsset a;
        a.name = m_clipNames[size_t(id)];
        if (m_cache->load(key, a.pcm)) {
            slot = std::move(a);
        } else {
            std::string err;
            auto pcm = art::synthesizeSound(d, err);
            slot = clipAsset(id, std::move(pcm), err, key);
        }
    }
    return *slot;
}

const Pcm& Content::clipSamples(int id) {
    auto& slot = m_clips[size_t(id)];
    // clip() treats a slot with dropped samples as filled, so it has to be emptied to get the
    // samples back.
    if (slot && slot->samplesDropped) slot.reset();
    return clip(id).pcm;
}

void Content::dropClipSamples(int id) {
    if (!clipLoaded(id)) return;
    // Its length stays known without the samples (and without working it out in the middle of play).
    m_clipSeconds[size_t(id)] = clipSeconds(id);
    // The length had to be taken before this point, since it is counted from the samples. A
    // repeated call does no harm: clipSeconds() then returns the stored length.
    ClipAsset& a = *m_clips[size_t(id)];
    std::vector<int16_t>().swap(a.pcm.samples);
    a.samplesDropped = true;
}

double Content::clipSeconds(int id) {
    if (id < 0 || size_t(id) >= m_clipDescs.size()) return 0;
    if (clipLoaded(id) && !m_clips[size_t(id)]->samplesDropped) {
        const Pcm& pcm = m_clips[size_t(id)]->pcm;
        return pcm.sampleRate > 0 ? double(pcm.samples.size()) / pcm.sampleRate : 0;
    }
    double& seconds = m_clipSeconds[size_t(id)];
    if (seconds < 0) {
        std::string err;
        std::optional<size_t> n = art::soundLength(m_clipDescs[size_t(id)], err);
        // A description whose length cannot be worked out is stored as 0, not -1, so it is not
        // tried again on each call.
        seconds = n ? double(*n) / art::kSynthRate : 0;
    }
    return seconds;
}

bool Content::spriteLoaded(int id) const { return id >= 0 && size_t(id) < m_sprites.size() && m_sprites[size_t(id)].has_value(); }
bool Content::clipLoaded(int id) const { return id >= 0 && size_t(id) < m_clips.size() && m_clips[size_t(id)].has_value(); }
void Content::releaseSprite(int id) { if (spriteLoaded(id)) m_sprites[size_t(id)].reset(); }
void Content::releaseClip(int id) { if (clipLoaded(id)) m_clips[size_t(id)].reset(); }

namespace {
// Every text in a tree of designer values.
void collectTexts(const json& j, std::vector<const std::string*>& out) {
    // Pointers into the JSON rather than copies: the tree must stay alive and unchanged while the
    // list is used. Only values are collected, not keys.
    if (j.is_string()) out.push_back(&j.get_ref<const std::string&>());
    else if (j.is_array() || j.is_object())
        for (const json& e : j) collectTexts(e, out);
}
void collectTexts(const ObjectDesc& d, std::vector<const std::string*>& out) {
    // Only component fields count; object names and tags are left out.
    for (const ComponentDesc& c : d.components) collectTexts(c.fields, out);
    for (const ObjectDesc& child : d.children) collectTexts(child, out);
}
}  // namespace

// Finds assets by comparing every text with the asset names, whatever field it sits in. A label
// reading "coin" therefore also pulls in a sprite called "coin", which costs some loading but
// misses no plain reference. Ids may appear more than once.
void Content::sceneAssets(const SceneDesc& scene, std::vector<int>& sprites, std::vector<int>& clips) const {
    std::vector<const std::string*> texts;
    for (const ObjectDesc& d : scene.objects) collectTexts(d, texts);
    // Every template is included, whether or not the scene mentions it, since code may spawn one
    // by name.
    for (const auto& [name, t] : m_templates) collectTexts(t->root, texts);
    for (const std::string* s : texts) {
        // Tested separately, as one text may name both a sprite and a clip.
        if (int id = spriteId(*s); id >= 0) sprites.push_back(id);
        if (int id = clipId(*s); id >= 0) clips.push_back(id);
    }
}

// Fills the slots of everything the scene may use, on the calling thread. Repeated ids are cheap,
// as the second call finds the slot filled. After generateMissing() most of the work is reading
// the cache.
void Content::preload(const SceneDesc& scene) {
    std::vector<int> sprites, clips;
    sceneAssets(scene, sprites, clips);
    for (int id : sprites) sprite(id);
    for (int id : clips)
        if (!clipPending(id)) clip(id);  // music still being made arrives on its own
}

#ifndef __EMSCRIPTEN__
namespace {

// A thread that makes something the next frames need not wait for runs at a lower priority, so
// that on a machine with few cores it leaves them to the frame.
void yieldToTheFrame() {
#ifdef __linux__
    // On Linux a thread id given to PRIO_PROCESS changes that thread alone, not the whole process.
    // Higher numbers mean lower priority.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace
#endif

// Makes the assets a scene needs that are neither in memory nor in the cache, using several
// threads. What the cache already holds is not loaded here; sprite() and clip() do that on first
// use. Without a cache it does nothing, and assets are made one by one when asked for.
void Content::generateMissing(const SceneDesc& scene) {
    if (!m_cache->enabled()) return;
    std::vector<int> sprites, clips;
    sceneAssets(scene, sprites, clips);
    struct Job {
        int id = -1;
        bool isSprite = true;
        std::string key, error;
        std::optional<Bitmap> image;
        std::optional<Pcm> pcm;
        double cost = 0;
    };
    std::vector<Job> jobs;
    // sceneAssets() may repeat an id; these flags keep two threads from making the same asset.
    std::vector<bool> seenSprite(m_sprites.size()), seenClip(m_clips.size());
    for (int id : sprites) {
        if (seenSprite[size_t(id)] || m_sprites[size_t(id)]) continue;
        seenSprite[size_t(id)] = true;
        std::string key = m_cache->keyFor(m_spriteNames[size_t(id)], m_spriteDescs[size_t(id)]);
        if (!m_cache->has(key, false)) jobs.push_back({id, true, std::move(key), {}, {}, {}});
    }
    for (int id : clips) {
        if (seenClip[size_t(id)] || m_clips[size_t(id)] || clipPending(id)) continue;
        seenClip[size_t(id)] = true;
        std::string key = m_cache->keyFor(m_clipNames[size_t(id)], m_clipDescs[size_t(id)]);
        if (m_cache->has(key, true)) continue;
#ifndef __EMSCRIPTEN__
        // Music takes longest, and a scene can show before it plays: it is made on a thread of its
        // own, which the scene's first frame does not wait for.
        const json& d = m_clipDescs[size_t(id)];
        if (d.is_object() && d.contains("music")) {
            try {
                // The key is copied, not moved, because the job below still needs it if no thread
                // can be started. In that case std::async throws before anything is added to
                // m_pendingClips. The captured description is an element of m_clipDescs, which
                // outlives the thread because the destructor waits for it.
                m_pendingClips.push_back({id, key, std::async(std::launch::async, [&d] {
                                              yieldToTheFrame();
                                              PendingClip::Made m;
                                              m.pcm = art::synthesizeSound(d, m.error);
                                              return m;
                                          })});
                continue;
            } catch (const std::system_error&) {
                // No thread to spare: made with the rest.
            }
        }
#endif
        jobs.push_back({id, false, std::move(key), {}, {}, {}});
    }
    // Also protects the helper count below, where jobs.size() - 1 would wrap around for an empty
    // list.
    if (jobs.empty()) return;
    // The longest first, so that no thread starts one when the others are done: a piece of music
    // takes as long as a third of the menu's sprites together (30 ms of 60 when it went last).
    auto cost = [&](const Job& j) {
        const json& d = j.isSprite ? m_spriteDescs[size_t(j.id)] : m_clipDescs[size_t(j.id)];
        auto number = [&](const char* key, double fallback) {
            return d.is_object() && d.contains(key) && d[key].is_number() ? d[key].get<double>() : fallback;
        };
        // Pixels for a sprite and samples for a sound, compared as if they cost the same. A sprite
        // of 128 by 64 counts 8192, and one without a size 4096. Music gets a figure far above
        // both, so it goes first.
        if (j.isSprite) return number("w", 64) * number("h", 64);
        if (d.is_object() && d.contains("music")) return 1e12;
        return number("duration", 1) * art::kSynthRate;
    };
    // Worked out once per job, so that the sort does not look into the JSON at every comparison.
    for (Job& j : jobs) j.cost = cost(j);
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.cost > b.cost; });
    // Rasterising and synthesising read only their own description, so they run side by side; the
    // results go into memory and the cache on this thread.
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter hands each index to exactly one thread, so a job is written by one
        // thread only and needs no lock. The jobs vector must not change size while this runs.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            Job& j = jobs[i];
            if (j.isSprite) j.image = art::rasterizeSprite(m_spriteDescs[size_t(j.id)], *m_shapes, j.error);
            else j.pcm = art::synthesizeSound(m_clipDescs[size_t(j.id)], j.error);
        }
    };
#ifdef __EMSCRIPTEN__
    work();
#else
    // This thread works too, hence one less than the cores and than the jobs. Four cores and three
    // jobs give min(7, 3, 2) = 2 helpers. hardware_concurrency() may return 0 when unknown, which
    // max() turns into no helpers.
    const size_t helpers = std::min<size_t>({7, std::max(1u, std::thread::hardware_concurrency()) - 1, jobs.size() - 1});
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers: this thread does the rest
        }
    }
    work();
    // The results may be read only after all helpers have ended. Destroying a thread that was not
    // joined would also end the program.
    for (std::thread& t : threads) t.join();
#endif
    for (Job& j : jobs) {
        if (j.isSprite) m_sprites[size_t(j.id)] = spriteAsset(j.id, std::move(j.image), j.error, j.key);
        else m_clips[size_t(j.id)] = clipAsset(j.id, std::move(j.pcm), j.error, j.key);
    }
}

// Sets the flags of assets named by any template and leaves the others as they are, so a caller
// can add marks of its own. The caller sizes the vectors; ids beyond their end are skipped.
void Content::markTemplateAssets(std::vector<bool>& sprites, std::vector<bool>& clips) const {
    std::vector<const std::string*> texts;
    for (const auto& [name, t] : m_templates) collectTexts(t->root, texts);
    for (const std::string* s : texts) {
        if (int id = spriteId(*s); id >= 0 && size_t(id) < sprites.size()) sprites[size_t(id)] = true;
        if (int id = clipId(*s); id >= 0 && size_t(id) < clips.size()) clips[size_t(id)] = true;
    }
}

// Only texts are returned: a missing key and a value of another type, such as a number, both give
// an empty text.
std::string Content::config(const std::string& key) const {
    if (m_config.contains(key) && m_config[key].is_string()) return m_config[key].get<std::string>();
    return {};
}

}  // namespace engine
