/*
 * Turns clip JSON into tracks of sorted key times with their values, then samples those tracks and
 * writes the results to an object tree. parseClip does all the checking: it guarantees a known
 * property, at least one key, and one value count per track, and the sampling code relies on that
 * without testing again. A player keeps its own position, moves it with advanceClip and passes it
 * to applyClip, so one clip holds no playback state.
 */
#include "anim_clip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/game_object.hpp"

namespace engine {

namespace {

using nlohmann::json;

// The number of values a key may carry after its time, both ends included.
struct PropertyShape {
    const char* name;
    size_t minValues, maxValues;
};

// No maximum may exceed 4, the size of the buffer applyClip hands to sample. The optional values
// are z for position, alpha for color, and y and z for scale, where a single number scales x and y
// alike.
constexpr PropertyShape kProperties[] = {
    {"position", 2, 3}, {"scale", 1, 3}, {"rotation", 1, 1},
    {"color", 3, 4},    {"alpha", 1, 1}, {"active", 1, 1},
};

const PropertyShape* shapeOf(const std::string& property) {
    for (const PropertyShape& p : kProperties)
        if (property == p.name) return &p;
    return nullptr;
}

// Values at t: linear between keys, held before the first and after the last; "active" steps.
size_t sample(const AnimTrack& track, float t, float out[4]) {
    const auto& times = track.times;
    // The first key's length stands for all of them, since parseClip refuses tracks with mixed
    // lengths or no keys.
    size_t n = track.values[0].size();
    auto copy = [&](size_t k) {
        for (size_t i = 0; i < n; ++i) out[i] = track.values[k][i];
    };
    if (t <= times.front()) {
        copy(0);
        return n;
    }
    if (t >= times.back()) {
        copy(times.size() - 1);
        return n;
    }
    // Finds the first key later than t; the two early returns above keep hi between 1 and the last
    // index, so lo is valid too. With times 0, 1, 1, 2 and t = 1, hi is 3 and lo is 2: the later
    // of the two equal keys wins, which gives an instant jump.
    size_t hi = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    size_t lo = hi - 1;
    if (track.property == "active") {
        copy(lo);
        return n;
    }
    float span = times[hi] - times[lo];
    // For keys at 1 and 3 holding 10 and 20, t = 1.5 gives f = 0.25 and a value of 12.5.
    float f = span > 0 ? (t - times[lo]) / span : 1.0f;
    for (size_t i = 0; i < n; ++i) out[i] = track.values[lo][i] + (track.values[hi][i] - track.values[lo][i]) * f;
    return n;
}

template <class T>
void tint(GameObject& obj, const float* v, size_t n, bool alphaOnly) {
    T* c = obj.getComponent<T>();
    if (!c) return;
    if (alphaOnly) {
        c->color.a = v[0];
        return;
    }
    c->color.r = v[0];
    c->color.g = v[1];
    c->color.b = v[2];
    if (n > 3) c->color.a = v[3];
}

}  // namespace

bool parseClip(const json& j, AnimClip& out, std::string& error) {
    // Clears what the caller passed in, but a later error can still leave some tracks behind, so
    // out is usable only when the result is true.
    out = AnimClip{};
    if (!j.is_object()) {
        error = "a clip must be a JSON object";
        return false;
    }
    if (j.contains("name") && j["name"].is_string()) out.name = j["name"].get<std::string>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = "\"loop\" expects true or false";
            return false;
        }
        out.loop = j["loop"].get<bool>();
    }
    float lastKey = 0;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) {
            error = "\"tracks\" expects an array";
            return false;
        }
        for (const json& tj : j["tracks"]) {
            AnimTrack track;
            if (!tj.is_object() || !tj.contains("property") || !tj["property"].is_string()) {
                error = "each track needs a \"property\" text";
                return false;
            }
            track.property = tj["property"].get<std::string>();
            const PropertyShape* shape = shapeOf(track.property);
            if (!shape) {
                error = fmt::format("unknown property \"{}\"", track.property);
                return false;
            }
            if (tj.contains("target")) {
                if (!tj["target"].is_string()) {
                    error = "\"target\" expects a child's name";
                    return false;
                }
                track.target = tj["target"].get<std::string>();
            }
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) {
                error = fmt::format("track \"{}\" needs \"keys\" [[time, value...], ...]", track.property);
                return false;
            }
            // Zero means no key has been read yet; the first key then fixes the length for the
            // rest. Position keys [0, 1, 2] and [1, 3, 4, 5] are refused together, having 2 and 3
            // values.
            size_t width = 0;
            std::vector<std::pair<float, std::vector<float>>> keys;
            for (const json& kj : tj["keys"]) {
                bool numeric = kj.is_array() && kj.size() >= 2 &&
                               std::all_of(kj.begin(), kj.end(), [](const json& x) { return x.is_number(); });
                size_t count = numeric ? kj.size() - 1 : 0;
                if (!numeric || count < shape->minValues || count > shape->maxValues || (width && count != width)) {
                    error = fmt::format("track \"{}\": each key is [time, {} to {} numbers], all of one length",
                                        track.property, shape->minValues, shape->maxValues);
                    return false;
                }
                width = count;
                std::vector<float> values;
                for (size_t i = 1; i < kj.size(); ++i) values.push_back(kj[i].get<float>());
                keys.emplace_back(kj[0].get<float>(), std::move(values));
            }
            // Keys may be written in any order, but sample searches the times by halving and needs
            // them ascending. The stable sort keeps keys of equal time in written order, which
            // decides the values on each side of a jump.
            std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& [t, values] : keys) {
                track.times.push_back(t);
                track.values.push_back(std::move(values));
            }
            lastKey = std::max(lastKey, track.times.back());
            out.tracks.push_back(std::move(track));
        }
    }
    if (j.contains("length")) {
        // A given length may differ from the last key time: a shorter one cuts off the later keys,
        // a longer one holds the last values until the end.
        if (!j["length"].is_number() || j["length"].get<float>() < 0) {
            error = "\"length\" expects seconds (not negative)";
            return false;
        }
        out.length = j["length"].get<float>();
    } else {
        // Falls back to the latest key of all tracks, or to one second when there are no tracks or
        // no key lies after 0.
        out.length = lastKey > 0 ? lastKey : 1.0f;
    }
    return true;
}

bool advanceClip(const AnimClip& clip, float& t, float dt) {
    t += dt;
    if (t < clip.length) return true;
    // The remainder carries over so that a loop keeps its pace: with length 2, t = 1.9 and dt =
    // 0.3 give 0.2. A zero-length clip ends at once even if it loops, because fmod by zero yields
    // no number.
    if (clip.loop && clip.length > 0) {
        t = std::fmod(t, clip.length);
        return true;
    }
    t = clip.length;
    return false;
}

void applyClip(GameObject& root, const AnimClip& clip, float t) {
    // Tracks are applied in order, so when two set the same property of one target the later wins.
    // A target name that finds no child skips just that track.
    for (const AnimTrack& track : clip.tracks) {
        GameObject* target = track.target.empty() ? &root : root.findChild(track.target);
        if (!target) continue;
        float v[4] = {0, 0, 0, 0};
        size_t n = sample(track, t, v);
        const std::string& p = track.property;
        if (p == "position") {
            Vec3 pos = target->localPosition();
            // With two values the object's current z is kept, so a flat animation doesn't disturb
            // its depth.
            target->setLocalPosition({v[0], v[1], n > 2 ? v[2] : pos.z});
        } else if (p == "scale") {
            Vec3 s = target->localScale();
            if (n == 1) target->setLocalScale({v[0], v[0], s.z});
            else target->setLocalScale({v[0], v[1], n > 2 ? v[2] : s.z});
        } else if (p == "rotation") {
            // Replaces the whole local rotation with a turn about z; any tilt about x or y is
            // lost.
            target->setLocalRotation(Quat::axisAngle({0, 0, 1}, v[0]));
        } else if (p == "color" || p == "alpha") {
            bool alphaOnly = p == "alpha";
            tint<SpriteRenderer>(*target, v, n, alphaOnly);
            tint<Image>(*target, v, n, alphaOnly);
            tint<Text>(*target, v, n, alphaOnly);
        } else if (p == "active") {
            // Keys hold numbers, so 0.5 and above counts as on.
            target->setActive(v[0] >= 0.5f);
        }
    }
}

}  // namespace engine
