#include "game/effects/FogEffect.h"

namespace Game::Effects {

void FogEffect::OnStart() {
    if (!_camera)
        if (auto* own = GetComponent<Engine::Camera>()) _camera = own->GetRefAs<Engine::Camera>();
    if (Engine::Camera* camera = _camera.Get()) camera->SetDepthTexture(true);
    _started = true;
    Attach();
}

void FogEffect::OnEnable() {
    if (_started) Attach();
}

void FogEffect::Attach() {
    if (Engine::Camera* camera = _camera.Get())
        if (_mat) camera->SetPostPass(_mat);
}

void FogEffect::OnDisable() {
    // Only our own pass: another effect may have taken the camera since.
    if (Engine::Camera* camera = _camera.Get())
        if (_mat && camera->PostPass() == _mat) camera->SetPostPass(nullptr);
}

}  // namespace Game::Effects
