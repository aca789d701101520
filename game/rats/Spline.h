#pragma once
// A smooth path for rats through the markers laid out under this object: its children in
// sibling order, then an optional end target (the player, say) that the path must end at. Each
// evaluation fills `Results` with evenly spaced samples (even in the curve parameter, not in
// length) of the one Bezier curve whose control points are all the markers; consumers walk that
// polyline and never evaluate the curve themselves.
//
// Evaluations are spread over frames: the splines take the slots 0..DivideCount-1 in the order
// they start, counted over the whole run. Slots 0 and 1 evaluate every frame, slot k >= 2 on the
// frames whose number is a multiple of k; every spline evaluates on its first update. After the
// first frame an evaluation allocates nothing.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "game/rats/SampleCount.h"

namespace Game::Rats {

class Spline : public Engine::Component {
public:
    static constexpr int DivideCount = 20;

    static void Describe(Engine::FieldList<Spline>& f) {
        f.Field("_fragments", &Spline::_fragments)
            .Field("_endTarget", &Spline::_endTarget)
            .Field("_targetOffset", &Spline::_targetOffset)
            .Field("clockwise", &Spline::clockwise);
    }

    // The samples in world space, from the first marker to the end point (end target plus
    // offset); zeros until the first evaluation. Made once on creation and only refilled after,
    // so a consumer may keep the reference for the spline's lifetime.
    const std::vector<glm::vec3>& Results() const { return _results; }
    // Per segment of Results (sample i to i + 1), refilled with it: its length, and the rotation
    // of a rat running along it (PathWalker::RatRotation).
    const std::vector<float>& SegmentLengths() const { return _lengths; }
    const std::vector<glm::quat>& SegmentTurns() const { return _turns; }
    // The sense (+1 or -1, as authored) in which the swarm's rats circle the player.
    float Clockwise() const { return clockwise; }
    // This spline's update slot, 0..DivideCount-1; set when it starts.
    int Slot() const { return index; }

    // The Bezier curve of `points` at `t` by De Casteljau's construction: exactly the first point
    // at t <= 0 and the last at t >= 1; the origin when there are no points.
    glm::vec3 Interpolate(std::span<const glm::vec3> points, float t);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Evaluate();

    SampleCount _fragments;
    // Markers in path order, collected once when the spline starts.
    std::vector<Engine::Ref<Engine::SceneObject>> _children;
    // Marker positions of the latest evaluation; a marker destroyed later keeps its last one.
    std::vector<glm::vec3> _points;
    std::vector<glm::vec3> _results;
    std::vector<float> _lengths;
    std::vector<glm::quat> _turns;
    // Scratch of Interpolate, sized when the markers are collected.
    std::vector<glm::vec3> _temp;
    Engine::Ref<Engine::SceneObject> _endTarget;
    glm::vec3 _targetOffset{0.0f};
    float clockwise = 0.0f;

    int index = 0;
    bool _initialized = false;
};

}  // namespace Game::Rats
