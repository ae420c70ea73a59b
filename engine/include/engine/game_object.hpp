#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace engine {

class World;

class GameObject final {
public:
    GameObject(World& world, ObjectId id, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    ObjectId id() const { return m_id; }
    World& world() const { return *m_world; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag);

    bool activeSelf() const { return m_active; }
    // Kept up to date by setActive and setParent, since every hook loop asks it of every component.
    bool activeInHierarchy() const { return m_inHierarchy; }
    // Activating an object whose components never woke runs their awake.
    void setActive(bool active);
    bool isDestroyed() const { return m_destroyed; }

    GameObject* parent() const { return m_parent; }
    const std::vector<GameObject*>& children() const { return m_children; }
    // Attaches under `parent` (null: the scene root), keeping the local transform.
    void setParent(GameObject* parent);
    // The first descendant (depth first) with that name, or null.
    GameObject* findChild(std::string_view name) const;

    // Local transform (relative to the parent).
    Vec3 localPosition() const { return m_localPos; }
    Quat localRotation() const { return m_localRot; }
    Vec3 localScale() const { return m_localScale; }
    void setLocalPosition(Vec3 p) { m_localPos = p; }
    void setLocalRotation(Quat q) { m_localRot = q; }
    void setLocalScale(Vec3 s) { m_localScale = s; }
    // World transform.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q) {
        setRotation(q);
        setPosition(p);
    }
    // Turns about the object's own z axis (the axis facing the viewer).
    void rotateZ(float degrees);

    template <class T>
    T* getComponent() const {
        return static_cast<T*>(getComponent(T::staticType()));
    }
    Component* getComponent(const ComponentType& type) const;
    Component* getComponent(std::string_view typeName) const;
    template <class T>
    T* getComponentInChildren() const {
        return static_cast<T*>(getComponentInChildren(T::staticType()));
    }
    Component* getComponentInChildren(const ComponentType& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    Component& addComponent(std::unique_ptr<Component> c);
    template <class T>
    T& addComponent() {
        return static_cast<T&>(addComponent(std::make_unique<T>()));
    }

    // Runs the operation of that name on every component that has one; false if none had it.
    bool sendMessage(std::string_view op);

private:
    friend class World;
    // Recomputes the cached flag here and, where it changed, below.
    void refreshHierarchy();
    World* m_world;
    ObjectId m_id;
    std::string m_name;
    std::string m_tag;
    bool m_active = true;
    bool m_inHierarchy = true;
    bool m_destroyed = false;
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    Vec3 m_localPos;
    Quat m_localRot;
    Vec3 m_localScale{1, 1, 1};
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
