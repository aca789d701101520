#pragma once
// Shows or hides its own scene object once, when the player dies for the target reason. Deaths
// for other reasons leave it waiting. It subscribes before its first frame, which comes only once
// its object is active: hiding itself there (startActive false) keeps the subscription.

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "game/death/IOnDieReceiver.h"

namespace Game::EndGame {

class SetActiveOnDie : public Engine::Component, public IOnDieReceiver {
public:
    static void Describe(Engine::FieldList<SetActiveOnDie>& f) {
        f.Field("startActive", &SetActiveOnDie::startActive)
            .Field("activeOnDie", &SetActiveOnDie::activeOnDie)
            .Field("targetReson", &SetActiveOnDie::targetReson);
    }

    bool startActive = false;
    bool activeOnDie = false;
    DieReason targetReson = DieReason::None;

    void OnStart() override;
    void OnDie(DieReason reason) override;
};

}  // namespace Game::EndGame
