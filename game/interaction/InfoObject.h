#pragma once
// Something only looked at or read (a note, a picture): shows its notice, is found. Its
// conditions are never tested.

#include "game/interaction/ActiveObject.h"

class InfoObject : public ActiveObject {
public:
    template <class List>
    static void Describe(List& f) {
        f.template Inherit<ActiveObject>();
    }

protected:
    Core::Model::ActivateResult OnActivate() override;
};
