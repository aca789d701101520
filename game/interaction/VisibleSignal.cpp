/*
 * Calls the listener when the engine reports the renderer coming into view, and also after its own
 * check of the renderer when the listener is set or the signal is enabled.
 */
#include "game/interaction/VisibleSignal.h"

#include <utility>

#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

namespace Game {

void VisibleSignal::SetOnVisible(std::function<void()> onVisible) {
    _onVisible = std::move(onVisible);
    // While the signal is off the listener is only stored; OnEnable checks the view later.
    if (IsActiveAndEnabled()) ReportIfInView();
}

void VisibleSignal::OnEnable() { ReportIfInView(); }

void VisibleSignal::OnBecameVisible() {
    if (!IsActiveAndEnabled()) return;
    // A copy: the listener may replace itself while it runs.
    if (std::function<void()> call = _onVisible) call();
}

void VisibleSignal::ReportIfInView() {
    const Engine::Renderer* renderer = GetSceneObject().GetComponent<Engine::Renderer>();
    if (!renderer || !renderer->IsActiveAndEnabled() || !renderer->IsVisible()) return;
    if (std::function<void()> call = _onVisible) call();
}

}  // namespace Game
