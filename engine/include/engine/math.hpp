#pragma once
// Small vector and rotation types shared by the engine and the game.
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr Vec2 xy() const { return {x, y}; }
};

// Unit quaternion (x, y, z, w).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quat&) const = default;
    static Quat identity() { return {}; }
    // Rotation from Euler angles in degrees, applied z, then x, then y.
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat axisAngle(Vec3 axis, float deg);
    // Forward (local +z) along dir, up as close to `up` as possible.
    static Quat lookRotation(Vec3 dir, Vec3 up = {0, 1, 0});
    Quat operator*(const Quat& o) const;
    Vec3 rotate(Vec3 v) const;
    Vec3 toEuler() const;  // degrees, the inverse of euler()
    float zAngle() const;  // rotation about the viewer axis, degrees
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// Moves `from` towards `to` by at most maxDelta; a negative maxDelta moves directly away.
// Inline: the bot's look-ahead calls it for every virus at every step of every plan it tries.
inline Vec2 moveTowards(Vec2 from, Vec2 to, float maxDelta) {
    Vec2 d = to - from;
    float dist = d.length();
    if (dist <= maxDelta || dist == 0.0f) {
        // Arrives, or has no direction to move away along.
        return maxDelta >= 0 ? to : from;
    }
    return from + d / dist * maxDelta;
}
float distance(Vec2 a, Vec2 b);

}  // namespace engine
