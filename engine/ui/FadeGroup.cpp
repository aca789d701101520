#include "engine/ui/FadeGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"

namespace Engine {

void FadeGroup::SetAlpha(float alpha) {
    _alpha = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

// Both walk the components in place: they run for every overlay element every frame, and
// collecting the groups into a list would allocate each time.
float FadeGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (const auto& component : o->Components())
            if (auto* group = dynamic_cast<const FadeGroup*>(component.get());
                group && group->Enabled())
                alpha *= group->Alpha();
    return alpha;
}

bool FadeGroup::IsInteractable(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (const auto& component : o->Components())
            if (auto* group = dynamic_cast<const FadeGroup*>(component.get());
                group && group->Enabled() && !group->Interactable())
                return false;
    return true;
}

}  // namespace Engine
