/*
 * Builds rotations from an axis, Euler angles or a look direction, combines and applies them, and
 * reads the angles back. Angles are degrees at the interface and radians inside. euler and toEuler
 * must keep the same axis order, and rotate and toEuler expect unit quaternions, as nothing here
 * normalises them.
 */
#include "engine/math.hpp"

#include <numbers>

namespace engine {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
}

// Dividing by len inside s normalises the axis: for axis (0, 0, 2) and 90 degrees, z = 0.707 / 2 *
// 2 = 0.707 and w = 0.707. A zero axis gives the default Quat.
Quat Quat::axisAngle(Vec3 axis, float deg) {
    float len = axis.length();
    if (len <= 0) return {};
    float half = deg * kDeg * 0.5f;
    float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return axisAngle({0, 1, 0}, yDeg) * axisAngle({1, 0, 0}, xDeg) * axisAngle({0, 0, 1}, zDeg);
}

// The product turns by o first and then by this one, so swapping the operands changes the result.
Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(Vec3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vec3 q{x, y, z};
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
}

Quat Quat::lookRotation(Vec3 dir, Vec3 up) {
    float len = dir.length();
    if (len <= 0) return {};
    Vec3 f = dir * (1.0f / len);
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // The cross product shrinks to zero as f nears up or its opposite, and dividing by its length
    // would then blow up.
    Vec3 r = cross(up, f);
    float rl = r.length();
    if (rl < 1e-6f) {
        // Looking straight along up: any right axis will do.
        r = cross(Vec3{0, 0, 1}, f);
        rl = r.length();
        if (rl < 1e-6f) { r = {1, 0, 0}; rl = 1; }
    }
    r = r * (1.0f / rl);
    Vec3 u = cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by s, so the one taken is where s is well above zero. No rotation has
    // trace 3, giving s = 4 and w = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q;
}

Vec3 Quat::toEuler() const {
    // Inverse of q = qy * qx * qz (the YXZ convention).
    float sinx = 2 * (w * x - y * z);
    // Rounding can push sinx slightly past 1, where asin returns NaN, so the angle is pinned to 90
    // degrees with the same sign.
    float ex = std::abs(sinx) >= 1 ? std::copysign(90.0f, sinx) : std::asin(sinx) / kDeg;
    float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y)) / kDeg;
    float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z)) / kDeg;
    return {ex, ey, ez};
}

float Quat::zAngle() const {
    return toEuler().z;
}

float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

}  // namespace engine
