/*
 * Gathers one material per renderer at start, then a routine waits out the delay and writes the
 * curve's value to all of them once a frame until the time is used up.
 */
#include "game/effects/SkyboxAnimator.h"

#include "engine/render/ShaderProperty.h"
#include "engine/scene/World.h"

namespace Game::Effects {

int SkyboxAnimator::Progress() {
    static const int id = Engine::ShaderProperty::Id("_Progress");
    return id;
}

void SkyboxAnimator::OnStart() {
    // Null marks a missing renderer, so index i means the same in both lists and Animate skips the
    // gap.
    _skyboxMaterials.assign(_renderers.size(), nullptr);
    for (std::size_t i = 0; i < _renderers.size(); ++i) {
        Engine::Renderer* renderer = _renderers[i].Get();
        if (!renderer) continue;
        std::shared_ptr<Engine::Material> own = renderer->GetMaterial();
        renderer->SetMaterial(own);
        _skyboxMaterials[i] = std::move(own);
    }
    StartRoutine(Animate());
}

Engine::Routine SkyboxAnimator::Animate() {
    co_await Engine::Seconds(_delay);
    const int progress = Progress();
    float elapsed = 0.0f;
    // With _time 1 and frames of 0.4 the curve is read at 0.4, 0.8 and 1.2; with _time 0 nothing
    // is written.
    while (elapsed < _time) {
        elapsed += GetWorld().Clock().DeltaTime();
        // Not clamped: the last frame may read the curve a little past its end.
        const float value = ShaderValue(_curve.Evaluate(elapsed / _time));
        for (auto& material : _skyboxMaterials)
            if (material) material->SetFloat(progress, value);
        co_await Engine::NextFrame();
    }
}

}  // namespace Game::Effects
