#pragma once
// The engine's geometry conventions in one place. Space is left-handed with y up, z forward and
// x right; angles are degrees; Euler angles (x, y, z) turn about z first, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline const glm::vec3 Forward{0.0f, 0.0f, 1.0f};
inline const glm::vec3 Up{0.0f, 1.0f, 0.0f};
inline const glm::vec3 Right{1.0f, 0.0f, 0.0f};
inline const glm::quat Identity{1.0f, 0.0f, 0.0f, 0.0f};

glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }
// Each component in [0, 360).
glm::vec3 ToEuler(const glm::quat& rotation);

// A zero axis gives the identity.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity; an up parallel to forward gives FromToRotation(Forward,
// forward).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Up);
// The shortest rotation taking direction `from` onto direction `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// Normalised linear interpolation, t clamped to [0, 1], along the shorter arc.
glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
// Angle in degrees between two rotations, 0 to 180.
float Angle(const glm::quat& a, const glm::quat& b);
// Turns `from` toward `to` by at most maxDegrees; never overshoots, and returns `to` itself
// once it is within reach.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

// Unsigned angle in degrees between two directions (0 when either is near zero).
float Angle(const glm::vec3& from, const glm::vec3& to);
// Angle in degrees from `from` to `to`, positive when turning clockwise about `axis` as seen
// looking along it (left-handed).
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// Left-handed cross product as the engine uses it: Cross(Up, Forward) == Right.
inline glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) { return glm::cross(a, b); }
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);

float Clamp01(float v);
float Lerp(float a, float b, float t);         // t clamped
float InverseLerp(float a, float b, float v);  // clamped; 0 when a == b
// Shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// t wrapped into [0, length]; 0 when length is not positive.
float Repeat(float t, float length);
// Round half to even (banker's rounding): 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0.
// RoundToEvenInt saturates at the int range; NaN gives 0.
float RoundToEven(float v);
int RoundToEvenInt(float v);

}  // namespace Engine::Math
