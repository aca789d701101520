/*
 * Adds each frame's step to a running distance and lets PathWalker turn it into a pose, until the
 * path runs out and the component disables itself.
 */
#include "game/rats/MenuRat.h"

#include "engine/scene/World.h"
#include "game/rats/PathWalker.h"

namespace Game::Rats {

void MenuRat::GoTo(Spline& spline) {
    _spline = spline.GetRefAs<Spline>();
    if (Engine::MeshRenderer* renderer = _renderer.Get()) renderer->SetSharedMaterial(_runMaterial);
}

void MenuRat::OnUpdate() {
    if (_spline) MoveRat();
}

void MenuRat::MoveRat() {
    // Walk expects the step to be included already and hands back the distance within the current
    // segment.
    _distance += _speed * GetWorld().Clock().DeltaTime();
    Spline* path = _spline.Get();
    Engine::SceneObject* rat = _transform.Get();
    if (!path || !rat) return;
    WorldPoseWriter poses;
    if (!PathWalker::Walk(*path, _distance, _lastIndex, rat->GetTransform(), poses)) {
        _distance = 0.0f;
        _lastIndex = 0;
        SetEnabled(false);
    }
}

}  // namespace Game::Rats
