/*
 * Builds JSON snapshots of the time, components and objects for inspection, and passes field
 * changes by name on to setField. Floats go through shortest(), since 0.1f widened to a double
 * would otherwise print as 0.10000000149011612.
 */
#include "engine/inspect.hpp"

#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "fields.hpp"

namespace engine {

nlohmann::json timeJson(const World& world) {
    const auto& t = world.time();
    return {{"time", t.time}, {"timeScale", shortest(t.timeScale)}, {"fixedDeltaTime", shortest(t.fixedDeltaTime)},
            {"frame", t.frameCount}};
}

nlohmann::json inspectComponent(World& world, Component& c) {
    return {{"type", c.type().name}, {"fields", describeFields(world, c)}};
}

nlohmann::json inspectObject(World& world, GameObject& obj) {
    // Position and rotation are world values, and "active" below also counts the parents, so an
    // object can show false while its own flag is on.
    Vec3 p = obj.position();
    Vec3 r = obj.rotation().toEuler();
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : obj.components()) comps.push_back(inspectComponent(world, *c));
    return {{"name", obj.name()},       {"tag", obj.tag()},
            {"active", obj.activeInHierarchy()},
            {"position", {shortest(p.x), shortest(p.y), shortest(p.z)}},
            {"rotation", {shortest(r.x), shortest(r.y), shortest(r.z)}},
            {"components", comps}};
}

bool setFieldByName(World& world, Component& c, const std::string& field, const nlohmann::json& value,
                    std::string& error) {
    return setField(world, c, field, value, error);
}

}  // namespace engine
