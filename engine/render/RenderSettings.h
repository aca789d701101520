#pragma once
// A level's look, authored once per level: the ambient light, distance fog in the lit shader,
// exposure, and the final pass's anti-aliasing, vignette and film grain. While enabled it sets
// the global shader values the backend and the shaders read (so one per level: the last enabled
// wins); disabled or destroyed, it puts them back to what a level without one gets (default
// ambient, no fog, exposure 1, no final pass).

#include <glm/glm.hpp>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class RenderSettings : public Component {
public:
    // Colours are authored in sRGB, as on screen.
    glm::vec4 AmbientColor() const { return _ambientColor; }
    void SetAmbientColor(const glm::vec4& c) {
        _ambientColor = c;
        Apply();
    }
    glm::vec4 FogColor() const { return _fogColor; }
    void SetFogColor(const glm::vec4& c) {
        _fogColor = c;
        Apply();
    }
    // Metres from the eye where the fog begins.
    float FogStart() const { return _fogStart; }
    void SetFogStart(float metres) {
        _fogStart = metres;
        Apply();
    }
    // Per metre beyond the start: what is kept of the lit colour is exp(-density * metres); 0 off.
    float FogDensity() const { return _fogDensity; }
    void SetFogDensity(float density) {
        _fogDensity = density;
        Apply();
    }
    // Multiplies the linear light before the highlights roll off (1 as lit).
    float Exposure() const { return _exposure; }
    void SetExposure(float exposure) {
        _exposure = exposure;
        Apply();
    }
    // 0 (off) .. 1 (black corners).
    float Vignette() const { return _vignette; }
    void SetVignette(float strength) {
        _vignette = strength;
        Apply();
    }
    // 0 (off) .. 1 (strong).
    float Grain() const { return _grain; }
    void SetGrain(float strength) {
        _grain = strength;
        Apply();
    }
    bool AntiAliasing() const { return _antiAliasing; }
    void SetAntiAliasing(bool on) {
        _antiAliasing = on;
        Apply();
    }

    void OnEnable() override { Apply(); }
    void OnDisable() override;

    static void Describe(FieldList<RenderSettings>& f);

private:
    void Apply() const;

    glm::vec4 _ambientColor{0.15f, 0.15f, 0.15f, 1.0f};
    glm::vec4 _fogColor{0.0f, 0.0f, 0.0f, 1.0f};
    float _fogStart = 0.0f;
    float _fogDensity = 0.0f;
    float _exposure = 1.0f;
    float _vignette = 0.0f;
    float _grain = 0.0f;
    bool _antiAliasing = true;
};

}  // namespace Engine
