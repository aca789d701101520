#pragma once
// Something used successfully once (a drawer, a door). Until then each try tests its conditions
// (unmet: found, and it can be tried again); the first success shows the notice and activates it;
// every later use shows the disabled notice. The used flag belongs to this instance only: a
// reloaded level brings a fresh, ready object while the store still holds the element.

#include <string>

#include "game/interaction/ActiveObject.h"

class InteractiveObject : public ActiveObject {
public:
    bool WasActivated() const { return _wasActivated; }

    template <class List>
    static void Describe(List& f) {
        f.template Inherit<ActiveObject>()
            .Field("_notifyDisabledTextEng", &InteractiveObject::_notifyDisabledTextEng)
            .Field("_notifyDisabledTextRu", &InteractiveObject::_notifyDisabledTextRu);
    }

protected:
    Core::Model::ActivateResult OnActivate() override;

private:
    bool _wasActivated = false;
    std::string _notifyDisabledTextEng;
    std::string _notifyDisabledTextRu;
};
