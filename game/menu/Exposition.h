#pragma once
// The brightness setting: a slider whose value, kept within 0.7..2, is stored under
// "_brightness" and published as the global shader value "_brightness" (the lit shader
// multiplies its colour by it). A stored value outside the range is clamped and written back.

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"

namespace Game::MainMenu {

class Exposition : public Engine::Component {
public:
    // Both the settings key and the global shader value's name.
    static constexpr const char* Brightness = "_brightness";
    static constexpr float Min = 0.7f;
    static constexpr float Max = 2.0f;
    static constexpr float Default = 1.0f;

    // Clamps, publishes and stores the brightness; needs no instance. A value that is not a
    // number counts as the default.
    static void SetExposition(float value);
    // The brightness a value stands for: within Min..Max, the default for not a number.
    static float Clamp(float value);

    void OnCreate() override;

    static void Describe(Engine::FieldList<Exposition>& f) {
        f.Field("_slider", &Exposition::_slider);
    }

private:
    static int BrightnessId();

    Engine::Ref<Engine::Slider> _slider;
};

}  // namespace Game::MainMenu
