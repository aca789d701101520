#include "game/menu/Exposition.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"
#include "game/menu/GameSettings.h"

namespace Game::MainMenu {

int Exposition::BrightnessId() {
    static const int id = Engine::ShaderProperty::Id(Brightness);
    return id;
}

void Exposition::SetExposition(float value) {
    float v = std::isnan(value) ? Default : std::clamp(value, Min, Max);
    Engine::Shader::SetGlobalFloat(BrightnessId(), v);
    GameSettings::Store("Exposition").SetFloat(Brightness, v);
}

void Exposition::OnCreate() {
    float b = GameSettings::Store(Path()).GetFloat(Brightness, Default);
    SetExposition(b);
    // Listeners already on the slider hear of the change; ours is added only after.
    _slider->SetValue(b);
    _slider->AddValueChangedListener(&Exposition::SetExposition);
}

}  // namespace Game::MainMenu
