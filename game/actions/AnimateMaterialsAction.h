#pragma once
// Ramps one float property of the materials of a set of mesh renderers from the minimum to the
// maximum of `_range` over `_duration` seconds. Each renderer's own material instance is changed,
// never the shared one, so renderers outside the set that share it stay as they are.

#include <string>
#include <vector>

#include "core/RangeConfig.h"
#include "engine/render/MeshRenderer.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

class AnimateMaterialsAction : public ActionBehaviour {
public:
    void Run() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_renderers", &AnimateMaterialsAction::_renderers)
            .Field("_propertyName", &AnimateMaterialsAction::_propertyName)
            .Field("_delay", &AnimateMaterialsAction::_delay)
            .Field("_duration", &AnimateMaterialsAction::_duration)
            .Field("_range", &AnimateMaterialsAction::_range)
            .Field("_animateOnce", &AnimateMaterialsAction::_animateOnce);
    }

private:
    Engine::Routine Animate();

    std::vector<Engine::Ref<Engine::MeshRenderer>> _renderers;
    std::string _propertyName;
    float _delay = 0.0f;
    float _duration = 0.0f;
    Core::RangeConfig _range;
    bool _animateOnce = false;
    bool _animated = false;
};

}  // namespace Game
