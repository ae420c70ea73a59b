#pragma once
// Draws the active scene: world sprites through the camera, then the UI canvas on top. Also answers
// which UI element lies under a pointer.
#include <cstdint>
#include <vector>

#include "engine/math.hpp"
#include "engine/render.hpp"
#include "frame_signature.hpp"

namespace engine {

class World;
class GameObject;
class Component;

class RenderSystem final {
public:
    // Draws one frame into the world's renderer (does nothing without one). Does not present.
    void draw(World& world);
    // A hash of everything the frame would draw, without drawing it. The next draw() then also
    // tells the renderer which leading calls make a dimmed backdrop (Renderer::setBackdrop) and,
    // compared with the frame hashed before, the areas that changed (Renderer::setChangedAreas).
    uint64_t signature(World& world);
    // What is on screen is not the frame hashed last (the window was exposed or resized): the
    // next frame is drawn whole.
    void forgetShownFrame();
    // The topmost active UI element under a point in reference pixels that takes pointer events
    // (itself or through a parent), or null.
    GameObject* pick(World& world, Vec2 refPos);
    // The sprite was released from the content and the renderer (unused assets unloaded): its next
    // use hands it over again. A sprite the content no longer holds is handed over again anyway.
    void forgetSprite(int id);
    // Whether the current renderer holds the sprite (sprites reach it on their first draw, or when
    // the scene's assets are preloaded).
    bool spriteRegistered(int id) const;
    // Hands the world's renderer every sprite the content holds, so that none reaches it in the middle
    // of play (a back end may make its texture or canvas then).
    void registerLoaded(World& world);
    // The game's 9:16 area in output pixels, as of the last draw.
    const RectF& viewport() const { return m_viewport; }

private:
    struct WorldItem {
        int32_t order;
        uint32_t seq;  // creation order: equal orders draw in the order the objects were made
        Component* comp;
        bool particles;
    };
    struct View {
        float cx = 0, cy = 0;  // the camera's centre, world units
        float k = 96;          // reference pixels per world unit
    };
    struct Frame;

    void drawTo(World& world, Renderer& r);
    // Makes again the calls the signature just recorded: the same frame, without walking the objects.
    void drawMade(World& world, Renderer& r, const FrameMarks& frame);
    void useRenderer(Renderer& r);
    bool ensureSprite(World& world, Renderer& r, int id);
    void drawItem(World& world, Renderer& r, const View& view, const WorldItem& item);
    void drawUi(World& world, Renderer& r, GameObject& obj);
    void drawFocusRing(Renderer& r, const GameObject& obj);
    void pickIn(GameObject& obj, Vec2 p, GameObject*& hit) const;
    Vec2 toOutput(Vec2 ref) const { return {m_viewport.x + ref.x * m_scale, m_viewport.y + ref.y * m_scale}; }
    Vec2 toOutput(const View& view, Vec3 p) const;

    std::vector<WorldItem> m_items;
    bool m_hashing = false;
    std::vector<uint8_t> m_registered;  // by sprite id, for m_renderer
    const Renderer* m_renderer = nullptr;
    TextMetrics* m_metrics = nullptr;
    RectF m_viewport{0, 0, 1080, 1920};
    float m_scale = 1;
    // The calls of the frame on screen and of the one just hashed (storage reused frame to frame),
    // and the areas where they differ. The draw that follows a signature takes its backdrop from
    // m_shown, the frame just hashed.
    FrameMarks m_shown, m_marks;
    bool m_shownKnown = false;
    int64_t m_signedFrame = -1;  // the frame the last signature hashed, until it is drawn
    bool m_changedKnown = false;
    std::vector<RectF> m_changed;
};

}  // namespace engine
