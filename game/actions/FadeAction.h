#pragma once
// Fades a screen group (a full-screen black image, say) from its alpha at the moment the fade
// begins to `_alpha` over `_duration` seconds, after `_delay` seconds: the way a level ends in a
// fade before its last action loads the next one. A run while a fade goes on starts a second one.

#include "engine/ui/FadeGroup.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

class FadeAction : public ActionBehaviour {
public:
    void Run() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_group", &FadeAction::_group)
            .Field("_alpha", &FadeAction::_alpha)
            .Field("_delay", &FadeAction::_delay)
            .Field("_duration", &FadeAction::_duration);
    }

private:
    Engine::Routine Do();

    Engine::Ref<Engine::FadeGroup> _group;
    float _alpha = 1.0f;
    float _delay = 0.0f;
    float _duration = 1.0f;
};

}  // namespace Game
