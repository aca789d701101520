/*
 * Moves a capsule by sweeping it through the physics world, stopping a skin width short of what it
 * meets and sliding the rest of the motion along the surface. Move gathers the world, the pose and
 * the caller's contact list into a Frame and pushes the capsule out of overlaps. It then either
 * slides freely or walks: a stepped attempt first, a slide at foot height if that fails. The
 * helpers pass capsule centres around and leave the transform alone; only Move writes it.
 */
#include "engine/physics/CapsuleMover.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace Engine {

void CapsuleMover::OnCreate() {
    if (!(_radius > 0.0f)) Log::Error(Path() + ": field _radius must be positive", this);
    if (_height < 2.0f * _radius)
        Log::Error(Path() + ": field _height must be at least twice _radius", this);
    if (!(_skinWidth > 0.0f)) Log::Error(Path() + ": field _skinWidth must be positive", this);
    if (_stepHeight < 0.0f) Log::Error(Path() + ": field _stepHeight must not be negative", this);
    if (_maxSlideIterations < 1)
        Log::Error(Path() + ": field _maxSlideIterations must be at least 1", this);
    // The radius is corrected first because the height is clamped against it: zero for both ends
    // as 0.01 and 0.02. The setters do not repeat these clamps.
    _radius = std::max(_radius, 0.01f);
    _height = std::max(_height, 2.0f * _radius);
    _skinWidth = std::max(_skinWidth, 0.001f);
    _stepHeight = std::max(_stepHeight, 0.0f);
    _maxSlideIterations = std::max(_maxSlideIterations, 1);
}

// The offset turns with the object but is not scaled by it.
glm::vec3 CapsuleMover::CapsuleCenter() const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * _center;
}

// Compares cosines, so a larger value means flatter ground: at 50 degrees the normal needs about
// 0.643 along up. The small allowance keeps a slope of exactly the floor angle from failing
// through rounding.
bool CapsuleMover::IsFloor(const glm::vec3& normal) const {
    float cosine = glm::dot(normal, GetTransform().Up());
    return cosine >= std::cos(_floorAngle * Math::Deg2Rad) - 1e-5f;
}

glm::vec3 CapsuleMover::SurfaceNormal(const SweepHit& hit) const {
    PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
    if (!physics) return hit.normal;
    const Transform& t = GetTransform();
    glm::vec3 up = t.Up();
    // An edge under the capsule's rim has the surface that holds it on the far side from the
    // capsule's axis: look a hair beyond the contact.
    glm::vec3 fromAxis = Math::ProjectOnPlane(hit.point - CapsuleCenter(), up);
    float length = glm::length(fromAxis);
    glm::vec3 outward = length > 1e-4f ? fromAxis / length * 0.01f : glm::vec3(0.0f);
    RaycastHit ray;
    // The ray starts 0.05 above the contact and ends 0.05 below it. It counts only when it meets
    // the same collider on an upward face, so a neighbouring object cannot lend its normal.
    if (physics->Raycast(hit.point + outward + up * 0.05f, -up, 0.1f, LayerMask(), ray,
                         QueryTriggers::Ignore) &&
        ray.collider.Get() == hit.collider && glm::dot(ray.normal, up) > 0.0f)
        return ray.normal;
    return hit.normal;
}

bool CapsuleMover::Sweep(const Frame& f, const glm::vec3& from, const glm::vec3& direction,
                         float distance, SweepHit& hit) const {
    return f.physics->CapsuleCast(Shape(), from, f.rotation, direction, distance, LayerMask(),
                                  &GetSceneObject(), hit);
}

void CapsuleMover::Record(const Frame& f, const SweepHit& hit) const {
    // Normals within about 2.5 degrees on one collider count as the same surface. The first
    // contact point is kept, so repeated sweeps in one move do not fill the list with copies.
    for (const MoveContact& c : *f.contacts)
        if (c.collider == hit.collider && glm::dot(c.normal, hit.normal) > 0.999f) return;
    f.contacts->push_back({hit.point, hit.normal, hit.collider});
}

glm::vec3 CapsuleMover::Depenetrate(const Frame& f, glm::vec3 position) const {
    // One push can lead into another collider, so the overlap is measured again after each, up to
    // four times. Half a skin width is added to leave a gap: depth 0.1 with skin 0.02 moves the
    // capsule 0.11.
    for (int pass = 0; pass < 4; ++pass) {
        glm::vec3 push = f.physics->CapsulePenetration(Shape(), position, f.rotation, LayerMask(),
                                                       &GetSceneObject());
        float depth = glm::length(push);
        if (depth < 1e-5f) break;
        position += push + push / depth * (_skinWidth * 0.5f);
    }
    return position;
}

glm::vec3 CapsuleMover::Slide(const Frame& f, glm::vec3 position, const glm::vec3& displacement,
                              bool walking) const {
    glm::vec3 remaining = displacement;
    glm::vec3 previousNormal(0.0f);
    for (int i = 0; i < _maxSlideIterations; ++i) {
        float length = glm::length(remaining);
        if (length < 1e-6f) break;
        glm::vec3 direction = remaining / length;
        SweepHit hit;
        // Looks a skin width past the end of the motion, so a surface just beyond it still stops
        // the capsule in time to keep the gap.
        if (!Sweep(f, position, direction, length + _skinWidth, hit)) {
            position += remaining;
            break;
        }
        // With skin 0.02 and length 1, a hit at 0.52 travels 0.5 and leaves 0.5 to slide. A hit
        // nearer than the skin travels zero rather than backwards.
        float travel = std::clamp(hit.distance - _skinWidth, 0.0f, length);
        position += direction * travel;
        Record(f, hit);
        glm::vec3 normal = hit.normal;
        if (walking) {
            // Walking slides along whatever it meets, never up it: rising is the step-up's
            // job, so a rounded capsule cannot ride over an edge taller than the step height.
            glm::vec3 flat = normal - f.up * glm::dot(normal, f.up);
            float flatLength = glm::length(flat);
            // A normal pointing almost straight up or down has no usable horizontal part and stays
            // as it is.
            if (flatLength > 1e-4f) normal = flat / flatLength;
        }
        glm::vec3 leftover = direction * (length - travel);
        glm::vec3 slid = leftover - normal * glm::dot(leftover, normal);
        // A negative dot means the new slide would run back into the surface met just before. The
        // first pass has no earlier surface to compare with. Parallel normals share no line, so
        // the motion ends there.
        if (i > 0 && glm::dot(slid, previousNormal) < 0.0f) {
            // In a crease between two surfaces: only the line where they meet is free.
            glm::vec3 crease = glm::cross(previousNormal, normal);
            float creaseLength = glm::length(crease);
            slid = creaseLength > 1e-4f
                       ? crease / creaseLength * glm::dot(leftover, crease / creaseLength)
                       : glm::vec3(0.0f);
        }
        previousNormal = normal;
        remaining = slid;
    }
    return position;
}

bool CapsuleMover::Walkable(const Frame& f, const SweepHit& ground, const glm::vec3& start) const {
    if (_climbSteepSlopes || IsFloor(ground.normal)) return true;
    // Over an edge the capsule's contact normal tilts; the surface under it decides, as long as
    // the edge is no higher above the feet than a step.
    float footHeight = glm::dot(start, f.up) - _height * 0.5f;
    bool withinStep = glm::dot(ground.point, f.up) - footHeight <= _stepHeight + _skinWidth;
    return withinStep && IsFloor(SurfaceNormal(ground));
}

// Writes `out` only on success; on failure the caller still has its own position to walk from.
bool CapsuleMover::WalkStepped(const Frame& f, const glm::vec3& from, const glm::vec3& horizontal,
                               float fall, glm::vec3& out) const {
    const std::size_t before = f.contacts->size();
    glm::vec3 p = from;
    SweepHit ceiling;
    float rise = _stepHeight;
    // A low ceiling shortens the rise, and the drop below uses the shortened value.
    if (Sweep(f, p, f.up, _stepHeight + _skinWidth, ceiling))
        rise = std::max(0.0f, ceiling.distance - _skinWidth);
    p += f.up * rise;
    p = Slide(f, p, horizontal, true);
    SweepHit ground;
    // The extra step height below the starting level is what follows ramps and stairs down. A full
    // rise of 0.3 without any fall sweeps 0.3 + 0.3 + 0.02 = 0.62.
    if (Sweep(f, p, -f.up, rise + fall + _stepHeight + _skinWidth, ground) &&
        Walkable(f, ground, from)) {
        out = p - f.up * std::max(0.0f, ground.distance - _skinWidth);
        Record(f, ground);
        return true;
    }
    // Not taken: forget what this attempt touched.
    f.contacts->resize(before);
    return false;
}

void CapsuleMover::Move(const glm::vec3& displacement, std::vector<MoveContact>& contacts) {
    contacts.clear();
    Transform& t = GetTransform();
    Frame f{PhysicsWorld::Of(GetWorld()), t.Rotation(), t.Up(), &contacts};
    // Without a physics world the displacement is applied whole and the contact list stays empty.
    if (!f.physics) {
        t.SetPosition(t.Position() + displacement);
        return;
    }
    const glm::vec3 start = CapsuleCenter();
    glm::vec3 p = Depenetrate(f, start);
    if (_walkMode) {
        float vertical = glm::dot(displacement, f.up);
        glm::vec3 horizontal = displacement - f.up * vertical;
        // Upward motion is spent first, as a free slide, so the walk starts from the height really
        // reached. Downward motion only lengthens the search for ground.
        if (vertical > 0.0f) p = Slide(f, p, f.up * vertical, false);
        const float fall = std::max(0.0f, -vertical);
        // Stepped first (rise, slide, drop onto ground); if that does not end on ground it may
        // stand on, the same walk at the feet's height.
        glm::vec3 stepped;
        if (glm::dot(horizontal, horizontal) > 1e-12f && _stepHeight > 0.0f &&
            WalkStepped(f, p, horizontal, fall, stepped)) {
            p = stepped;
        } else {
            p = Slide(f, p, horizontal, true);
            SweepHit ground;
            // The capsule may be lowered by more than `fall`, up to a step height further, which
            // keeps it on the ground over small drops.
            if (Sweep(f, p, -f.up, fall + _stepHeight + _skinWidth, ground) &&
                Walkable(f, ground, start)) {
                p -= f.up * std::max(0.0f, ground.distance - _skinWidth);
                Record(f, ground);
            } else {
                // Nothing to stand on within reach: the fall goes on freely.
                p = Slide(f, p, -f.up * fall, false);
            }
        }
    } else {
        p = Slide(f, p, displacement, false);
    }
    // `p` is a capsule centre, not the object's origin, so the difference is applied. It includes
    // the push out of overlaps.
    t.SetPosition(t.Position() + (p - start));
}

}  // namespace Engine
