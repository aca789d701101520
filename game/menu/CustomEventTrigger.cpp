#include "game/menu/CustomEventTrigger.h"

namespace Game::UI {

// Called through a copy: the callback may replace itself (or destroy this object) while it runs.
void CustomEventTrigger::OnPointerClick(const Engine::PointerEvent&) {
    if (Callback call = OnClickEvent) call();
}

void CustomEventTrigger::OnPointerDown(const Engine::PointerEvent&) {
    if (Callback call = OnPressEvent) call();
}

}  // namespace Game::UI
