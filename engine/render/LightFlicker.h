#pragma once
// Makes a light flicker: its intensity wanders below the authored value by up to `_amount` of
// it, changing about `_speed` times a second, and with `_outChance` per second it goes out for
// `_outDuration` seconds. Driven by game time and its own seed, never by the shared random
// stream, so the game's other random draws and a replay stay the same. The light's shadow
// follows by itself: a shadow only darkens the light it belongs to.

#include <cstdint>

#include "engine/level/Fields.h"
#include "engine/render/Light.h"
#include "engine/scene/Component.h"

namespace Engine {

class LightFlicker : public Component {
public:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

    // The factor applied to the authored intensity at game time `t` (0 while out).
    float Factor(double t) const;

    static void Describe(FieldList<LightFlicker>& f);

    Ref<Light> _light;  // the light on this object when left empty
    float _amount = 0.3f;
    float _speed = 8.0f;
    float _outChance = 0.0f;
    float _outDuration = 0.12f;
    int _seed = 1;

private:
    float _baseIntensity = 1.0f;
    bool _started = false;
};

}  // namespace Engine
