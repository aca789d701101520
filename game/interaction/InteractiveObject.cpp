/*
 * Goes one way, from ready to used, with _wasActivated deciding which notice and outcome a use
 * gives.
 */
#include "game/interaction/InteractiveObject.h"

Core::Model::ActivateResult InteractiveObject::OnActivate() {
    // Tested ahead of the conditions, so a used object no longer asks the store.
    if (_wasActivated) {
        ShowNotify(_notifyDisabledTextEng, _notifyDisabledTextRu);
        return Core::Model::ActivateResult::Disabled;
    }
    if (!CheckCondition()) return Core::Model::ActivateResult::Viewed;
    _wasActivated = true;
    ShowNotify();
    return Core::Model::ActivateResult::Activated;
}
