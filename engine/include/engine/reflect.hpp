#pragma once
// Field and operation declarations. Every component lists its fields and named operations once, in
// describe(); the scene loader, the inspector, delayed calls, messages and UI bindings all work
// through that one list.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace engine {

class Component;
class GameObject;
struct ComponentType;
struct Template;

// Who fills a field: the level designer (scene files may set it) or only the code.
enum class FieldKind : uint8_t { Designer, Code };

using Operation = void (Component::*)();

// A reference to a scene object; resolves to null once the object is destroyed.
struct ObjectRef {
    ObjectId id;
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef&) const = default;
};

// A reference to the first component of a given type on a scene object.
struct ComponentRefBase {
    ObjectId id;
    virtual ~ComponentRefBase() = default;
    virtual const ComponentType& targetType() const = 0;
    Component* getAny() const;
    GameObject* object() const;
};

template <class T>
struct ComponentRef final : ComponentRefBase {
    const ComponentType& targetType() const override { return T::staticType(); }
    T* get() const { return static_cast<T*>(getAny()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return getAny() != nullptr; }
};

struct TemplateRef {
    const Template* tpl = nullptr;
    explicit operator bool() const { return tpl != nullptr; }
};

struct SpriteRef {
    int id = -1;
    explicit operator bool() const { return id >= 0; }
    bool operator==(const SpriteRef&) const = default;
};

struct ClipRef {
    int id = -1;
    explicit operator bool() const { return id >= 0; }
    bool operator==(const ClipRef&) const = default;
};

// A structured designer value (an animation clip, say) kept as JSON text; the scene gives it as JSON.
struct JsonText {
    std::string text;
};

// A UI control's binding to a named operation of a component on a scene object.
struct Binding {
    ObjectRef object;
    const ComponentType* component = nullptr;
    std::string op;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(const char* name, int32_t& v, FieldKind k) = 0;
    virtual void field(const char* name, float& v, FieldKind k) = 0;
    virtual void field(const char* name, bool& v, FieldKind k) = 0;
    virtual void field(const char* name, std::string& v, FieldKind k) = 0;
    virtual void field(const char* name, Vec2& v, FieldKind k) = 0;
    virtual void field(const char* name, Vec3& v, FieldKind k) = 0;
    virtual void field(const char* name, Color& v, FieldKind k) = 0;
    virtual void field(const char* name, ObjectRef& v, FieldKind k) = 0;
    virtual void field(const char* name, ComponentRefBase& v, FieldKind k) = 0;
    virtual void field(const char* name, TemplateRef& v, FieldKind k) = 0;
    virtual void field(const char* name, SpriteRef& v, FieldKind k) = 0;
    virtual void field(const char* name, ClipRef& v, FieldKind k) = 0;
    virtual void field(const char* name, std::vector<int32_t>& v, FieldKind k) = 0;
    virtual void field(const char* name, std::vector<std::string>& v, FieldKind k) = 0;
    virtual void field(const char* name, std::vector<ObjectRef>& v, FieldKind k) = 0;
    virtual void field(const char* name, std::vector<TemplateRef>& v, FieldKind k) = 0;
    virtual void field(const char* name, std::vector<ClipRef>& v, FieldKind k) = 0;
    virtual void field(const char* name, std::vector<Binding>& v, FieldKind k) = 0;
    virtual void field(const char* name, JsonText& v, FieldKind k) = 0;
    // A named operation. Visitors that do not care about operations ignore it.
    virtual void op(const char* /*name*/, Operation /*fn*/) {}

    template <class T>
    void operation(const char* name, void (T::*fn)()) {
        op(name, static_cast<Operation>(fn));
    }
};

// A visitor that does nothing for every field; derive and override what you need.
class FieldVisitorBase : public FieldVisitor {
public:
    void field(const char*, int32_t&, FieldKind) override {}
    void field(const char*, float&, FieldKind) override {}
    void field(const char*, bool&, FieldKind) override {}
    void field(const char*, std::string&, FieldKind) override {}
    void field(const char*, Vec2&, FieldKind) override {}
    void field(const char*, Vec3&, FieldKind) override {}
    void field(const char*, Color&, FieldKind) override {}
    void field(const char*, ObjectRef&, FieldKind) override {}
    void field(const char*, ComponentRefBase&, FieldKind) override {}
    void field(const char*, TemplateRef&, FieldKind) override {}
    void field(const char*, SpriteRef&, FieldKind) override {}
    void field(const char*, ClipRef&, FieldKind) override {}
    void field(const char*, std::vector<int32_t>&, FieldKind) override {}
    void field(const char*, std::vector<std::string>&, FieldKind) override {}
    void field(const char*, std::vector<ObjectRef>&, FieldKind) override {}
    void field(const char*, std::vector<TemplateRef>&, FieldKind) override {}
    void field(const char*, std::vector<ClipRef>&, FieldKind) override {}
    void field(const char*, std::vector<Binding>&, FieldKind) override {}
    void field(const char*, JsonText&, FieldKind) override {}
};

}  // namespace engine
