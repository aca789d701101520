/*
 * Tests whether a world point lies in a reverb zone, measures the zone, and signs it in and out of
 * the world's audio system as it is enabled and disabled. One side of zero or less makes the whole
 * zone level-wide.
 */
#include "engine/audio/ReverbZone.h"

#include <cmath>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace Engine {

void ReverbZone::Describe(FieldList<ReverbZone>& f) {
    f.Field("_preset", &ReverbZone::_preset).Field("_size", &ReverbZone::_size);
}

bool ReverbZone::Everywhere() const {
    return _size.x <= 0.0f || _size.y <= 0.0f || _size.z <= 0.0f;
}

bool ReverbZone::Contains(const glm::vec3& worldPoint) const {
    if (Everywhere()) return true;
    // The point is tested in the zone's own space, so a side of 4 reaches 2 either way.
    const glm::vec3 local = GetTransform().InverseTransformPoint(worldPoint);
    const glm::vec3 half = _size * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y &&
           std::abs(local.z) <= half.z;
}

float ReverbZone::Volume() const {
    // Infinity ranks a level-wide zone behind a sized one when the smallest wins.
    if (Everywhere()) return std::numeric_limits<float>::infinity();
    const glm::vec3 scale = GetTransform().LossyScale();
    return std::abs(_size.x * scale.x * _size.y * scale.y * _size.z * scale.z);
}

void ReverbZone::OnEnable() {
    if (auto* system = GetWorld().FindSystem<AudioSystem>()) system->AddZone(*this);
}

void ReverbZone::OnDisable() {
    if (auto* system = GetWorld().FindSystem<AudioSystem>()) system->RemoveZone(*this);
}

}  // namespace Engine
