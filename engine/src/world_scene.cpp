/*
 * Scene loads are queued as a request, which applyPendingLoad later resolves before tearing the
 * current world down and building the new one. Building makes two passes over the description
 * tree: build creates objects and components, then applyFields fills in their fields; activateTree
 * runs component callbacks only after both. m_building keeps onBecameActive and onBecameInactive
 * silent meanwhile, and m_loadError is both the reported error and the way the field pass tells
 * its callers it failed. instantiate takes the same path for one template.
 */
#include "engine/world.hpp"

#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "fields.hpp"
#include "physics_system.hpp"
#include "scheduler.hpp"

// Scene building: loading a scene between frames, building objects from their descriptions (scenes
// and template copies), and the awake/enable/disable order of activation.
namespace engine {

// Only records the request, replacing one not yet applied; the index is range-checked in
// applyPendingLoad.
void World::loadScene(int index) { m_pendingLoad = PendingLoad{index, {}}; }

void World::loadScene(std::string_view name) {
    int index = m_content.sceneIndex(std::string(name));
    if (index < 0) {
        Log::error("no scene named \"" + std::string(name) + "\" in the build list");
        return;
    }
    loadScene(index);
}

// A non-empty path selects the file branch; an empty one falls to index -1 and is rejected there.
void World::loadSceneFile(const std::string& path) { m_pendingLoad = PendingLoad{-1, path}; }

void World::applyPendingLoad() {
    if (!m_pendingLoad) return;
    PendingLoad load = std::move(*m_pendingLoad);
    // Emptied before the build, so a loadScene call made from an awake() during it stays queued
    // for the next apply.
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
    // Must be empty before buildScene, which takes any text here as failure.
    m_loadError.clear();
    clearScene();
    m_sceneName = scene->name;
    // A scene loaded from a file gets the index its name has in the build list, negative if it has
    // none.
    m_sceneIndex = load.file.empty() ? load.index : m_content.sceneIndex(scene->name);
    m_services.store->checkpoint();
    if (preloadAssets) m_preload = scene;
    if (generateAssetsAhead) m_content.generateMissing(*scene);
    if (!buildScene(*scene)) {
        Log::error(m_loadError);
        // The previous scene is already gone by now, so a failed build leaves an empty world with
        // m_loadError still set.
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
            // A generation number noted before the clear no longer equals the slot's, even once
            // the slot is reused.
            ++s.gen;
        }
    }
    m_freeSlots.clear();
    // Pushed from high to low, so slot 0 ends up at the back: three slots give 2, 1, 0.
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

// Appends to created depth first, parents before children: a root with children A (holding A1) and
// B gives root, A, A1, B.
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
        // Qualified because the member applyFields hides the free function of that name.
        if (!engine::applyFields(*this, *obj.m_components[i], desc.components[i].fields, local, error)) {
            // Keeps the first error only; the remaining components still get their fields.
            if (m_loadError.empty())
                m_loadError = "object \"" + obj.name() + "\", component " + desc.components[i].type + ": " + error;
        }
    }
    for (size_t i = 0; i < desc.children.size() && i < obj.m_children.size(); ++i)
        applyFields(desc.children[i], root, *obj.m_children[i], cursor, local);
}

void World::activateTree(GameObject& obj) {
    // An inactive root gets no awake here; that waits until onBecameActive reaches it.
    if (!obj.activeInHierarchy()) return;
    wake(obj);
}

void World::wake(GameObject& obj) {
    // Awake runs on the first activation of each component, parents before children; onEnable
    // follows it on that and every later activation.
    for (size_t i = 0; i < obj.m_components.size(); ++i) {
        Component* c = obj.m_components[i].get();
        if (!c->m_awoken) {
            // Set before the call, so an awake() that switches its object off and on again does
            // not run twice.
            c->m_awoken = true;
            c->awake();
            if (!obj.activeInHierarchy()) return;  // awake may deactivate its own object
        }
        c->onEnable();
        // Leaving here also skips the later components and all children.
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
    // Restored afterwards, so a call made while a scene is being built does not activate its copy
    // here.
    bool wasBuilding = m_building;
    m_building = true;
    std::vector<GameObject*> created;
    GameObject* root = build(tpl.tpl->root, nullptr, created);
    root->m_localPos = position;
    root->m_localRot = rotation;
    size_t cursor = 0;
    // applyFields reports through m_loadError, so the scene's own error is set aside and put back;
    // a field error in a template is only logged, and the object is still returned.
    std::string saved = std::move(m_loadError);
    m_loadError.clear();
    applyFields(tpl.tpl->root, *root, *root, cursor, created);
    if (!m_loadError.empty()) Log::error("template \"" + tpl.tpl->name + "\": " + m_loadError);
    m_loadError = std::move(saved);
    m_building = wasBuilding;
    if (!m_building) activateTree(*root);
    return root;
}

}  // namespace engine
