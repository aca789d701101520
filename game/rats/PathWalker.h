#pragma once
// How a rat runs along a path: by distance along the polyline of the path's samples, resuming
// each frame from the segment it was on, so a frame only looks at the segments it crosses. The
// samples are read afresh on every walk: a path that bends after the player moves the rats
// already on it. The rotation on each segment is the path's own (Spline::SegmentTurns), worked
// out once per evaluation rather than once per rat.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace Engine {
class Transform;
}

namespace Game::Rats {

class Spline;

// Sets world poses on a run of transforms, working out each parent's inverse once for the run:
// the parents must not move while it lasts. Gives exactly what Transform::SetPosition and
// SetRotation give.
class WorldPoseWriter {
public:
    void Set(Engine::Transform& transform, const glm::vec3& position, const glm::quat& rotation);

private:
    const Engine::Transform* _parent = nullptr;
    glm::mat4 _toParent{1.0f};
    glm::quat _fromParentRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PathWalker {
public:
    // A rat running along `direction`: the look rotation along it with the world's up, then
    // turned -90 degrees about the rat's own x axis: the rat meshes are modelled with the nose
    // along -y and the back along +z.
    static glm::quat RatRotation(const glm::vec3& direction);

    // For each segment of `samples` (sample i to i + 1): its length and the rotation of a rat
    // running along it.
    static void MeasureSegments(const std::vector<glm::vec3>& samples, std::vector<float>& lengths,
                                std::vector<glm::quat>& turns);

    // `distance` is the distance beyond the start of segment `lastIndex`, this frame's step
    // already added. Places `rat` on the segment the distance ends on and returns true, with
    // `lastIndex` and `distance` moved to that segment. Returns false, without placing the rat,
    // when the distance runs past the last sample (or there is no segment left to run); the
    // caller's end-of-path rule then applies, and `distance` holds what is left past the end.
    static bool Walk(const Spline& path, float& distance, int& lastIndex, Engine::Transform& rat,
                     WorldPoseWriter& writer);
};

}  // namespace Game::Rats
