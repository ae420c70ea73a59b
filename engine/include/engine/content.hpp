#pragma once
// Content: scenes and templates (one JSON format), generated sprites and sounds, configuration.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "engine/render.hpp"

namespace engine {

class ComponentRegistry;
class ShapeRegistry;
class AssetCache;

struct ComponentDesc {
    std::string type;
    nlohmann::json fields;  // designer values by field name
};

// An object description, with children and components: a scene's object or a template.
struct ObjectDesc {
    std::string name;
    std::string tag;
    bool active = true;
    Vec3 position;
    Vec3 rotationEuler;  // degrees
    Vec3 scale{1, 1, 1};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

struct Template {
    std::string name;
    std::string file;
    ObjectDesc root;
};

struct SpriteAsset {
    std::string name;
    float pixelsPerUnit = 100;
    bool tinted = false;  // the description's "tinted": drawn in changing tints in play
    // The size always; the pixels may have been let go once a back end keeps its own copy
    // (Content::dropSpritePixels): Content::spritePixels has them again.
    Bitmap image;
    bool pixelsDropped = false;
};

struct ClipAsset {
    std::string name;
    // The samples may have been let go once the sound device keeps its own copy
    // (Content::dropClipSamples): Content::clipSamples has them again.
    Pcm pcm;
    bool samplesDropped = false;
};

struct SceneDesc {
    std::string name;
    std::string file;
    Color clear{0, 0, 0, 1};
    std::vector<ObjectDesc> objects;
};

// Everything loaded from the content folder. Sprites and clips are generated when first asked for.
class Content {
public:
    // Reads the configuration, the sprite and sound descriptions and every template file; on error
    // returns null and sets a message naming the file, the object and the field. Both registries
    // must outlive the content: components are made from one, sprites drawn with the other.
    static std::unique_ptr<Content> load(const std::string& dir, const ComponentRegistry& registry,
                                         const ShapeRegistry& shapes, std::string& error);
    ~Content();
    // Keeps generated sprites and sounds in this folder between runs (empty: nowhere).
    void setCacheDir(const std::string& dir);

    const std::string& dir() const { return m_dir; }
    const ComponentRegistry& registry() const { return *m_registry; }

    // Scenes by build index (0 the menu). Parsed and checked on demand.
    int sceneCount() const { return int(m_sceneFiles.size()); }
    int sceneIndex(const std::string& name) const;  // -1 if unknown
    const std::string& sceneName(int index) const { return m_sceneNames[size_t(index)]; }
    std::shared_ptr<const SceneDesc> scene(int index, std::string& error);
    // Starts reading and checking scene `index` on another thread, for the scene() that asks for it;
    // meanwhile nothing else may change the content's scenes or templates. Unknown or already read:
    // nothing to do. With `generate`, the scene's pictures and sounds missing from the cache are
    // made there too (generateMissing), and nothing may use the content until finishPreparing().
    void prepareScene(int index, bool generate = false);
    // Waits for what prepareScene started and keeps the scene with those read.
    void finishPreparing();
    // A scene file outside the build list (tests, level designers).
    std::shared_ptr<const SceneDesc> sceneFile(const std::string& path, std::string& error);
    // A scene given as text; `shownName` stands for the file in messages and names the scene.
    std::shared_ptr<const SceneDesc> sceneText(const std::string& text, const std::string& shownName,
                                               std::string& error) const;
    // Reads and checks one more template file given as text. On error nothing of it is kept.
    bool addTemplatesText(const std::string& text, const std::string& file, std::string& error);
    // Forgets the templates read from `file` (nothing built from them may still be alive).
    void removeTemplates(const std::string& file);

    const Template* findTemplate(const std::string& name) const;
    int spriteId(const std::string& name) const;  // -1 if unknown
    int clipId(const std::string& name) const;
    const std::string& spriteName(int id) const;
    const std::string& clipName(int id) const;
    const SpriteAsset& sprite(int id);  // rasterised on first use
    // The sprite's description rasterised afresh at another size (an application icon): its measures in
    // pixels (outline, glow, corners, grid) scale with the width. Not cached; nullopt with `error` set.
    std::optional<Bitmap> spriteAtSize(int id, int width, int height, std::string& error) const;
    // The sprite's pixels, loaded again (from the cache, else rasterised) if they were dropped.
    const Bitmap& spritePixels(int id);
    // Frees a loaded sprite's pixels and keeps its size.
    void dropSpritePixels(int id);
    const ClipAsset& clip(int id);      // synthesised on first use
    // A piece of music generateMissing is still synthesising on another thread; once done, it is
    // kept like any clip read, and this says false.
    bool clipPending(int id);
    // Keeps (in memory and the cache) whatever music has been made since; never waits.
    void keepMadeClips();
    // The clip's samples, loaded again (from the cache, else synthesised) if they were dropped.
    const Pcm& clipSamples(int id);
    // Frees a loaded clip's samples.
    void dropClipSamples(int id);
    // How long the clip plays, in seconds, without synthesising it when it is not loaded (a run
    // without sound needs only that); 0 for a clip that cannot be made.
    double clipSeconds(int id);
    int spriteCount() const { return int(m_spriteDescs.size()); }
    int clipCount() const { return int(m_clipDescs.size()); }
    bool spriteLoaded(int id) const;
    bool clipLoaded(int id) const;
    void releaseSprite(int id);
    void releaseClip(int id);

    // Generates every sprite and sound that a scene, or any template, names, so that nothing is
    // generated in the middle of a match.
    void preload(const SceneDesc& scene);
    // Generates on a few threads, before the scene is first drawn, what of `preload`'s set neither
    // memory nor the asset cache holds (on a very first start, all of it), keeping it in memory and
    // the cache; what the cache holds is still read only when asked for. Nothing without a cache.
    // Music, the longest to make, goes on being synthesised after it returns (clipPending).
    void generateMissing(const SceneDesc& scene);
    // Marks the sprites and sounds that any template names (copies of them can appear at any time).
    void markTemplateAssets(std::vector<bool>& sprites, std::vector<bool>& clips) const;

    // A configuration text ("storeUrl", ...); empty if absent.
    std::string config(const std::string& key) const;

    // Parses and checks an object tree from JSON (used for scenes, templates and the fuzzers).
    bool parseObject(const nlohmann::json& j, const std::string& file, ObjectDesc& out, std::string& error) const;

private:
    Content();
    bool readTemplates(const nlohmann::json& j, const std::string& file, std::vector<std::string>& added,
                       std::string& error);
    bool checkTemplates(const std::vector<std::string>& names, std::string& error) const;
    // The sprite and sound ids that a scene, or any template, names.
    void sceneAssets(const SceneDesc& scene, std::vector<int>& sprites, std::vector<int>& clips) const;
    SpriteAsset spriteAsset(int id, std::optional<Bitmap> image, const std::string& error, const std::string& key);
    ClipAsset clipAsset(int id, std::optional<Pcm> pcm, const std::string& error, const std::string& key);
    SpriteAsset spriteMeta(int id) const;  // everything but the pixels

    std::string m_dir;
    const ComponentRegistry* m_registry = nullptr;
    const ShapeRegistry* m_shapes = nullptr;
    nlohmann::json m_config;
    std::vector<std::string> m_sceneFiles, m_sceneNames;
    std::map<int, std::shared_ptr<const SceneDesc>> m_scenes;
    std::map<std::string, std::unique_ptr<Template>> m_templates;
    std::vector<std::string> m_spriteNames, m_clipNames;
    std::vector<nlohmann::json> m_spriteDescs, m_clipDescs;
    std::map<std::string, int> m_spriteIds, m_clipIds;
    std::vector<std::optional<SpriteAsset>> m_sprites;
    std::vector<std::optional<ClipAsset>> m_clips;
    std::vector<double> m_clipSeconds;  // by clip: worked out without the samples; negative: not yet
    std::unique_ptr<AssetCache> m_cache;
    struct Prepared;
    std::unique_ptr<Prepared> m_prepared;  // a scene being read on another thread
    // Scene `index` of the build list read from its file, named as the list names it.
    std::shared_ptr<const SceneDesc> readListed(int index, std::string& error);
    struct PendingClip;
    std::vector<PendingClip> m_pendingClips;  // music being synthesised on other threads
    // Keeps the clip once its synthesis is done, waiting for it if `wait`; false while it runs on.
    bool takePendingClip(int id, bool wait);

    friend class ContentChecker;
};

}  // namespace engine
