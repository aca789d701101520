/*
 * Sends one component's look to the global shader values. The setters and OnEnable go through
 * Apply, which writes the whole set each time, and OnDisable writes defaults back. The fields keep
 * what was authored; ranges are enforced only on the way out.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/render/Shader.h"

namespace Engine {

void RenderSettings::Describe(FieldList<RenderSettings>& f) {
    f.Field("_ambientColor", &RenderSettings::_ambientColor)
        .Field("_fogColor", &RenderSettings::_fogColor)
        .Field("_fogStart", &RenderSettings::_fogStart)
        .Field("_fogDensity", &RenderSettings::_fogDensity)
        .Field("_exposure", &RenderSettings::_exposure)
        .Field("_vignette", &RenderSettings::_vignette)
        .Field("_grain", &RenderSettings::_grain)
        .Field("_antiAliasing", &RenderSettings::_antiAliasing);
}

void RenderSettings::Apply() const {
    // Setters also work on a disabled component: the new value waits in its field until OnEnable
    // applies it.
    if (!IsActiveAndEnabled()) return;
    Shader::SetGlobalColor("_AmbientColor", _ambientColor);
    Shader::SetGlobalColor("_DistanceFogColor", _fogColor);
    Shader::SetGlobalFloat("_DistanceFogStart", std::max(_fogStart, 0.0f));
    Shader::SetGlobalFloat("_DistanceFogDensity", std::max(_fogDensity, 0.0f));
    Shader::SetGlobalFloat("_Exposure", std::max(_exposure, 0.0f));
    Shader::SetGlobalFloat("_Vignette", std::clamp(_vignette, 0.0f, 1.0f));
    Shader::SetGlobalFloat("_Grain", std::clamp(_grain, 0.0f, 1.0f));
    Shader::SetGlobalFloat("_AntiAliasing", _antiAliasing ? 1.0f : 0.0f);
    // With nothing for it to do the pass would only copy the image: a full-screen pass that a
    // software rasteriser pays for like any other.
    const bool pass = _antiAliasing || _vignette > 0.0f || _grain > 0.0f;
    // The raw fields decide, in step with the clamps above: a vignette of -0.5 is sent as 0 and
    // does not turn the pass on.
    Shader::SetGlobalFloat("_FinalPass", pass ? 1.0f : 0.0f);
}

// The ambient colour repeats the field's initial value in the header. Fog colour and start may
// keep their last values, since at density 0 the kept share exp(-density * metres) is 1.
void RenderSettings::OnDisable() {
    Shader::SetGlobalColor("_AmbientColor", {0.15f, 0.15f, 0.15f, 1.0f});
    Shader::SetGlobalFloat("_DistanceFogDensity", 0.0f);
    Shader::SetGlobalFloat("_Exposure", 1.0f);
    Shader::SetGlobalFloat("_FinalPass", 0.0f);
}

}  // namespace Engine
