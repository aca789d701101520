#pragma once
// Runs its actions once, by itself, in the first frame in which all its conditions on the
// progress store hold; never again, even if they later stop holding. Unlike an active object it
// shows nothing while they fail and records nothing when it fires. No conditions: it fires in
// its first frame.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/interaction/ActionBehaviour.h"
#include "game/interaction/Condition.h"

namespace Game {

class AutoObject : public Engine::Component {
public:
    bool Activated() const { return _activated; }

    void OnUpdate() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_conditions", &AutoObject::_conditions).Field("_onActivate", &AutoObject::_onActivate);
    }

private:
    bool CheckCondition() const;

    std::vector<Core::Model::Condition> _conditions;
    bool _activated = false;
    std::vector<Engine::Ref<ActionBehaviour>> _onActivate;
};

}  // namespace Game
