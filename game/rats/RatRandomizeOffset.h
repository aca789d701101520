#pragma once
// Gives the mesh renderer on this object its own random "_Offset" in [0, 500], through a property
// block, so that rats sharing one material need not look alike while the material stays shared.
// What the shader does with the value is up to the rat material.

#include "engine/scene/Component.h"

namespace Game::Rats {

class RatRandomizeOffset : public Engine::Component {
public:
    static constexpr float MaxOffset = 500.0f;

    // Shader property id of "_Offset".
    static int Offset();

    void OnStart() override { RandomizeChildren(); }

private:
    void RandomizeChildren();
};

}  // namespace Game::Rats
