/*
 * Turns a distance along a sampled polyline into a rat's world position and rotation.
 * MeasureSegments prepares the length and turn of each segment when a path is evaluated; Walk
 * reads them back, using up whole segments until the distance fits in one. The writer then
 * converts the world pose into the parent's local space.
 */
#include "game/rats/PathWalker.h"

#include <algorithm>

#include "engine/math/Math.h"
#include "engine/scene/Transform.h"
#include "game/rats/Spline.h"

namespace Game::Rats {

void WorldPoseWriter::Set(Engine::Transform& transform, const glm::vec3& position,
                          const glm::quat& rotation) {
    const Engine::Transform* parent = transform.Parent();
    if (!parent) {
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        return;
    }
    // Siblings in a run share one cached inverse. A writer kept after the parent moves would go on
    // using the old one, so callers make a new writer for each update.
    if (parent != _parent) {
        _parent = parent;
        _toParent = parent->WorldToLocal();
        _fromParentRotation = glm::inverse(parent->Rotation());
    }
    transform.SetLocalPosition(glm::vec3(_toParent * glm::vec4(position, 1.0f)));
    transform.SetLocalRotation(_fromParentRotation * rotation);
}

glm::quat PathWalker::RatRotation(const glm::vec3& direction) {
    static const glm::quat NoseTurn = Engine::Math::Euler(-90.0f, 0.0f, 0.0f);
    return Engine::Math::LookRotation(direction, Engine::Math::Up) * NoseTurn;
}

void PathWalker::MeasureSegments(const std::vector<glm::vec3>& samples, std::vector<float>& lengths,
                                 std::vector<glm::quat>& turns) {
    // Without the empty case the unsigned subtraction would wrap to a huge count.
    const std::size_t segments = samples.empty() ? 0 : samples.size() - 1;
    lengths.resize(segments);
    turns.resize(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        const glm::vec3 segment = samples[i + 1] - samples[i];
        lengths[i] = glm::length(segment);
        turns[i] = RatRotation(segment);
    }
}

bool PathWalker::Walk(const Spline& path, float& distance, int& lastIndex, Engine::Transform& rat,
                      WorldPoseWriter& writer) {
    const std::vector<glm::vec3>& samples = path.Results();
    const std::vector<float>& lengths = path.SegmentLengths();
    const int segments = static_cast<int>(lengths.size());
    if (lastIndex < 0) lastIndex = 0;
    for (int i = lastIndex; i < segments; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const float length = lengths[at];
        // With lengths 2 and 3, a distance of 4 leaves segment 0 with 2 to spare and lands two
        // thirds along segment 1.
        if (distance <= length) {
            lastIndex = i;
            // A segment of no length (a path not yet evaluated, two markers on one spot) puts
            // the rat at its start rather than dividing by zero.
            const float share = length > 0.0f ? std::clamp(distance / length, 0.0f, 1.0f) : 0.0f;
            writer.Set(rat, samples[at] + (samples[at + 1] - samples[at]) * share,
                       path.SegmentTurns()[at]);
            return true;
        }
        distance -= length;
    }
    return false;
}

}  // namespace Game::Rats
