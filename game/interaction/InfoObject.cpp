/*
 * Each use shows the notice and reports Viewed, however often it is repeated.
 */
#include "game/interaction/InfoObject.h"

Core::Model::ActivateResult InfoObject::OnActivate() {
    ShowNotify();
    return Core::Model::ActivateResult::Viewed;
}
