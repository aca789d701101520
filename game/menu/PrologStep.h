#pragma once
// One picture of the prologue: authored disabled, switched on and faded in from black after
// waiting `Delay` seconds.

#include "engine/scene/Ref.h"
#include "engine/ui/UiImage.h"

namespace Game::MainMenu {

struct PrologStep {
    Engine::Ref<Engine::UiImage> Image;
    float Delay = 0.0f;

    template <class List>
    static void Describe(List& f) {
        f.Field("Image", &PrologStep::Image).Field("Delay", &PrologStep::Delay);
    }
};

}  // namespace Game::MainMenu
