#include "game/interaction/TriggerSignal.h"

namespace Game {

void TriggerSignal::OnTriggerEnter(Engine::Collider&) {
    // Through a copy: the subscriber may replace the callback while it runs.
    if (std::function<void()> call = OnTrigger) call();
}

}  // namespace Game
