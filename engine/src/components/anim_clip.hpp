#pragma once
// Keyframe clips shared by Animation and Animator: reading them from JSON, sampling and applying
// them to an object and its named children.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/components.hpp"

namespace engine {

class GameObject;

// {"length": s, "loop": bool, "tracks": [{"target": child or "", "property": ..., "keys": [[t, v...]]}]}
bool parseClip(const nlohmann::json& j, AnimClip& out, std::string& error);

// Advances a play position by dt; false once a clip that does not loop has reached its end (the
// position then rests on the end).
bool advanceClip(const AnimClip& clip, float& t, float dt);

// Sets every track's value at time t on `root` or the child its track names.
void applyClip(GameObject& root, const AnimClip& clip, float t);

}  // namespace engine
