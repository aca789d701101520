/*
 * Takes rats through three stages: waiting in the prepared list, running a path in the active
 * list, then circling the target in the rotating list. Each update releases, walks, circles and
 * then counts down to the second wave. That order puts a rat that finishes its path on its circle
 * in the same frame, while the overrun test first counts it one frame later. The index of the next
 * rat only rises, so no list entry is released twice.
 */
#include "game/rats/RatSpawner.h"

#include <cmath>
#include <numbers>

#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/World.h"
#include "game/death/DieController.h"
#include "game/death/HeartBeat.h"
#include "game/rats/PathWalker.h"

namespace Game::Rats {

namespace {

constexpr float HalfPi = std::numbers::pi_v<float> * 0.5f;
// The lowest point of |cos|: a rat that arrives at the target's height starts circling there.
constexpr float LowestPhase = 4.712389f;

}  // namespace

RatSpawner::RatProgress::RatProgress(Engine::Ref<Engine::SceneObject> rat,
                                     Engine::Ref<Game::Rats::Spline> spline, float radius)
    : Rat(std::move(rat)), Spline(std::move(spline)), Radius(radius) {
    const Game::Rats::Spline* path = Spline.Get();
    RadialPosition = (path ? path->Clockwise() : 0.0f) * -HalfPi;
}

void RatSpawner::OnStart() {
    _activeRats.reserve(_rats.size());
    _rotatingRats.reserve(_rats.size());
    if (_splines.empty() && _rats.size() > 1 && _ratsPerSecond > 0.0f)
        Engine::Log::Error(Path() + ": field _splines is empty; no rat can be released", this);
}

void RatSpawner::OnUpdate() {
    SpawnRats();
    MoveRats();
    RotateRats();
    SpawnAfterDelay();
}

void RatSpawner::SpawnRats() {
    const float delta = GetWorld().Clock().DeltaTime();
    if (_delay > 0.0f) {
        // The heartbeat rises in the frame the delay runs out, and releases wait for the next one.
        // A delay authored as zero skips the rise.
        _delay -= delta;
        if (_delay <= 0.0f) EndGame::HeartBeat::IncreaseHeartBeat();
        return;
    }

    // With 10 rats, 9 can be released, and the 8th to circle brings the overrun: 80 is more than
    // 70.
    const int released = static_cast<int>(_rats.size()) - 1;
    if (_nextRat < released && _ratsPerSecond > 0.0f && !_splines.empty()) {
        // The sum starts at -1, so at 2 rats per second the first leaves about 1.5 seconds after
        // the delay.
        _time += delta;
        const float interval = 1.0f / _ratsPerSecond;
        // A long frame lets several rats go at once.
        while (_time > interval && _nextRat < released) {
            _time -= interval;
            Release(_rats[static_cast<std::size_t>(_nextRat)]);
            ++_nextRat;
        }
    }

    // More than 70 % circling, in whole numbers so that 7 of 10 is not taken for more.
    if (!_dead && _rotatingRats.size() * 10 > _rats.size() * 7) Overrun();
}

void RatSpawner::Release(const Engine::Ref<Engine::SceneObject>& rat) {
    const int path = Engine::Random::Range(0, static_cast<int>(_splines.size()));
    const float radius = Engine::Random::Range(_minRadius, _maxRadius);
    Engine::SceneObject* object = rat.Get();
    if (!object) return;
    object->SetActive(true);
    _activeRats.emplace_back(rat, _splines[static_cast<std::size_t>(path)], radius);
}

void RatSpawner::Overrun() {
    // Circling rats are never taken out, so the share stays above the limit and only this flag
    // prevents a second kill.
    _dead = true;
    EndGame::DieController::Die(0.0f, EndGame::DieReason::Rats);
    StartRoutine(LoadNextLevel());
}

Engine::Routine RatSpawner::LoadNextLevel() {
    co_await Engine::Seconds(NextLevelDelay);
    GetWorld().LoadLevel(NextLevel);
}

void RatSpawner::MoveRats() {
    const float step = _speed * GetWorld().Clock().DeltaTime();
    WorldPoseWriter poses;
    // From the last to the first, so that taking the current entry out is safe.
    for (std::size_t i = _activeRats.size(); i-- > 0;) {
        RatProgress& rat = _activeRats[i];
        const Game::Rats::Spline* path = rat.Spline.Get();
        Engine::SceneObject* object = rat.Rat.Get();
        if (!path || !object) continue;
        rat.DistancePassed += step;
        if (PathWalker::Walk(*path, rat.DistancePassed, rat.LastIndex, object->GetTransform(),
                             poses))
            continue;
        // Past the last sample: it circles from this frame on, not drawn on the path again.
        const RatProgress arrived = rat;
        // The copy has to come first, because erasing invalidates what `rat` refers to.
        _activeRats.erase(_activeRats.begin() + static_cast<std::ptrdiff_t>(i));
        AddRotatingRat(arrived);
    }
}

void RatSpawner::AddRotatingRat(const RatProgress& rat) {
    _rotatingRats.push_back(rat);
    RatProgress& added = _rotatingRats.back();
    const Engine::SceneObject* object = added.Rat.Get();
    const Engine::SceneObject* target = _target.Get();
    const float rise =
        object && target ? object->GetTransform().Position().y - target->GetTransform().Position().y
                         : 0.0f;
    // With no height to rise to every rat starts at the lowest phase instead of at infinity.
    const float share = _maxHeight != 0.0f ? rise / _maxHeight : 0.0f;
    // A rat level with the target starts at 3/2 pi, where |cos| is 0 and the height is _minHeight.
    // One that is _maxHeight above it starts at 2 pi, where |cos| is 1.
    added.VerticalPosition = share * std::numbers::pi_v<float> * 0.5f + LowestPhase;
}

void RatSpawner::RotateRats() {
    const float delta = GetWorld().Clock().DeltaTime();
    const Engine::SceneObject* target = _target.Get();
    for (RatProgress& rat : _rotatingRats) {
        const Game::Rats::Spline* path = rat.Spline.Get();
        const float clockwise = path ? path->Clockwise() : 0.0f;
        rat.RadialPosition -= _circularSpeed * clockwise * delta;
        rat.VerticalPosition += _verticalSpeed * delta;
        const glm::vec3 offset(
            std::sin(rat.RadialPosition) * rat.Radius,
            _minHeight + (_maxHeight - _minHeight) * std::abs(std::cos(rat.VerticalPosition)),
            std::cos(rat.RadialPosition) * rat.Radius);
        // Facing follows the change in offset, so the target's own movement does not turn the rat.
        // In the first step the last offset is zero, and the rat faces straight away from the
        // target.
        const glm::quat rotation = PathWalker::RatRotation(offset - rat.LastPosition);
        rat.LastPosition = offset;
        Engine::SceneObject* object = rat.Rat.Get();
        // The angles have already advanced, so without a target the rat stands still while its
        // orbit runs on.
        if (!object || !target) continue;
        object->GetTransform().SetPosition(target->GetTransform().Position() + offset);
        object->GetTransform().SetRotation(rotation);
    }
}

void RatSpawner::SpawnAfterDelay() {
    if (_delayToSecondWaveTime > 0.0f) {
        _delayToSecondWaveTime -= GetWorld().Clock().DeltaTime();
        return;
    }
    // Emptying this list below makes the join happen once; otherwise the rate would shrink again
    // every frame, 10 to 7 to 4.9.
    if (_delaySplines.empty()) return;
    _ratsPerSecond *= SecondWaveRate;
    _splines.insert(_splines.end(), _delaySplines.begin(), _delaySplines.end());
    _delaySplines.clear();
}

}  // namespace Game::Rats
