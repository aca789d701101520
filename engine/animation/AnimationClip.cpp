/*
 * Checks an authored clip's keys and turns a time into a pose by blending the two keys around it.
 * Problem has to come back empty before Sample is used, because Sample reads the first and last
 * key unchecked and searches on the assumption that times ascend.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace Engine {

float AnimationClip::Length() const { return Keys.empty() ? 0.0f : Keys.back().Time; }

std::string AnimationClip::Problem() const {
    if (Keys.empty()) return "clip \"" + Name + "\" has no keys";
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        if (!std::isfinite(Keys[i].Time) || Keys[i].Time < 0.0f)
            return "clip \"" + Name + "\": key " + std::to_string(i) +
                   " has a time below 0 or not a number";
        // Equal times are accepted; two keys at the same time make the pose jump there.
        if (i > 0 && Keys[i].Time < Keys[i - 1].Time)
            return "clip \"" + Name + "\": key " + std::to_string(i) +
                   " comes before the key ahead of it";
    }
    return {};
}

PoseKey AnimationClip::Sample(float time) const {
    const float length = Length();
    // A length of 0 has no period to wrap by, so such a clip goes straight to the end checks.
    if (Loop && length > 0.0f) time = Math::Repeat(time, length);
    if (time <= Keys.front().Time) return Keys.front();
    // After these two returns an ordinary time lies strictly between the first and last key, so
    // the search below finds a key that has another before it.
    if (time >= Keys.back().Time) return Keys.back();
    // The first key later than `time`; the one before it is at or before `time`.
    auto next = std::upper_bound(Keys.begin(), Keys.end(), time,
                                 [](float t, const PoseKey& key) { return t < key.Time; });
    const PoseKey& b = *next;
    const PoseKey& a = *(next - 1);
    const float span = b.Time - a.Time;
    // Keys at 1 s and 3 s sampled at 1.5 s give t = 0.25.
    const float t = span > 0.0f ? (time - a.Time) / span : 1.0f;
    PoseKey pose;
    pose.Time = time;
    pose.Position = glm::mix(a.Position, b.Position, t);
    pose.Rotation = Math::Slerp(a.Rotation, b.Rotation, t);
    return pose;
}

}  // namespace Engine
