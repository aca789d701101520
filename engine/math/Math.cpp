#include "engine/math/Math.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Engine::Math {

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    // A zero axis would normalise to NaN and poison every transform it touches.
    float length = glm::length(axis);
    if (!(length > 1e-12f)) return Identity;
    return glm::angleAxis(degrees * Deg2Rad, axis / length);
}

glm::quat Euler(const glm::vec3& d) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward);
}

static float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

glm::vec3 ToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major: m[column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Row 1 is (cx*sz, cx*cz, -sx): atan2 keeps x accurate near +-90, where asin is not.
    float sx = -m[2][1];
    float cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    float x = std::atan2(sx, cx);
    float y = 0.0f;
    float z = 0.0f;
    if (cx > 1e-4f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y ± z is defined; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float length = glm::length(forward);
    if (length < 1e-6f) return Identity;
    glm::vec3 f = forward / length;
    glm::vec3 r = glm::cross(up, f);
    float rightLength = glm::length(r);
    // Up parallel to forward (or zero) leaves the roll open: take the shortest turn from the
    // identity, so looking straight up tilts the head back instead of flipping it over.
    if (rightLength < 1e-6f) return FromToRotation(Forward, f);
    r /= rightLength;
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return Identity;
    glm::vec3 a = from / lf, b = to / lt;
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity;
    if (d <= -1.0f + 1e-6f) {
        glm::vec3 axis = glm::cross(Right, a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Up, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    glm::vec3 c = glm::cross(a, b);
    glm::quat q(1.0f + d, c.x, c.y, c.z);
    return glm::normalize(q);
}

glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    glm::quat r = a * (1.0f - t) + target * t;
    return glm::normalize(r);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // From the relative rotation's half-angle with atan2: acos of a dot product near 1 reads
    // every angle below about 0.16 degrees as 0.
    glm::quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    float s = glm::length(glm::vec3(d.x, d.y, d.z));
    return 2.0f * std::atan2(s, std::abs(d.w)) * Rad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (maxDegrees >= angle) return to;
    float t = maxDegrees / angle;
    // Along the shorter arc; a negative maxDegrees turns away.
    glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
    return glm::normalize(glm::slerp(from, target, t));
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    float d = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(d) * Rad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float unsignedAngle = Angle(from, to);
    float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < 1e-12f) return v;
    return v - normal * (glm::dot(v, normal) / sq);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    glm::vec3 delta = target - current;
    float distance = glm::length(delta);
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float RoundToEven(float v) {
    if (!std::isfinite(v)) return v;
    float floor = std::floor(v);
    float fraction = v - floor;  // exact for every float
    float rounded = floor;
    if (fraction > 0.5f) rounded = floor + 1.0f;
    // Exactly half: the even neighbour.
    else if (fraction == 0.5f && std::fmod(floor, 2.0f) != 0.0f)
        rounded = floor + 1.0f;
    return std::copysign(rounded, v);  // -0.4 and -0.5 give -0, like the hardware
}

int RoundToEvenInt(float v) {
    // Out-of-range and NaN casts are undefined; saturate instead.
    float r = RoundToEven(v);
    if (std::isnan(r)) return 0;
    if (r >= 2147483648.0f) return INT_MAX;
    if (r <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);
}

}  // namespace Engine::Math
