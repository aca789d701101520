#include "engine/ui/Crosshair.h"

namespace Engine {

namespace {
bool g_selection = false;
}

void Crosshair::SetSelection(bool hasSelection) { g_selection = hasSelection; }

bool Crosshair::HasSelection() { return g_selection; }

}  // namespace Engine
