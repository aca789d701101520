/*
 * Carries one use from the kind's OnActivate through the matching actions to a progress call
 * picked by the outcome. The condition check and the notices are helpers for the kinds: Activate
 * does not call them itself, and both pick a text by language and hand it to Subtitles.
 */
#include "game/interaction/ActiveObject.h"

#include <memory>
#include <stdexcept>

#include "core/Language.h"
#include "engine/scene/Guard.h"
#include "engine/scene/SceneObject.h"
#include "game/interaction/EnumText.h"
#include "game/interaction/Progress.h"
#include "game/story/Subtitles.h"

using Core::Model::ActivateResult;
using Core::Model::ConditionType;
using Core::Model::Progress;

void ActiveObject::OnCreate() { GetSceneObject().SetLayer(InteractionLayer); }

// The outcome is fixed before the first action runs, so an action that changes progress cannot
// alter which actions follow or what is recorded. This object must outlive its actions, since
// _elementType is read after them.
void ActiveObject::Activate() {
    ActivateResult result = OnActivate();
    RunActions(result);
    switch (result) {
        case ActivateResult::Viewed:
            Progress::SetFound(_elementType);
            return;
        case ActivateResult::Collected:
            Progress::SetCollected(_elementType);
            return;
        case ActivateResult::Activated:
            Progress::SetActivated(_elementType);
            return;
        case ActivateResult::Disabled:
            return;
    }
    // Each case returns, so only a value outside the four enumerators gets here. Without a default
    // label, a compiler's switch warning can point out a newly added one.
    throw std::logic_error("unknown Activate result in " + Core::Model::EnumText(_elementType));
}

void ActiveObject::RunActions(ActivateResult result) {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_actions[i].Trigger != result) continue;
        // Held for the call: nothing the action does can free it under us.
        std::shared_ptr<Game::ActionBehaviour> behaviour = _actions[i].Behaviour.Lock();
        const Engine::Object* context =
            behaviour ? static_cast<const Engine::Object*>(behaviour.get()) : this;
        // The missing-behaviour error is thrown inside the guard, so an empty entry is handled
        // like a failing action and the loop goes on.
        Engine::RunGuarded(context, [&] {
            if (!behaviour)
                throw Engine::MissingReferenceError("action " + std::to_string(i) + " of " +
                                                    Path() +
                                                    " has no behaviour (missing or destroyed)");
            behaviour->Run();
        });
    }
}

std::string ActiveObject::FailConditionText(ConditionType failedType,
                                            Core::Model::ElementType elementType) const {
    return "Failed condition: " + Core::Model::EnumText(elementType) + " is not " +
           Core::Model::EnumText(failedType);
}

// No conditions, or a condition with no elements, counts as met. With the English text "Locked"
// and a Russian text that is present but empty, a Russian player gets the generated text, because
// the empty one replaces "Locked" before the emptiness test.
bool ActiveObject::CheckCondition() {
    for (const auto& condition : _conditions) {
        for (Core::Model::ElementType element : condition.Elements) {
            if (Progress::IsTrue(condition.ConditionType, element)) continue;
            std::string text = condition.FailTextEng;
            if (Core::Language::IsRussian() && condition.FailTextRu) text = *condition.FailTextRu;
            if (text.empty()) text = FailConditionText(condition.ConditionType, element);
            Game::Story::Subtitles::Show(text);
            return false;
        }
    }
    return true;
}

// Presence decides here, not content: an authored empty Russian notice is passed on as it is,
// without turning to the English one.
void ActiveObject::ShowNotify() {
    if (Core::Language::IsRussian() && _notifyTextRu)
        Game::Story::Subtitles::Show(*_notifyTextRu);
    else
        Game::Story::Subtitles::Show(_notifyTextEng);
}

void ActiveObject::ShowNotify(const std::string& eng, const std::string& rus) {
    Game::Story::Subtitles::Show(Core::Language::IsRussian() ? rus : eng);
}
