#include "engine/world.hpp"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "fields.hpp"
#include "physics_system.hpp"
#include "render_system.hpp"
#include "scheduler.hpp"
#include "ui_focus.hpp"

namespace engine {

namespace {
World* g_current = nullptr;

// Operations by name, per component type, found once through describe().
class OpCollector final : public FieldVisitorBase {
public:
    std::map<std::string, Operation, std::less<>>* out;
    void op(const char* name, Operation fn) override { out->emplace(name, fn); }
};

std::map<const ComponentType*, std::map<std::string, Operation, std::less<>>>& opCache() {
    static std::map<const ComponentType*, std::map<std::string, Operation, std::less<>>> cache;
    return cache;
}

bool hookable(const Component* c) {
    return c->gameObject().activeInHierarchy() && !c->gameObject().isDestroyed();
}
}  // namespace

World* World::current() { return g_current; }

void World::makeCurrent() { g_current = this; }

World::World(Services& services, Content& content, uint64_t seed)
    : m_services(services), m_content(content), m_random(seed),
      m_scheduler(std::make_unique<Scheduler>()), m_physics(std::make_unique<PhysicsSystem>()),
      m_render(std::make_unique<RenderSystem>()), m_focus(std::make_unique<UiFocus>()) {
    g_current = this;
}

World::~World() {
    m_building = true;
    clearScene();
    if (g_current == this) g_current = nullptr;
}

Operation World::findOperation(const Component& c, std::string_view op) {
    auto& cache = opCache();
    auto it = cache.find(&c.type());
    if (it == cache.end()) {
        std::map<std::string, Operation, std::less<>> ops;
        OpCollector collector;
        collector.out = &ops;
        const_cast<Component&>(c).describe(collector);
        it = cache.emplace(&c.type(), std::move(ops)).first;
    }
    auto f = it->second.find(op);
    return f == it->second.end() ? nullptr : f->second;
}

// --- frame ---

void World::stepFrame(float unscaledDt) {
    g_current = this;
    m_time.unscaledDeltaTime = unscaledDt;
    m_time.unscaledTime += unscaledDt;
    applyPendingLoad();

    float scaled = unscaledDt * m_time.timeScale;
    m_time.time += scaled;
    m_time.deltaTime = scaled;
    runStarts();
    runFixedSteps();

    m_time.deltaTime = unscaledDt * m_time.timeScale;
    dispatchPointer();
    m_focus->update(*this, *m_render);
    for (size_t i = 0, n = m_updaters.size(); i < n; ++i) {
        Component* c = m_updaters[i];
        if (c->m_started && hookable(c)) c->update();
    }
    m_scheduler->run(*this, m_time.time);
    for (size_t i = 0, n = m_lateUpdaters.size(); i < n; ++i) {
        Component* c = m_lateUpdaters[i];
        if (c->m_started && hookable(c)) c->lateUpdate();
    }
    bool draw = drawEveryFrame || !m_endOfFrame.empty();
    if (draw && skipUnchangedFrames && m_endOfFrame.empty()) {
        // Hashing the frame's drawing calls costs a small part of drawing them.
        uint64_t sig = m_render->signature(*this);
        if (sig == m_lastSignature && !m_redraw) draw = false;
        m_lastSignature = sig;
        m_redraw = false;
    }
    m_drewLastFrame = draw;
    if (draw) m_render->draw(*this);
    if (!m_endOfFrame.empty()) {
        auto routines = std::move(m_endOfFrame);
        m_endOfFrame.clear();
        for (auto& fn : routines) fn();
    }
    if (Renderer* r = renderer(); r && draw) r->present();
    if (m_preload) {
        // After the scene's first frame is on screen: the rest of its assets, handed to the renderer
        // too, so that none is generated or turned into a texture in the middle of play.
        m_content.preload(*m_preload);
        m_render->registerLoaded(*this);
        m_preload.reset();
        if (m_services.trimMemory) m_services.trimMemory();
    }
    sweepDestroyed();
    m_input.endFrame();
    ++m_time.frameCount;
}

void World::runStarts() {
    if (!m_newComponents.empty()) {
        for (Component* c : m_newComponents) {
            m_components.push_back(c);
            m_unstarted.push_back(c);
            const ComponentType& t = c->type();
            if (t.fixedUpdate) m_fixedUpdaters.push_back(c);
            if (t.update) m_updaters.push_back(c);
            if (t.lateUpdate) m_lateUpdaters.push_back(c);
        }
        m_newComponents.clear();
    }
    // Start runs before the first update of every component whose object is active. Components
    // join only at the top of this function, so the list holds still while starts run.
    size_t keep = 0;
    for (size_t i = 0; i < m_unstarted.size(); ++i) {
        Component* c = m_unstarted[i];
        if (c->m_awoken && hookable(c)) {
            c->m_started = true;
            c->start();
        } else {
            m_unstarted[keep++] = c;
        }
    }
    m_unstarted.resize(keep);
}

void World::runFixedSteps() {
    if (m_resetAccumulator) {
        m_accumulator = 0;
        m_resetAccumulator = false;
    }
    m_accumulator += std::min<double>(m_time.deltaTime, 1.0 / 3.0);
    float frameDelta = m_time.deltaTime;
    m_time.inFixedStep = true;
    // A tiny tolerance keeps 1/60 s frames and 0.02 s steps from drifting by a rounding error.
    while (m_time.fixedDeltaTime > 0 && m_accumulator + 1e-7 >= m_time.fixedDeltaTime) {
        float step = m_time.fixedDeltaTime;
        m_time.deltaTime = step;
        for (size_t i = 0, n = m_fixedUpdaters.size(); i < n; ++i) {
            Component* c = m_fixedUpdaters[i];
            if (c->m_started && hookable(c)) c->fixedUpdate();
        }
        m_physics->step(*this, step);
        m_accumulator -= step;
    }
    if (m_accumulator < 0) m_accumulator = 0;
    m_time.inFixedStep = false;
    m_time.deltaTime = frameDelta;
}

void World::dispatchPointer() {
    m_input.takeEvents(m_dispatching);
    for (const PointerEvent& e : m_dispatching) {
        GameObject* target = nullptr;
        if (e.phase == PointerPhase::Down) {
            m_focus->hide();
            target = m_render->pick(*this, e.position);
            std::erase_if(m_captures, [&](const Capture& c) { return c.pointerId == e.pointerId; });
            if (target) m_captures.push_back({e.pointerId, target->id()});
        } else {
            for (const Capture& c : m_captures)
                if (c.pointerId == e.pointerId) target = resolve(c.obj);
            if (e.phase == PointerPhase::Up)
                std::erase_if(m_captures, [&](const Capture& c) { return c.pointerId == e.pointerId; });
        }
        if (!target || !target->activeInHierarchy()) continue;
        for (size_t i = 0; i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            if (!c->wantsPointer()) continue;
            switch (e.phase) {
            case PointerPhase::Down: c->onPointerDown(e); break;
            case PointerPhase::Move: c->onDrag(e); break;
            case PointerPhase::Up: c->onPointerUp(e); break;
            }
        }
    }
}

GameObject* World::focusedControl() const { return m_focus->shown(*this); }

void World::capturePointer(int64_t pointerId, GameObject& obj) {
    std::erase_if(m_captures, [&](const Capture& c) { return c.pointerId == pointerId; });
    m_captures.push_back({pointerId, obj.id()});
}

void World::applicationPause(bool paused) {
    g_current = this;
    if (!paused) m_resetAccumulator = true;  // do not catch up on the time away
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->m_started && hookable(c)) c->onApplicationPause(paused);
    }
    m_services.store->checkpoint();
}

void World::drawNow() { m_render->draw(*this); }

void World::atEndOfFrame(std::function<void()> fn) { m_endOfFrame.push_back(std::move(fn)); }

// --- scenes ---

void World::loadScene(int index) { m_pendingLoad = PendingLoad{index, {}}; }

void World::loadScene(std::string_view name) {
    int index = m_content.sceneIndex(std::string(name));
    if (index < 0) {
        Log::error("no scene named \"" + std::string(name) + "\" in the build list");
        return;
    }
    loadScene(index);
}

void World::loadSceneFile(const std::string& path) { m_pendingLoad = PendingLoad{-1, path}; }

void World::applyPendingLoad() {
    if (!m_pendingLoad) return;
    PendingLoad load = std::move(*m_pendingLoad);
    m_pendingLoad.reset();
    std::string error;
    std::shared_ptr<const SceneDesc> scene;
    if (load.file.empty()) {
        if (load.index < 0 || load.index >= m_content.sceneCount()) {
            m_loadError = "scene index " + std::to_string(load.index) + " is not in the build list";
            Log::error(m_loadError);
            return;
        }
        scene = m_content.scene(load.index, error);
    } else {
        scene = m_content.sceneFile(load.file, error);
    }
    if (!scene) {
        // The old scene stays: a bad file never half-loads.
        m_loadError = error;
        Log::error(error);
        return;
    }
    m_loadError.clear();
    clearScene();
    m_sceneName = scene->name;
    m_sceneIndex = load.file.empty() ? load.index : m_content.sceneIndex(scene->name);
    m_services.store->checkpoint();
    if (preloadAssets) m_preload = scene;
    if (generateAssetsAhead) m_content.generateMissing(*scene);
    if (!buildScene(*scene)) {
        Log::error(m_loadError);
        clearScene();
    }
}

void World::clearScene() {
    m_building = true;
    for (GameObject* o : m_objects)
        if (!o->isDestroyed())
            for (auto& c : o->m_components)
                if (c->m_awoken) c->onDestroy();
    m_scheduler->clear();
    m_physics->clear();
    m_objects.clear();
    m_components.clear();
    m_newComponents.clear();
    m_fixedUpdaters.clear();
    m_updaters.clear();
    m_lateUpdaters.clear();
    m_unstarted.clear();
    m_toDestroy.clear();
    m_captures.clear();
    for (Slot& s : m_slots) {
        if (s.obj) {
            s.obj.reset();
            ++s.gen;
        }
    }
    m_freeSlots.clear();
    for (uint32_t i = uint32_t(m_slots.size()); i-- > 0;) m_freeSlots.push_back(i);
    m_building = false;
}

bool World::buildScene(const SceneDesc& scene) {
    m_building = true;
    std::vector<GameObject*> created;
    std::vector<GameObject*> roots;
    for (const ObjectDesc& d : scene.objects) roots.push_back(build(d, nullptr, created));
    size_t cursor = 0;
    std::string error;
    // Fields go in after every object exists, so references can point anywhere in the scene.
    for (size_t i = 0; i < roots.size(); ++i) applyFields(scene.objects[i], *roots[i], *roots[i], cursor, {});
    m_building = false;
    if (!m_loadError.empty()) return false;
    for (GameObject* r : roots) activateTree(*r);
    return true;
}

GameObject* World::build(const ObjectDesc& desc, GameObject* parent, std::vector<GameObject*>& created) {
    GameObject& obj = createObject(desc.name, parent);
    obj.m_tag = desc.tag;
    obj.m_active = desc.active;
    obj.refreshHierarchy();
    obj.m_localPos = desc.position;
    obj.m_localRot = Quat::euler(desc.rotationEuler.x, desc.rotationEuler.y, desc.rotationEuler.z);
    obj.m_localScale = desc.scale;
    created.push_back(&obj);
    for (const ComponentDesc& cd : desc.components) {
        auto c = m_content.registry().create(cd.type);
        if (c) obj.addComponent(std::move(c));
    }
    for (const ObjectDesc& child : desc.children) build(child, &obj, created);
    return &obj;
}

void World::applyFields(const ObjectDesc& desc, GameObject& root, GameObject& obj, size_t& cursor,
                        const std::vector<GameObject*>& local) {
    for (size_t i = 0; i < desc.components.size() && i < obj.m_components.size(); ++i) {
        std::string error;
        if (!engine::applyFields(*this, *obj.m_components[i], desc.components[i].fields, local, error)) {
            if (m_loadError.empty())
                m_loadError = "object \"" + obj.name() + "\", component " + desc.components[i].type + ": " + error;
        }
    }
    for (size_t i = 0; i < desc.children.size() && i < obj.m_children.size(); ++i)
        applyFields(desc.children[i], root, *obj.m_children[i], cursor, local);
}

void World::activateTree(GameObject& obj) {
    if (!obj.activeInHierarchy()) return;
    wake(obj);
}

void World::wake(GameObject& obj) {
    // Awake runs on the first activation of each component, parents before children; onEnable
    // follows it on that and every later activation.
    for (size_t i = 0; i < obj.m_components.size(); ++i) {
        Component* c = obj.m_components[i].get();
        if (!c->m_awoken) {
            c->m_awoken = true;
            c->awake();
            if (!obj.activeInHierarchy()) return;  // awake may deactivate its own object
        }
        c->onEnable();
        if (!obj.activeInHierarchy()) return;
    }
    for (size_t i = 0; i < obj.m_children.size(); ++i) {
        GameObject* child = obj.m_children[i];
        if (child->m_active) wake(*child);
    }
}

void World::onBecameActive(GameObject& obj) {
    if (m_building) return;
    wake(obj);
}

void World::onBecameInactive(GameObject& obj) {
    if (m_building) return;
    for (size_t i = 0; i < obj.m_components.size(); ++i)
        if (obj.m_components[i]->m_awoken) obj.m_components[i]->onDisable();
    for (size_t i = 0; i < obj.m_children.size(); ++i)
        if (obj.m_children[i]->m_active) onBecameInactive(*obj.m_children[i]);
}

// --- objects ---

GameObject& World::createObject(std::string name, GameObject* parent) {
    uint32_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        index = uint32_t(m_slots.size());
        m_slots.push_back({});
    }
    Slot& s = m_slots[index];
    s.obj = std::make_unique<GameObject>(*this, ObjectId{index, s.gen}, std::move(name));
    GameObject& obj = *s.obj;
    if (parent) obj.setParent(parent);
    m_objects.push_back(&obj);
    return obj;
}

GameObject* World::resolve(ObjectId id) const {
    if (id.index >= m_slots.size()) return nullptr;
    const Slot& s = m_slots[id.index];
    if (!s.obj || s.gen != id.gen) return nullptr;
    return s.obj.get();
}

GameObject* World::find(std::string_view name) const {
    for (GameObject* o : m_objects)
        if (!o->m_destroyed && o->m_name == name && o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* World::findAny(std::string_view name) const {
    for (GameObject* o : m_objects)
        if (!o->m_destroyed && o->m_name == name) return o;
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (GameObject* o : m_objects)
        if (!o->m_destroyed && o->m_tag == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    for (GameObject* o : m_objects)
        if (!o->m_destroyed && o->m_tag == tag && o->activeInHierarchy()) out.push_back(o);
}

int World::countWithTag(std::string_view tag) const {
    int n = 0;
    for (GameObject* o : m_objects)
        if (!o->m_destroyed && o->m_tag == tag && o->activeInHierarchy()) ++n;
    return n;
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (!m_objects[i]->m_destroyed) fn(*m_objects[i]);
}

GameObject* World::instantiate(const TemplateRef& tpl) {
    if (!tpl.tpl) return nullptr;
    const ObjectDesc& d = tpl.tpl->root;
    return instantiate(tpl, d.position, Quat::euler(d.rotationEuler.x, d.rotationEuler.y, d.rotationEuler.z));
}

GameObject* World::instantiate(const TemplateRef& tpl, Vec3 position, Quat rotation) {
    if (!tpl.tpl) {
        Log::warn("instantiate: no template");
        return nullptr;
    }
    bool wasBuilding = m_building;
    m_building = true;
    std::vector<GameObject*> created;
    GameObject* root = build(tpl.tpl->root, nullptr, created);
    root->m_localPos = position;
    root->m_localRot = rotation;
    size_t cursor = 0;
    std::string saved = std::move(m_loadError);
    m_loadError.clear();
    applyFields(tpl.tpl->root, *root, *root, cursor, created);
    if (!m_loadError.empty()) Log::error("template \"" + tpl.tpl->name + "\": " + m_loadError);
    m_loadError = std::move(saved);
    m_building = wasBuilding;
    if (!m_building) activateTree(*root);
    return root;
}

void World::destroy(GameObject& obj, float delay) {
    if (obj.m_destroyed) return;
    if (delay > 0) {
        m_scheduler->addDestroy(obj.id(), m_time.time + delay);
        return;
    }
    if (std::find(m_toDestroy.begin(), m_toDestroy.end(), &obj) == m_toDestroy.end()) m_toDestroy.push_back(&obj);
}

void World::sweepDestroyed() {
    if (m_toDestroy.empty()) return;
    auto list = std::move(m_toDestroy);
    m_toDestroy.clear();
    for (GameObject* o : list)
        if (resolve(o->id()) == o && !o->m_destroyed) destroyNow(*o);
    // Compact the lists, then free the slots.
    auto dead = [](Component* c) { return c->m_owner->m_destroyed; };
    for (auto* v : {&m_components, &m_newComponents, &m_fixedUpdaters, &m_updaters, &m_lateUpdaters, &m_unstarted})
        std::erase_if(*v, dead);
    std::vector<GameObject*> freed;
    std::erase_if(m_objects, [&](GameObject* o) {
        if (o->m_destroyed) freed.push_back(o);
        return o->m_destroyed;
    });
    for (GameObject* o : freed) {
        uint32_t index = o->id().index;
        m_slots[index].obj.reset();
        ++m_slots[index].gen;
        m_freeSlots.push_back(index);
    }
}

void World::destroyNow(GameObject& obj) {
    for (size_t i = obj.m_children.size(); i-- > 0;) destroyNow(*obj.m_children[i]);
    obj.m_destroyed = true;
    for (auto& c : obj.m_components) {
        if (c->m_awoken) c->onDestroy();
        m_scheduler->cancel(*c);
    }
    m_physics->removeBody(obj);
    if (obj.m_parent && !obj.m_parent->m_destroyed) std::erase(obj.m_parent->m_children, &obj);
}

// --- delayed calls ---

void World::invoke(Component& c, std::string_view op, float delay) {
    Operation fn = findOperation(c, op);
    if (!fn) return;  // a name the component does not have does nothing
    m_scheduler->add(c, fn, m_time.time + std::max(0.0f, delay), 0, false);
}

void World::invokeRepeating(Component& c, std::string_view op, float firstDelay, float period) {
    Operation fn = findOperation(c, op);
    if (!fn) return;
    m_scheduler->add(c, fn, m_time.time + std::max(0.0f, firstDelay), period, true);
}

void World::cancelInvokes(Component& c) { m_scheduler->cancel(c); }
bool World::isInvoking(const Component& c) const { return m_scheduler->has(c); }


}  // namespace engine

namespace engine {

namespace {
// Collects the sprites and clips that live components refer to.
class AssetCollector final : public FieldVisitorBase {
public:
    std::vector<bool>* sprites;
    std::vector<bool>* clips;
    void mark(std::vector<bool>& v, int id) {
        if (id >= 0 && size_t(id) < v.size()) v[size_t(id)] = true;
    }
    void field(const char*, SpriteRef& r, FieldKind) override { mark(*sprites, r.id); }
    void field(const char*, ClipRef& r, FieldKind) override { mark(*clips, r.id); }
    void field(const char*, std::vector<ClipRef>& v, FieldKind) override {
        for (auto& r : v) mark(*clips, r.id);
    }
};
}  // namespace

void World::unloadUnusedAssets() {
    std::vector<bool> sprites(size_t(m_content.spriteCount()), false), clips(size_t(m_content.clipCount()), false);
    AssetCollector collector;
    collector.sprites = &sprites;
    collector.clips = &clips;
    for (GameObject* o : m_objects)
        if (!o->m_destroyed)
            for (auto& c : o->m_components) c->describe(collector);
    // Templates can be copied at any time: what they name stays, or it would be made again mid-match.
    m_content.markTemplateAssets(sprites, clips);
    int released = 0;
    for (int id = 0; id < m_content.spriteCount(); ++id) {
        if (sprites[size_t(id)] || !m_content.spriteLoaded(id)) continue;
        m_content.releaseSprite(id);
        m_render->forgetSprite(id);
        if (Renderer* r = renderer()) r->releaseSprite(id);
        ++released;
    }
    for (int id = 0; id < m_content.clipCount(); ++id) {
        if (clips[size_t(id)] || !m_content.clipLoaded(id)) continue;
        m_content.releaseClip(id);
        audio().releaseClip(id);
        ++released;
    }
    Log::write(LogLevel::Debug, "released " + std::to_string(released) + " unused assets");
}

}  // namespace engine
