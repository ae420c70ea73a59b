/*
 * Carries component fields between C++ members and JSON. A component's describe() calls field()
 * for its members on a FieldIO, and the mode of that visitor decides whether a value is checked,
 * written or printed. checkFields(), applyFields(), setField() and describeFields() each prepare a
 * FieldIO for one mode, run describe() and take the result out. Checking works on names alone,
 * without a world, while writing turns them into ids of live objects. The first fault is kept as a
 * text.
 */
#include "fields.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <set>

#include "engine/content.hpp"
#include "engine/game_object.hpp"
#include "engine/registry.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

using nlohmann::json;

// Accepts "#rrggbb" and "#rrggbbaa" with either case of letters; without the last pair the colour
// is opaque. "#ff8000" gives 255, 128 and 0, so roughly (1, 0.5, 0, 1). On failure out is not
// touched.
bool parseColorText(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        unsigned x = 0;
        for (size_t k = 0; k < 2; ++k) {
            // Skips the hash sign: the second pair, with i at 1, starts at s[3].
            char c = s[1 + i * 2 + k];
            x <<= 4;
            if (c >= '0' && c <= '9') x |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') x |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') x |= unsigned(c - 'A' + 10);
            else return false;
        }
        v[i] = x;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

// Reads, checks, sets or prints the fields a component declares, against one JSON object.
class FieldIO final : public FieldVisitor {
public:
    // Check validates without changing the component, Apply writes what the JSON object holds,
    // SetOne writes a single field and Dump prints into dump.
    enum class Mode { Check, Apply, SetOne, Dump };

    // Has no default, so it must be set before describe() runs. The pointers below are borrowed,
    // and each entry function fills in only those that its mode uses.
    Mode mode;
    const Content* content = nullptr;
    World* world = nullptr;
    const json* fields = nullptr;
    const std::vector<std::string>* names = nullptr;      // Check: referable object names
    const std::vector<GameObject*>* local = nullptr;       // Apply: the template copy's objects
    std::string only;                                      // SetOne: the field to set
    const json* oneValue = nullptr;
    // Stays false when describe() never declares the wanted field, which is how setField() notices
    // an unknown name.
    bool found = false;
    std::string error;
    // The declared fields that the JSON object really contains; whatever else it holds is an
    // unknown key.
    std::set<std::string, std::less<>> seen;
    json dump = json::object();

    // --- helpers ---
    const json* valueFor(const char* name, FieldKind k) {
        // Returns null whenever there is nothing to do for this field. A field missing from the
        // JSON is no fault and keeps its current value.
        if (mode == Mode::SetOne) {
            if (only != name) return nullptr;
            found = true;
            return oneValue;
        }
        if (mode == Mode::Dump) return nullptr;
        auto it = fields->find(name);
        if (it == fields->end()) return nullptr;
        // Noted before the refusal below, since the key does belong to the component even if a
        // scene may not set it.
        seen.insert(name);
        // Scene and template data may not set such a field. SetOne has returned above, so
        // setField() can reach it.
        if (k == FieldKind::Code && mode == Mode::Check) {
            fail(name, "is set by the code, not by the scene");
            return nullptr;
        }
        return &*it;
    }
    void fail(const char* name, const std::string& what) {
        // Visiting goes on after a fault, so later messages must not replace the first one.
        if (error.empty()) error = fmt::format("field \"{}\" {}", name, what);
    }
    bool writing() const { return mode == Mode::Apply || mode == Mode::SetOne; }

    bool nameKnown(const std::string& n) const {
        return std::find(names->begin(), names->end(), n) != names->end();
    }
    // The copy's own objects come before the rest of the world. Two copies of a template with a
    // child "knob" therefore each refer to their own knob. An invalid id means that nothing was
    // found.
    ObjectId resolveName(const std::string& n) const {
        for (GameObject* o : *local)
            if (o->name() == n) return o->id();
        if (world)
            if (GameObject* o = world->findAny(n)) return o->id();
        return {};
    }
    // Reads an object name; false after reporting if it is not one.
    bool objectName(const char* name, const json& j, ObjectId& out, bool& isNull) {
        // Both null and an empty text mean "no object", which is allowed and not reported.
        isNull = j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty());
        if (isNull) {
            out = {};
            return true;
        }
        if (!j.is_string()) {
            fail(name, "expects an object name");
            return false;
        }
        const std::string& n = j.get_ref<const std::string&>();
        // No objects exist yet at this point, so only the name is looked up and out is left alone.
        if (mode == Mode::Check) {
            if (!nameKnown(n)) {
                fail(name, fmt::format("refers to an object \"{}\" that does not exist", n));
                return false;
            }
            return true;
        }
        out = resolveName(n);
        if (!out.valid()) {
            fail(name, fmt::format("refers to an object \"{}\" that does not exist", n));
            return false;
        }
        return true;
    }
    // An object that no longer resolves is printed as null.
    json objectJson(ObjectId id) const {
        GameObject* o = world ? world->resolve(id) : nullptr;
        if (!o) return nullptr;
        return json{{"name", o->name()}, {"active", o->activeInHierarchy()}};
    }

    // --- scalars ---
    void field(const char* name, int32_t& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = v; return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        // The range is tested in 64 bits, so 3000000000 is refused instead of wrapping around. A
        // number written as 3.0 is a float to the JSON library and is refused too.
        if (!j->is_number_integer() || j->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            j->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            fail(name, "expects a 32-bit integer");
            return;
        }
        if (writing()) v = j->get<int32_t>();
    }
    void field(const char* name, float& v, FieldKind k) override {
        // Goes through shortest(), because JSON numbers are doubles: 0.1f would otherwise print
        // with the digits of its rounding error.
        if (mode == Mode::Dump) { dump[name] = shortest(v); return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        if (!j->is_number()) { fail(name, "expects a number"); return; }
        if (writing()) v = j->get<float>();
    }
    void field(const char* name, bool& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = v; return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        if (!j->is_boolean()) { fail(name, "expects true or false"); return; }
        if (writing()) v = j->get<bool>();
    }
    void field(const char* name, std::string& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = v; return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        if (!j->is_string()) { fail(name, "expects a text"); return; }
        if (writing()) v = j->get<std::string>();
    }
    template <size_t N>
    bool numbers(const char* name, const json& j, float (&out)[N]) {
        // N comes from the caller's array, so the length must match exactly: a Vec3 field refuses
        // [1, 2], although an object's "position" accepts it.
        if (!j.is_array() || j.size() != N) {
            fail(name, fmt::format("expects an array of {} numbers", N));
            return false;
        }
        for (size_t i = 0; i < N; ++i) {
            if (!j[i].is_number()) {
                fail(name, fmt::format("expects an array of {} numbers", N));
                return false;
            }
            // May fill part of out before a later element fails, so callers use the array only
            // after success.
            out[i] = j[i].get<float>();
        }
        return true;
    }
    void field(const char* name, Vec2& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = {shortest(v.x), shortest(v.y)}; return; }
        const json* j = valueFor(name, k);
        float a[2];
        // The order of the conditions matters: the array holds values only once numbers() has
        // returned true.
        if (j && numbers(name, *j, a) && writing()) v = {a[0], a[1]};
    }
    void field(const char* name, Vec3& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = {shortest(v.x), shortest(v.y), shortest(v.z)}; return; }
        const json* j = valueFor(name, k);
        float a[3];
        if (j && numbers(name, *j, a) && writing()) v = {a[0], a[1], a[2]};
    }
    void field(const char* name, Color& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = {shortest(v.r), shortest(v.g), shortest(v.b), shortest(v.a)}; return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        Color c;
        if (j->is_string()) {
            if (!parseColorText(j->get<std::string>(), c)) { fail(name, "expects a colour \"#rrggbb\" or \"#rrggbbaa\""); return; }
        } else if (j->is_array() && (j->size() == 3 || j->size() == 4)) {
            // Three numbers leave alpha at 1. Array values are taken as they are, on a scale where
            // 1 is full, unlike the 0 to 255 of the text form.
            float a[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < j->size(); ++i) {
                if (!(*j)[i].is_number()) { fail(name, "expects a colour"); return; }
                a[i] = (*j)[i].get<float>();
            }
            c = {a[0], a[1], a[2], a[3]};
        } else {
            fail(name, "expects a colour \"#rrggbb\" or [r, g, b, a]");
            return;
        }
        if (writing()) v = c;
    }

    // --- references ---
    void field(const char* name, ObjectRef& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = objectJson(v.id); return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        ObjectId id;
        bool isNull;
        // In Check mode id has not been filled in, so it may be used only when writing.
        if (objectName(name, *j, id, isNull) && writing()) v.id = id;
    }
    void field(const char* name, ComponentRefBase& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = componentJson(v); return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        ObjectId id;
        bool isNull;
        if (!objectName(name, *j, id, isNull)) return;
        if (writing()) {
            // Stored before the test below, because getAny() is asked on the reference itself.
            // Whether the object has the component can be told only from live objects, so this
            // fault shows up when writing and not in Check.
            v.id = id;
            if (!isNull && !v.getAny())
                fail(name, fmt::format("refers to \"{}\", which has no {}", j->get<std::string>(), v.targetType().name));
        }
    }
    // Prints what the target shows instead of a bare name: a Text gives its words, an Image its
    // sprite and fill, an AudioSource its clip and whether it plays. Other components give their
    // object's name and active state.
    json componentJson(const ComponentRefBase& ref) const {
        Component* c = world ? ref.getAny() : nullptr;
        if (!c) return nullptr;
        // Runs a second Dump over the target, with a visitor of its own, so this one's output is
        // not disturbed.
        json inner = describeFields(*world, *c);
        std::string type = c->type().name;
        if (type == "Text") return inner.value("text", "");
        if (type == "Image") return json{{"sprite", inner.value("sprite", json())}, {"fill", inner.value("fillAmount", 1.0)}};
        if (type == "AudioSource") return json{{"clip", inner.value("clip", json())}, {"playing", inner.value("playing", false)}};
        GameObject& o = c->gameObject();
        return json{{"name", o.name()}, {"active", o.activeInHierarchy()}};
    }
    void field(const char* name, TemplateRef& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = v.tpl ? json(v.tpl->name) : json(); return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        const Template* t = templateFor(name, *j);
        // A null pointer may mean "no template" or a fault, and only the error text tells them
        // apart. An earlier field's fault also keeps this one from being written.
        if (error.empty() && writing()) v.tpl = t;
    }
    const Template* templateFor(const char* name, const json& j) {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) { fail(name, "expects a template name"); return nullptr; }
        const Template* t = content->findTemplate(j.get<std::string>());
        if (!t) fail(name, fmt::format("refers to a template \"{}\" that does not exist", j.get<std::string>()));
        return t;
    }
    void field(const char* name, SpriteRef& v, FieldKind k) override {
        // Prints the name, because ids are mere positions in the loaded lists.
        if (mode == Mode::Dump) { dump[name] = v.id >= 0 ? json(content->spriteName(v.id)) : json(); return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        int id = assetId(name, *j, true);
        if (error.empty() && writing()) v.id = id;
    }
    void field(const char* name, ClipRef& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = v.id >= 0 ? json(content->clipName(v.id)) : json(); return; }
        const json* j = valueFor(name, k);
        if (!j) return;
        int id = assetId(name, *j, false);
        if (error.empty() && writing()) v.id = id;
    }
    // Shared by sprites and sounds. The result -1 stands for null as well as for a fault, so
    // callers look at the error before they store it.
    int assetId(const char* name, const json& j, bool sprite) {
        if (j.is_null()) return -1;
        if (!j.is_string()) { fail(name, sprite ? "expects a sprite name" : "expects a sound name"); return -1; }
        const std::string& n = j.get_ref<const std::string&>();
        int id = sprite ? content->spriteId(n) : content->clipId(n);
        if (id < 0) fail(name, fmt::format("refers to a {} \"{}\" that does not exist", sprite ? "sprite" : "sound", n));
        return id;
    }

    // --- arrays ---
    const json* arrayFor(const char* name, FieldKind k) {
        // A null here can mean an absent field or one already reported; in both cases the caller
        // leaves its member unchanged.
        const json* j = valueFor(name, k);
        if (j && !j->is_array()) {
            fail(name, "expects an array");
            return nullptr;
        }
        return j;
    }
    void field(const char* name, std::vector<int32_t>& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = v; return; }
        const json* j = arrayFor(name, k);
        if (!j) return;
        // Collected aside first, so one bad element leaves the old list whole. The other array
        // fields work the same way.
        std::vector<int32_t> out;
        for (const json& e : *j) {
            if (!e.is_number_integer()) { fail(name, "expects an array of integers"); return; }
            out.push_back(e.get<int32_t>());
        }
        if (writing()) v = std::move(out);
    }
    void field(const char* name, std::vector<std::string>& v, FieldKind k) override {
        if (mode == Mode::Dump) { dump[name] = v; return; }
        const json* j = arrayFor(name, k);
        if (!j) return;
        std::vector<std::string> out;
        for (const json& e : *j) {
            if (!e.is_string()) { fail(name, "expects an array of texts"); return; }
            out.push_back(e.get<std::string>());
        }
        if (writing()) v = std::move(out);
    }
    void field(const char* name, std::vector<ObjectRef>& v, FieldKind k) override {
        if (mode == Mode::Dump) {
            json a = json::array();
            for (auto& r : v) a.push_back(objectJson(r.id));
            dump[name] = a;
            return;
        }
        const json* j = arrayFor(name, k);
        if (!j) return;
        std::vector<ObjectRef> out;
        for (const json& e : *j) {
            ObjectId id;
            bool isNull;
            // A null element is kept as an empty reference, so positions in the list match the
            // JSON.
            if (!objectName(name, e, id, isNull)) return;
            out.push_back({id});
        }
        if (writing()) v = std::move(out);
    }
    void field(const char* name, std::vector<TemplateRef>& v, FieldKind k) override {
        if (mode == Mode::Dump) {
            json a = json::array();
            for (auto& t : v) a.push_back(t.tpl ? json(t.tpl->name) : json());
            dump[name] = a;
            return;
        }
        const json* j = arrayFor(name, k);
        if (!j) return;
        std::vector<TemplateRef> out;
        for (const json& e : *j) out.push_back({templateFor(name, e)});
        // Elements at fault went into out as null pointers, so the error test is what keeps a
        // damaged list away from the component.
        if (error.empty() && writing()) v = std::move(out);
    }
    void field(const char* name, std::vector<ClipRef>& v, FieldKind k) override {
        if (mode == Mode::Dump) {
            json a = json::array();
            for (auto& c : v) a.push_back(c.id >= 0 ? json(content->clipName(c.id)) : json());
            dump[name] = a;
            return;
        }
        const json* j = arrayFor(name, k);
        if (!j) return;
        std::vector<ClipRef> out;
        for (const json& e : *j) out.push_back({assetId(name, e, false)});
        if (error.empty() && writing()) v = std::move(out);
    }
    void field(const char* name, std::vector<Binding>& v, FieldKind k) override {
        if (mode == Mode::Dump) {
            json a = json::array();
            for (auto& b : v) {
                GameObject* o = b.object.get();
                // A binding whose object is gone still prints its component and operation, with
                // null for the object.
                a.push_back({{"object", o ? json(o->name()) : json()},
                             {"component", b.component ? b.component->name : ""},
                             {"op", b.op}});
            }
            dump[name] = a;
            return;
        }
        const json* j = arrayFor(name, k);
        if (!j) return;
        std::vector<Binding> out;
        for (const json& e : *j) {
            if (!e.is_object() || !e.contains("object") || !e.contains("component") || !e.contains("op") ||
                !e["component"].is_string() || !e["op"].is_string()) {
                fail(name, "expects bindings {\"object\": name, \"component\": type, \"op\": operation}");
                return;
            }
            Binding b;
            ObjectId id;
            bool isNull;
            if (!objectName(name, e["object"], id, isNull)) return;
            std::string type = e["component"].get<std::string>();
            // Points to the registry's type entry; nothing is returned for a name it does not
            // know.
            b.component = content->registry().typeOf(type);
            if (!b.component) { fail(name, fmt::format("binds to an unknown component \"{}\"", type)); return; }
            b.op = e["op"].get<std::string>();
            // findOperation() needs an instance to ask, so one is created and dropped after the
            // test. That lets an unknown operation be reported before any object exists.
            auto probe = content->registry().create(type);
            if (!World::findOperation(*probe, b.op)) {
                fail(name, fmt::format("binds to \"{}\", which {} does not have", b.op, type));
                return;
            }
            b.object.id = id;
            out.push_back(std::move(b));
        }
        if (writing()) v = std::move(out);
    }
    void field(const char* name, JsonText& v, FieldKind k) override {
        if (mode == Mode::Dump) {
            // Parsing with exceptions off turns a broken text into a discarded value instead of a
            // throw; an empty text is printed as null.
            dump[name] = v.text.empty() ? json() : json::parse(v.text, nullptr, false);
            return;
        }
        const json* j = valueFor(name, k);
        // Accepts any JSON value, objects and arrays included, and keeps it as compact text for
        // the component to parse itself.
        if (j && writing()) v.text = j->dump();
    }
};

// Returns the first key that the component did not declare, or an empty text. It is meaningful
// only after describe() has run and filled seen. "type" is let through, as it names the component
// and is not a field.
std::string unknownKeys(const json& fields, const std::set<std::string, std::less<>>& seen) {
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it.key() != "type" && !seen.count(it.key())) return it.key();
    return {};
}

}  // namespace

// A float printed as its shortest text reads back as the same float ("0.02", not 0.0199999995).
double shortest(float f) { return std::strtod(fmt::format("{}", f).c_str(), nullptr); }

// Tests a JSON object against the component's declared fields without a world. The component
// serves only to list its fields, so a fresh one will do. On success error is emptied.
bool checkFields(const Content& content, Component& c, const json& fields, const std::vector<std::string>& names,
                 std::string& error) {
    FieldIO io;
    io.mode = FieldIO::Mode::Check;
    io.content = &content;
    io.fields = &fields;
    io.names = &names;
    c.describe(io);
    // Unknown keys are looked for last, so a wrong value in a declared field is reported first.
    if (io.error.empty()) {
        std::string extra = unknownKeys(fields, io.seen);
        if (!extra.empty()) io.error = fmt::format("field \"{}\" is not a field of {}", extra, c.type().name);
    }
    error = io.error;
    return error.empty();
}

// Writes the given fields into a live component; absent ones keep their values. The local list
// holds the objects created together with it, which references try first. Unknown keys are not
// reported here; that is left to checkFields().
bool applyFields(World& world, Component& c, const json& fields, const std::vector<GameObject*>& local,
                 std::string& error) {
    FieldIO io;
    io.mode = FieldIO::Mode::Apply;
    io.content = &world.content();
    io.world = &world;
    io.fields = &fields;
    io.local = &local;
    c.describe(io);
    error = io.error;
    return error.empty();
}

// Sets one field by name on a live component, including those that a scene may not set.
bool setField(World& world, Component& c, const std::string& field, const json& value, std::string& error) {
    FieldIO io;
    io.mode = FieldIO::Mode::SetOne;
    io.content = &world.content();
    io.world = &world;
    // There is no template copy here, so names are looked up in the world alone. The list must
    // still exist, since resolveName() reads it without a test.
    std::vector<GameObject*> none;
    io.local = &none;
    io.only = field;
    io.oneValue = &value;
    c.describe(io);
    // With no field visited, nothing could have set an error, so no earlier message is lost.
    if (!io.found) io.error = fmt::format("{} has no field \"{}\"", c.type().name, field);
    error = io.error;
    return error.empty();
}

// Prints all declared fields as one JSON object. Dump never writes to the members it is handed, so
// a component may pass a copy of a private value.
json describeFields(World& world, Component& c) {
    FieldIO io;
    io.mode = FieldIO::Mode::Dump;
    io.content = &world.content();
    io.world = &world;
    c.describe(io);
    // Moved by hand, because returning a member of a local object would otherwise copy the whole
    // tree.
    return std::move(io.dump);
}

}  // namespace engine
