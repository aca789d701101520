/*
 * Combines the enabled fade groups on an object and its ancestors: alphas multiply, while one
 * non-interactable group blocks the whole subtree.
 */
#include "engine/ui/FadeGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"

namespace Engine {

void FadeGroup::SetAlpha(float alpha) { _alpha = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

float FadeGroup::EffectiveAlpha(const SceneObject& object) {
    // Two nested groups at 0.5 give 0.25; an object under no enabled group stays at 1.
    float alpha = 1.0f;
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (FadeGroup* group : o->GetComponents<FadeGroup>())
            if (group->Enabled()) alpha *= group->Alpha();
    return alpha;
}

bool FadeGroup::IsInteractable(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (FadeGroup* group : o->GetComponents<FadeGroup>())
            if (group->Enabled() && !group->Interactable()) return false;
    return true;
}

}  // namespace Engine
