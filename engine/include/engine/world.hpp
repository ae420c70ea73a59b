#pragma once
// The world: the active scene's objects, the frame loop, time, delayed calls, physics contacts, scene
// loading and the platform services. One stepFrame() call is one whole frame. Its parts live in
// world.cpp (the object table), world_scene.cpp (scene building), world_loop.cpp (the frame) and
// world_invoke.cpp (delayed calls).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/platform.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"

namespace engine {

class PhysicsSystem;
class RenderSystem;
class Scheduler;
class UiFocus;

class World final {
public:
    World(Services& services, Content& content, uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that ObjectRef and ComponentRef resolve against (the most recently created one).
    static World* current();
    // Makes this the world they resolve against again (after another one came and went beside it).
    void makeCurrent();

    // --- frame ---
    // Runs one frame of `unscaledDt` seconds of real time.
    void stepFrame(float unscaledDt);
    // The application was paused or resumed: reaches onApplicationPause of every active component.
    void applicationPause(bool paused);
    // Routines that run after the frame has been drawn (a screenshot waits for this point).
    void atEndOfFrame(std::function<void()> fn);

    // --- scenes ---
    // Takes effect at the start of the next frame.
    void loadScene(int index);
    void loadScene(std::string_view name);
    // A scene file outside the build list.
    void loadSceneFile(const std::string& path);
    const std::string& activeSceneName() const { return m_sceneName; }
    int activeSceneIndex() const { return m_sceneIndex; }
    // The last scene load failed (the old scene stays); the message names file, object and field.
    const std::string& loadError() const { return m_loadError; }
    bool hasPendingLoad() const { return m_pendingLoad.has_value(); }

    // --- objects ---
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    GameObject* resolve(ObjectId id) const;
    // Active objects only.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    int countWithTag(std::string_view tag) const;
    // Any object of the scene by name, active or not (the loader and the scenario runner).
    GameObject* findAny(std::string_view name) const;
    // Copies a template into the scene at a position and rotation (world space).
    GameObject* instantiate(const TemplateRef& tpl, Vec3 position, Quat rotation);
    // Copies a template at the template's own position and rotation.
    GameObject* instantiate(const TemplateRef& tpl);
    // Destruction takes effect at the end of the frame; with a delay, after that much game time.
    void destroy(GameObject& obj, float delay = 0);
    // Every live object, in creation order (inactive ones included).
    void forEachObject(const std::function<void(GameObject&)>& fn) const;

    // The drags and the release of this pointer go to `obj` from now on (a control that was handed
    // a pointer-down by another one takes the rest of the gesture).
    void capturePointer(int64_t pointerId, GameObject& obj);
    // The button with the visible UI focus (moved by the arrow keys or a gamepad), or null.
    GameObject* focusedControl() const;

    // --- delayed calls and messages ---
    void invoke(Component& c, std::string_view op, float delay);
    void invokeRepeating(Component& c, std::string_view op, float firstDelay, float period);
    void cancelInvokes(Component& c);
    bool isInvoking(const Component& c) const;
    // Looks up an operation of a component by name; null if it has none.
    static Operation findOperation(const Component& c, std::string_view op);

    // --- time and chance ---
    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Random& random() { return m_random; }

    // --- services ---
    Services& services() { return m_services; }
    Store& store() { return *m_services.store; }
    Locale& locale() { return *m_services.locale; }
    Clock& clock() { return *m_services.clock; }
    Device& device() { return *m_services.device; }
    AudioDevice& audio() { return *m_services.audio; }
    Renderer* renderer() { return m_services.renderer.get(); }
    Input& input() { return m_input; }
    Content& content() { return m_content; }
    PhysicsSystem& physics() { return *m_physics; }
    RenderSystem& rendering() { return *m_render; }

    // Frees generated sprites and clips that no live object refers to.
    void unloadUnusedAssets();

    // Draws the current scene now (a screenshot between frames).
    void drawNow();

    // Headless runs draw only the frames whose picture something waits for (a capture).
    bool drawEveryFrame = true;
    // After a scene's first frame, generate every sprite and sound it or any template names, so that
    // none is made in the middle of play. Off where nothing is drawn or heard: each is then made when
    // first drawn (a capture) or played with a device.
    bool preloadAssets = true;
    // A window skips drawing a frame that would show the same picture as the last one drawn.
    bool skipUnchangedFrames = false;
    // A scene's assets missing from the cache are generated side by side before its first frame
    // (Content::generateMissing): for a window, where that frame is waited for.
    bool generateAssetsAhead = false;
    // The next frame is drawn whatever it shows (the window was uncovered or resized).
    void requestRedraw() { m_redraw = true; }
    bool drewLastFrame() const { return m_drewLastFrame; }

private:
    friend class GameObject;
    friend class Component;
    struct Slot {
        std::unique_ptr<GameObject> obj;
        uint32_t gen = 0;
    };
    struct PendingLoad {
        int index = -1;
        std::string file;
    };

    void applyPendingLoad();
    bool buildScene(const SceneDesc& scene);
    void clearScene();
    GameObject* build(const ObjectDesc& desc, GameObject* parent, std::vector<GameObject*>& created);
    void applyFields(const ObjectDesc& desc, GameObject& root, GameObject& obj, size_t& cursor,
                     const std::vector<GameObject*>& created);
    void activateTree(GameObject& obj);
    void wake(GameObject& obj);
    void runStarts();
    // Called as a component is added: the lists it joins at the next frame get room for it now, in
    // the frame that makes objects, so that the frame after it allocates nothing.
    void makeRoomForNewComponents();
    void runFixedSteps();
    void dispatchPointer();
    void sweepDestroyed();
    void destroyNow(GameObject& obj);
    void onBecameActive(GameObject& obj);
    void onBecameInactive(GameObject& obj);

    Services& m_services;
    Content& m_content;
    Time m_time;
    Random m_random;
    Input m_input;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
    std::vector<GameObject*> m_objects;        // live objects in creation order
    std::vector<Component*> m_components;      // components that get hooks, in creation order
    std::vector<Component*> m_newComponents;   // joined at the start of the next frame
    // Subsequences of m_components, in its order: those whose type has the hook, and those not started.
    std::vector<Component*> m_fixedUpdaters;
    std::vector<Component*> m_updaters;
    std::vector<Component*> m_lateUpdaters;
    std::vector<Component*> m_unstarted;
    std::vector<GameObject*> m_toDestroy;
    std::vector<std::function<void()>> m_endOfFrame;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<PhysicsSystem> m_physics;
    std::unique_ptr<RenderSystem> m_render;
    std::unique_ptr<UiFocus> m_focus;
    std::optional<PendingLoad> m_pendingLoad;
    std::shared_ptr<const SceneDesc> m_preload;  // assets to generate after the first frame
    std::string m_sceneName;
    int m_sceneIndex = -1;
    std::string m_loadError;
    double m_accumulator = 0;
    uint64_t m_lastSignature = 0;
    bool m_redraw = true;
    bool m_drewLastFrame = false;
    bool m_resetAccumulator = false;
    bool m_building = false;
    // Pointer capture: the element that took a pointer down gets its drags and up.
    struct Capture {
        int64_t pointerId;
        ObjectId obj;
    };
    std::vector<Capture> m_captures;
    std::vector<PointerEvent> m_dispatching;
};

}  // namespace engine
