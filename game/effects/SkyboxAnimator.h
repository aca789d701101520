#pragma once
// Plays the sky's one-off transition (made for the end of the game): after `_delay` seconds it
// drives the float "_Progress" of its renderers' own materials along `_curve` over `_time`
// seconds, mapped onto the sky shader's working span (-0.2 .. 0.751), and leaves it where the
// last frame put it.

#include <memory>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/level/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace Game::Effects {

class SkyboxAnimator : public Engine::Component {
public:
    static void Describe(Engine::FieldList<SkyboxAnimator>& f) {
        f.Field("_renderers", &SkyboxAnimator::_renderers)
            .Field("_time", &SkyboxAnimator::_time)
            .Field("_delay", &SkyboxAnimator::_delay)
            .Field("_curve", &SkyboxAnimator::_curve);
    }

    // The shader property id of "_Progress".
    static int Progress();
    // What the shader gets for a curve value.
    static float ShaderValue(float curveValue) { return curveValue * 0.951f - 0.2f; }

    void OnStart() override;

    const std::vector<std::shared_ptr<Engine::Material>>& SkyboxMaterials() const {
        return _skyboxMaterials;
    }

private:
    Engine::Routine Animate();

    std::vector<Engine::Ref<Engine::Renderer>> _renderers;
    float _time = 0.0f;
    float _delay = 0.0f;
    Engine::AnimationCurve _curve;
    std::vector<std::shared_ptr<Engine::Material>> _skyboxMaterials;
};

}  // namespace Game::Effects
