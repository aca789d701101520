#pragma once
// A group of screen elements faded and switched together: the renderer multiplies the alpha of
// every fade group above an element into it, and input reaches an element only when every group
// above it is interactable.

#include "engine/scene/Component.h"

namespace Engine {

class FadeGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    // Clamped to 0..1; anything that is not a number reads as 0 (invisible).
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // Whether the group's elements catch pointer input (a fully faded group may still block it).
    bool BlocksInput() const { return _blocksInput; }
    void SetBlocksInput(bool blocks) { _blocksInput = blocks; }

    // The product of the enabled groups' alphas on the object and its ancestors (1 with none).
    static float EffectiveAlpha(const SceneObject& object);
    // False when an enabled group on the object or an ancestor is not interactable.
    static bool IsInteractable(const SceneObject& object);

    template <class List>
    static void Describe(List& f) {
        f.Field("_alpha", &FadeGroup::_alpha)
            .Field("_interactable", &FadeGroup::_interactable)
            .Field("_blocksInput", &FadeGroup::_blocksInput);
    }

    void OnCreate() override { SetAlpha(_alpha); }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksInput = true;
};

}  // namespace Engine
