#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.hpp"

namespace engine {

namespace art {
struct ShapeContext;
}

// Component types by name, for the scene loader.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T>
    void add() {
        m_factories[T::staticType().name] = [] { return std::make_unique<T>(); };
    }
    std::unique_ptr<Component> create(std::string_view name) const;
    bool has(std::string_view name) const { return m_factories.find(name) != m_factories.end(); }
    const ComponentType* typeOf(std::string_view name) const;

private:
    std::map<std::string, Factory, std::less<>> m_factories;
    mutable std::map<std::string, const ComponentType*, std::less<>> m_types;
};

// The engine's own components (sprites, UI, sound, animation, physics, camera, joystick).
void registerEngineComponents(ComponentRegistry& registry);

// Sprite shapes by name, for the sprite rasteriser: a description's "shape" picks one
// (engine/art/shapes.hpp has what a shape draws with). A later shape of the same name replaces one.
class ShapeRegistry {
public:
    using Draw = void (*)(art::ShapeContext&);
    void add(std::string name, Draw draw) { m_shapes[std::move(name)] = draw; }
    // Null when no shape of that name is registered.
    Draw find(std::string_view name) const;

private:
    std::map<std::string, Draw, std::less<>> m_shapes;
};

// The engine's own shapes: circle, ellipse, ring, rect, roundrect, bar, star, triangle, arrow,
// shockwave, streak and gradient.
void registerEngineShapes(ShapeRegistry& registry);

}  // namespace engine
