#include "game/rats/Spline.h"

#include "engine/log/Log.h"
#include "engine/scene/Services.h"
#include "engine/scene/World.h"
#include "game/rats/PathWalker.h"

namespace Game::Rats {

void Spline::OnCreate() {
    _results.assign(static_cast<std::size_t>(_fragments.value), glm::vec3(0.0f));
    PathWalker::MeasureSegments(_results, _lengths, _turns);
}

namespace {
// The splines started so far, over the whole run (the engine's services live as long as it).
struct Started {
    int count = 0;
};
}  // namespace

void Spline::OnStart() {
    int& started = Engine::Services::Current().Get<Started>().count;
    index = started % DivideCount;
    ++started;
    const auto& children = GetSceneObject().Children();
    _children.clear();
    _children.reserve(children.size() + (_endTarget ? 1 : 0));
    for (const auto& child : children) _children.push_back(child->GetRef());
    if (_endTarget) _children.push_back(_endTarget);
    if (_children.empty())
        Engine::Log::Warning(
            Path() + ": no markers (children or _endTarget); its samples stay at the origin", this);
    _points.assign(_children.size(), glm::vec3(0.0f));
    _temp.reserve(_children.size());
}

void Spline::OnUpdate() {
    // Slot 0 is tested first because it cannot be a divisor.
    if (index != 0 && GetWorld().Clock().FrameCount() % static_cast<uint64_t>(index) != 0 &&
        _initialized)
        return;
    _initialized = true;
    Evaluate();
}

void Spline::Evaluate() {
    if (_points.empty() || _results.size() < 2) return;
    const std::size_t last = _children.size() - 1;
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (Engine::SceneObject* marker = _children[i].Get()) {
            _points[i] = marker->GetTransform().Position();
            // The offset lifts the end point off the target (a rat runs to the player's chest,
            // not feet). Added only to a fresh reading: a gone target keeps its last end point.
            if (i == last) _points[i] += _targetOffset;
        }
    const float step = 1.0f / static_cast<float>(_results.size() - 1);
    for (std::size_t i = 0; i < _results.size(); ++i)
        _results[i] = Interpolate(_points, static_cast<float>(i) * step);
    PathWalker::MeasureSegments(_results, _lengths, _turns);
}

glm::vec3 Spline::Interpolate(std::span<const glm::vec3> points, float t) {
    if (points.empty()) return glm::vec3(0.0f);
    if (t <= 0.0f) return points.front();
    if (t >= 1.0f) return points.back();
    // The passes overwrite their input, so they work on a copy. For 0, 4, 4 at t = 0.5 the first
    // pass gives 2, 4 and the second 3.
    _temp.assign(points.begin(), points.end());
    // Each pass replaces the list with the points between neighbours, one shorter, in place.
    for (std::size_t count = _temp.size(); count > 1; --count)
        for (std::size_t i = 0; i + 1 < count; ++i) _temp[i] += (_temp[i + 1] - _temp[i]) * t;
    return _temp.front();
}

}  // namespace Game::Rats
