/*
 * Collects pointer presses and releases as they are reported and turns them into listener calls
 * once a frame. BeginFrame takes the collected batch, swaps in recorded presses during a replay,
 * and passes each entry in order to Down or Up. Down remembers which object took a pointer's
 * press; Up finds it again by pointer id, so a release goes to the object pressed, whatever lies
 * under the pointer by then.
 */
#include "engine/ui/UiPointerSystem.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/scene/Guard.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/ScreenElement.h"

namespace Engine {

void UiPointerSystem::PointerDown(glm::vec2 position, int pointerId) {
    _queue.push_back({true, {position, pointerId}});
}
void UiPointerSystem::PointerUp(glm::vec2 position, int pointerId) {
    _queue.push_back({false, {position, pointerId}});
}

// The walk starts at the object itself and one enabled group that lets input through decides the
// answer; a group nested deeper cannot override it. Without any group the result is true.
bool UiPointerSystem::BlocksInput(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto* group : o->GetComponents<FadeGroup>())
            if (group->Enabled() && !group->BlocksInput()) return false;
    return true;
}

bool UiPointerSystem::IsInteractable(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto* group : o->GetComponents<FadeGroup>())
            if (group->Enabled() && !group->Interactable()) return false;
    return true;
}

ScreenElement* UiPointerSystem::HitTest(const World& world, glm::vec2 position) {
    auto elements = ScreenElement::InDrawOrder(world);
    // Walks backwards because the element drawn last lies on top. An element that fails a test is
    // skipped, so the one beneath it can still be hit.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        ScreenElement* e = *it;
        if (e->ReceivesPointer() && e->Contains(position) && BlocksInput(e->GetSceneObject()))
            return e;
    }
    return nullptr;
}

static bool HasListener(const SceneObject& o) {
    for (auto& c : o.Components())
        if (dynamic_cast<PointerListener*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

SceneObject* UiPointerSystem::ListenerObjectAt(const World& world, glm::vec2 position) {
    ScreenElement* hit = HitTest(world, position);
    // A non-interactable hit ends the search here instead of falling through to elements
    // underneath.
    if (!hit || !IsInteractable(hit->GetSceneObject())) return nullptr;
    for (SceneObject* o = &hit->GetSceneObject(); o; o = o->Parent())
        if (HasListener(*o)) return o;
    return nullptr;
}

template <class F>
void UiPointerSystem::Tell(SceneObject& target, F&& call) {
    // A copy: a listener may add or remove components.
    auto components = target.Components();
    for (auto& c : components) {
        auto* listener = dynamic_cast<PointerListener*>(c.get());
        // Checked just before each call, since an earlier listener in this loop may have disabled
        // or destroyed this one.
        if (!listener || !c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        RunGuarded(c.get(), [&] { call(*listener); });
    }
}

void UiPointerSystem::Down(World& world, const PointerEvent& event) {
    // Keeps at most one press per pointer: a second press without a release replaces the first,
    // even when it hits nothing.
    std::erase_if(_presses, [&](const Press& p) { return p.pointerId == event.pointerId; });
    SceneObject* target = ListenerObjectAt(world, event.position);
    if (!target) return;
    _presses.push_back({event.pointerId, target->GetRef()});
    Tell(*target, [&](PointerListener& l) { l.OnPointerDown(event); });
}

void UiPointerSystem::Up(World& world, const PointerEvent& event) {
    auto press = std::find_if(_presses.begin(), _presses.end(),
                              [&](const Press& p) { return p.pointerId == event.pointerId; });
    if (press == _presses.end()) return;
    Ref<SceneObject> pressed = press->target;
    _presses.erase(press);
    SceneObject* target = pressed.Get();
    // Gone, switched off or made non-interactable since the press: it hears nothing more.
    if (!target || target->IsDestroyRequested() || !target->ActiveInHierarchy() ||
        !IsInteractable(*target))
        return;
    Tell(*target, [&](PointerListener& l) { l.OnPointerUp(event); });
    // Resolved afresh after OnPointerUp has run. Pressing on A and releasing over B tells A of the
    // release but gives no click.
    if (ListenerObjectAt(world, event.position) == target)
        Tell(*target, [&](PointerListener& l) { l.OnPointerClick(event); });
}

void UiPointerSystem::BeginFrame(World& world) {
    // Events reported by listeners during the hand-out land in the other vector and wait for the
    // next frame.
    _handing.swap(_queue);
    // A replay presses what it recorded, and nothing live; a recording keeps what is handed out.
    // The input system settles its frame first (it is added to the world before the overlay).
    InputSystem* input = InputSystem::Current();
    if (input && input->IsReplaying()) {
        _handing.clear();
        if (const InputFrame* frame = input->ReplayFrame())
            for (const UiPress& p : frame->presses)
                _handing.push_back({p.down, {p.position, p.pointerId}});
    } else if (input && input->IsRecording()) {
        for (const Queued& q : _handing)
            input->RecordPress({q.down, q.event.position, q.event.pointerId});
    }
    for (const Queued& q : _handing) {
        if (q.down)
            Down(world, q.event);
        else
            Up(world, q.event);
    }
    // Must be empty by the next swap, which makes this vector the queue again; leftovers would be
    // handed out twice.
    _handing.clear();
}

}  // namespace Engine
