#include "game/rats/SingleRat.h"

#include <string>

#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "game/rats/PathWalker.h"

namespace Game::Rats {

void SingleRat::OnCreate() { _timeToSound = _playSoundEverySeconds.GetValue(); }

void SingleRat::OnUpdate() {
    MoveRat();
    PlaySound();
}

void SingleRat::SetMaterial(const std::shared_ptr<Engine::Material>& material) {
    // The renderer is given the other material whole: both are shared by every rat of a kind.
    if (Engine::MeshRenderer* renderer = _renderer.Get()) renderer->SetSharedMaterial(material);
}

void SingleRat::MoveRat() {
    const float delta = GetWorld().Clock().DeltaTime();
    if (_delayTime > 0.0f) {
        _delayTime -= delta;
        if (_delayTime > 0.0f) return;
        SetMaterial(_runMaterial);
    }

    const float step = _speed * delta;
    _distance += step;
    _totalDistance += step;

    if (_nextStop < static_cast<int>(_wayStops.size()) &&
        _totalDistance > _wayStops[static_cast<std::size_t>(_nextStop)].Distance) {
        _delayTime = _wayStops[static_cast<std::size_t>(_nextStop)].StopTime;
        ++_nextStop;
        SetMaterial(_stopMaterial);
        return;
    }

    Spline* path = _spine.Get();
    Engine::SceneObject* rat = _transform.Get();
    if (!path || !rat) return;
    WorldPoseWriter poses;
    if (!PathWalker::Walk(*path, _distance, _lastIndex, rat->GetTransform(), poses)) {
        // Past the end: the next frame starts a new lap from the first sample.
        _nextStop = 0;
        _lastIndex = 0;
        _distance = 0.0f;
        _totalDistance = 0.0f;
    }
}

void SingleRat::PlaySound() {
    _timeToSound -= GetWorld().Clock().DeltaTime();
    if (_timeToSound >= 0.0f) return;
    _timeToSound = _playSoundEverySeconds.GetValue();
    // A faulty sound action must not stop the rat from running on.
    if (PlaySoundAction* sound = _playNormalSound.Get())
        Engine::RunGuarded(sound, [sound] { sound->Run(); });
}

}  // namespace Game::Rats
