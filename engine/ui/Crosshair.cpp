/*
 * Keeps the selection flag in the current Services, so the setter and getter share it through that
 * object.
 */
#include "engine/ui/Crosshair.h"

#include "engine/scene/Services.h"

namespace Engine {

namespace {
struct Selection {
    bool any = false;
};
}  // namespace

void Crosshair::SetSelection(bool hasSelection) {
    Services::Current().Get<Selection>().any = hasSelection;
}

bool Crosshair::HasSelection() { return Services::Current().Get<Selection>().any; }

}  // namespace Engine
