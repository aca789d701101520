#pragma once
// A relay: each time this object's renderer comes into view of some camera (from seen by none),
// OnVisible is called. One subscriber at a time (the girl from the picture). Unguarded, like
// TriggerSignal; an emptied callback is skipped.

#include <functional>

#include "engine/scene/Component.h"

namespace Game {

class VisibleSignal : public Engine::Component {
public:
    std::function<void()> OnVisible = DoNothing;

    void OnBecameVisible() override;

private:
    static void DoNothing() {}
};

}  // namespace Game
