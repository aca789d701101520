#include "game/actions/AnimateMaterialsAction.h"

#include <memory>

#include "core/Utils.h"
#include "engine/render/ShaderProperty.h"

namespace Game {

void AnimateMaterialsAction::Run() {
    if (_animated && _animateOnce) return;
    _animated = true;
    StartRoutine(Animate());
}

Engine::Routine AnimateMaterialsAction::Animate() {
    if (_delay > 0.0f) co_await Engine::Seconds(_delay);
    std::vector<std::shared_ptr<Engine::Material>> materials;
    materials.reserve(_renderers.size());
    // GetMaterial makes the renderer's own instance on first use and keeps it as its material.
    for (auto& renderer : _renderers) materials.push_back(renderer->GetMaterial());
    const int property = Engine::ShaderProperty::Id(_propertyName);
    auto ramp = [materials = std::move(materials), property, range = _range](float progress) {
        const float value = range.Lerp(progress);
        for (auto& material : materials) material->SetFloat(property, value);
    };
    // Made before the await: gcc 12 destroys a job argument written inside the co_await twice.
    Engine::Routine routine = Core::Utils::DoForTime(std::move(ramp), _duration);
    co_await std::move(routine);
}

}  // namespace Game
