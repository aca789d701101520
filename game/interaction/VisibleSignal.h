#pragma once
// A relay: each time this object's renderer comes into view of some camera (from seen by none),
// the listener is called. One listener at a time (the girl from the picture). Unguarded, like
// TriggerSignal; an emptied callback is skipped.
//
// What is already in view when the listener is set, or when the signal is switched on, counts as
// coming into view then and there: the girl is switched on inside a routine, after that frame's
// only "came into view" report may already have gone to a signal nobody listened to yet, and she
// would otherwise stand in plain sight for ever. Switched off, the signal reports nothing.

#include <functional>

#include "engine/scene/Component.h"

namespace Game {

class VisibleSignal : public Engine::Component {
public:
    // Replaces the listener; calls it at once when the renderer is in view and the signal on.
    void SetOnVisible(std::function<void()> onVisible);

    void OnEnable() override;
    void OnBecameVisible() override;

private:
    void ReportIfInView();

    std::function<void()> _onVisible;
};

}  // namespace Game
