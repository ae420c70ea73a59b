/*
 * Owns the game objects through m_slots, while m_objects lists them for lookups and walks.
 * Destruction has two stages: destroy() only queues the object, directly or through the scheduler,
 * and sweepDestroyed() later marks it with its children, purges the component lists and frees the
 * memory last. An ObjectId kept beyond the sweep resolves to null, because its slot's generation
 * has moved on.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <vector>

#include "engine/log.hpp"
#include "fields.hpp"
#include "physics_system.hpp"
#include "render_system.hpp"
#include "scheduler.hpp"
#include "ui_focus.hpp"

// The object table: slots with generations behind the handles, lookups, destruction at the end of
// the frame, and the assets that live objects still name.
namespace engine {

namespace {
World* g_current = nullptr;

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

World* World::current() { return g_current; }

void World::makeCurrent() { g_current = this; }

World::World(Services& services, Content& content, uint64_t seed)
    : m_services(services), m_content(content), m_random(seed),
      m_scheduler(std::make_unique<Scheduler>()), m_physics(std::make_unique<PhysicsSystem>()),
      m_render(std::make_unique<RenderSystem>()), m_focus(std::make_unique<UiFocus>()) {
    makeCurrent();
    // Swapped with the input's own queue every frame: both need the room.
    m_dispatching.reserve(64);
}

World::~World() {
    m_building = true;
    clearScene();
    // Another world may have become current since; it keeps its place.
    if (g_current == this) g_current = nullptr;
}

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
    // The object sits on the heap behind the slot's pointer, so this reference outlives a growth
    // of m_slots.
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

// Returns the first match in list order. An object queued by destroy() is still found until the
// sweep marks it; findAny() differs in that it accepts inactive objects too.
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
    // Indexing with the size read afresh lets fn create objects: m_objects may reallocate, and the
    // newcomers are visited as well.
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (!m_objects[i]->m_destroyed) fn(*m_objects[i]);
}

void World::destroy(GameObject& obj, float delay) {
    if (obj.m_destroyed) return;
    if (delay > 0) {
        // The delay counts in scaled game time: asked for at time 10 with a delay of 2, the
        // destruction falls due at 12. Zero or a negative delay queues the object for the next
        // sweep.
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
    // The test reads each component's owner, so this must happen while the objects still exist.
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
        // Outdates the old handles before the slot is reused: after index 5 is freed at generation
        // 2, the handle {5, 2} no longer matches generation 3.
        ++m_slots[index].gen;
        m_freeSlots.push_back(index);
    }
}

void World::destroyNow(GameObject& obj) {
    // Children go first, from the back: each one erases itself from m_children, since this object
    // is not marked yet, and the lower indices stay valid.
    for (size_t i = obj.m_children.size(); i-- > 0;) destroyNow(*obj.m_children[i]);
    obj.m_destroyed = true;
    for (auto& c : obj.m_components) {
        // A component that never awoke gets no onDestroy(). Cancelling comes after it, so a call
        // the component schedules on itself there is dropped as well.
        if (c->m_awoken) c->onDestroy();
        m_scheduler->cancel(*c);
    }
    m_physics->removeBody(obj);
    if (obj.m_parent && !obj.m_parent->m_destroyed) std::erase(obj.m_parent->m_children, &obj);
}

void World::unloadUnusedAssets() {
    // One flag per id: live components and templates set them, then each loaded asset whose flag
    // is still false is released.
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
