/*
 * Passes the visibility event on to the current subscriber.
 */
#include "game/interaction/VisibleSignal.h"

namespace Game {

void VisibleSignal::OnBecameVisible() {
    // Called through a copy, since a callback that assigns OnVisible would otherwise destroy the
    // function being run.
    if (std::function<void()> call = OnVisible) call();
}

}  // namespace Game
