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

float Exposition::Clamp(float value) {
    return std::isnan(value) ? Default : std::clamp(value, Min, Max);
}

void Exposition::SetExposition(float value) {
    float v = Clamp(value);
    Engine::Shader::SetGlobalFloat(BrightnessId(), v);
    GameSettings::Store("Exposition").SetFloat(Brightness, v);
}

void Exposition::OnCreate() {
    float b = GameSettings::Store(Path()).GetFloat(Brightness, Default);
    SetExposition(b);
    // The slider shows the value in use, not a stored one outside the range. Listeners already
    // on it hear of the change; ours is added only after.
    _slider->SetValue(Clamp(b));
    _slider->AddValueChangedListener(&Exposition::SetExposition);
}

}  // namespace Game::MainMenu
