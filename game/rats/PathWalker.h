#pragma once
// How a rat runs along a path: by distance along the polyline of the path's samples, resuming
// each frame from the segment it was on, so a frame only looks at the segments it crosses. The
// samples are read afresh on every walk: a path that bends after the player moves the rats
// already on it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace Engine {
class Transform;
}

namespace Game::Rats {

class PathWalker {
public:
    // A rat running along `direction`: the look rotation along it with the world's up, then
    // turned -90 degrees about the rat's own x axis: the rat meshes are modelled with the nose
    // along -y and the back along +z.
    static glm::quat RatRotation(const glm::vec3& direction);

    // `distance` is the distance beyond the start of segment `lastIndex`, this frame's step
    // already added. Places `rat` on the segment the distance ends on and returns true, with
    // `lastIndex` and `distance` moved to that segment. Returns false, without placing the rat,
    // when the distance runs past the last sample (or there is no segment left to run); the
    // caller's end-of-path rule then applies, and `distance` holds what is left past the end.
    static bool Walk(const std::vector<glm::vec3>& samples, float& distance, int& lastIndex,
                     Engine::Transform& rat);
};

}  // namespace Game::Rats
