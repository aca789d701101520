#pragma once
// An authored animation: keyed local poses of the animated object over time. Between two keys the
// position moves linearly and the rotation turns along the shorter arc; before the first key the
// first pose holds, after the last the last one (or, looping, the clip starts over).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace Engine {

struct PoseKey {
    float Time = 0.0f;  // seconds from the start of the clip
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};

    template <class List>
    static void Describe(List& f) {
        f.Field("Time", &PoseKey::Time)
            .Field("Position", &PoseKey::Position)
            .Field("Rotation", &PoseKey::Rotation);
    }
};

struct AnimationClip {
    std::string Name;
    std::vector<PoseKey> Keys;  // in ascending time
    bool Loop = false;

    // Time of the last key; 0 for a clip of fewer than two keys.
    float Length() const;
    // The pose at `time` seconds. Needs at least one key.
    PoseKey Sample(float time) const;
    // Empty when the keys are usable; otherwise why not.
    std::string Problem() const;

    template <class List>
    static void Describe(List& f) {
        f.Field("Name", &AnimationClip::Name)
            .Field("Keys", &AnimationClip::Keys)
            .Field("Loop", &AnimationClip::Loop);
    }
};

}  // namespace Engine
