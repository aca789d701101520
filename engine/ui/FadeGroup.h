#pragma once
// Fades a subtree of screen elements and gates pointer input to it: with blocksInput false the
// subtree is transparent to the pointer (what lies below gets it); with interactable false the
// subtree still catches the pointer but receives nothing.
//
// FIXME: the minimal form the pointer system needs; the full fade group (drawing with alpha) comes
// with the UI drawing work and replaces this file.

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class FadeGroup : public Component {
public:
    static void Describe(FieldList<FadeGroup>& f) {
        f.Field("_alpha", &FadeGroup::_alpha)
            .Field("_interactable", &FadeGroup::_interactable)
            .Field("_blocksInput", &FadeGroup::_blocksInput);
    }

    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksInput() const { return _blocksInput; }
    void SetBlocksInput(bool blocksInput) { _blocksInput = blocksInput; }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksInput = true;
};

}  // namespace Engine
