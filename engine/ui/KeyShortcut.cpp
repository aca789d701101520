/*
 * Turns a key going down into a press, release and click on the same object's listeners, all
 * within one update.
 */
#include "engine/ui/KeyShortcut.h"

#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Guard.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerListener.h"

namespace Engine {

void KeyShortcut::OnUpdate() {
    if (!Input::GetKeyDown(_key)) return;
    // Copied first: a listener may add or remove components (a button hiding itself).
    std::vector<std::shared_ptr<Component>> components = GetSceneObject().Components();
    PointerEvent event;
    event.pointerId = -1;
    for (auto& component : components) {
        auto* listener = dynamic_cast<PointerListener*>(component.get());
        // Tested on each turn because an earlier listener may have disabled this one; the copied
        // shared pointers keep removed components alive.
        if (!listener || !component->IsActiveAndEnabled()) continue;
        RunGuarded(component.get(), [&] {
            listener->OnPointerDown(event);
            listener->OnPointerUp(event);
            listener->OnPointerClick(event);
        });
    }
}

}  // namespace Engine
