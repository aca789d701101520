#pragma once
// Steps the physics world once a frame, after every other update, when the level steps it by
// hand (the physics world's automatic simulation is off).

#include "engine/scene/Component.h"

namespace Game::Character {

class PhysicsSimulationUpdater : public Engine::Component {
public:
    int UpdateOrder() const override { return 3000; }
    void OnUpdate() override;
    // The frame delta, kept above zero so a step always advances.
    float DeltaTime() const;
};

}  // namespace Game::Character
