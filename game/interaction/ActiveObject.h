#pragma once
// Something the player can look at and use: a note, a key, a drawer, a rune. One use decides an
// outcome (the kind's OnActivate), runs the actions bound to that outcome in list order, and only
// then records the outcome in the progress store, so an action sees the store as it was before
// this use. Active objects stand on the interaction layer, the one the object selector casts
// against.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/interaction/ActivateResult.h"
#include "game/interaction/ActiveAction.h"
#include "game/interaction/Condition.h"
#include "game/interaction/ElementType.h"

class ActiveObject : public Engine::Component {
public:
    static constexpr int InteractionLayer = 7;

    Core::Model::ElementType ElementType() const { return _elementType; }

    // One use. Throws std::logic_error for an outcome outside ActivateResult, after the actions
    // ran and before anything is recorded.
    void Activate();

    // Puts the scene object on the interaction layer. Kinds that override it call it first.
    void OnCreate() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_elementType", &ActiveObject::_elementType)
            .Field("_conditions", &ActiveObject::_conditions)
            .Field("_actions", &ActiveObject::_actions)
            .Field("_notifyTextEng", &ActiveObject::_notifyTextEng)
            .Field("_notifyTextRu", &ActiveObject::_notifyTextRu);
    }

protected:
    // "Failed condition: <element> is not <condition type>".
    virtual std::string FailConditionText(Core::Model::ConditionType failedType,
                                          Core::Model::ElementType elementType) const;
    virtual Core::Model::ActivateResult OnActivate() = 0;

    // True when every element of every condition holds; otherwise shows the text of the first
    // unmet element, in authoring order, and examines nothing further.
    bool CheckCondition();
    // The object's notice in the player's language; an absent Russian notice falls back to the
    // English one, an empty one shows nothing.
    void ShowNotify();
    // One of the two texts by the player's language, no fallback.
    void ShowNotify(const std::string& eng, const std::string& rus);

private:
    void RunActions(Core::Model::ActivateResult result);

    Core::Model::ElementType _elementType = Core::Model::ElementType::None;
    std::vector<Core::Model::Condition> _conditions;
    std::vector<Game::ActiveAction> _actions;
    std::string _notifyTextEng;
    std::optional<std::string> _notifyTextRu;
};
