/*
 * A use becomes a pick-up once the conditions hold and counts as a mere look until then.
 */
#include "game/interaction/CollectableObject.h"

#include "engine/scene/World.h"

Core::Model::ActivateResult CollectableObject::OnActivate() {
    if (!CheckCondition()) return Core::Model::ActivateResult::Viewed;
    ShowNotify();
    GetWorld().Destroy(GetSceneObject());
    return Core::Model::ActivateResult::Collected;
}
