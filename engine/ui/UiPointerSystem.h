#pragma once
// Routes pointer presses to screen elements. The platform layer (or a test) reports
// PointerDown/PointerUp in reference-resolution pixels; the events are handed out at the start of
// the next frame, with the input, so listeners run inside a frame like every other step.
//
// A press goes to the topmost element under the pointer that receives pointers and is not inside
// a fade group that lets input through; from there it goes up the tree to the first object
// with a PointerListener, and to every active, enabled listener on it. Inside a non-interactable
// fade group the press is caught but nothing is told. A click is a press and a release of the
// same pointer on the same listener object. A failing listener is logged; the others still hear.

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerListener.h"

namespace Engine {

class ScreenElement;

class UiPointerSystem : public WorldSystem {
public:
    void PointerDown(glm::vec2 position, int pointerId = 0);
    void PointerUp(glm::vec2 position, int pointerId = 0);

    // Fade-group rules, also for other input (sliders): no enabled FadeGroup on the object or an
    // ancestor lets input through / is non-interactable.
    static bool BlocksInput(const SceneObject& object);
    static bool IsInteractable(const SceneObject& object);
    // The topmost element at `position` that takes the pointer; null when none.
    static ScreenElement* HitTest(const World& world, glm::vec2 position);

    void BeginFrame(World& world) override;

private:
    struct Queued {
        bool down;
        PointerEvent event;
    };
    struct Press {
        int pointerId;
        Ref<SceneObject> target;
    };
    void Down(World& world, const PointerEvent& event);
    void Up(World& world, const PointerEvent& event);
    // The object whose listeners hear a press at `position` (null: none, or not interactable).
    static SceneObject* ListenerObjectAt(const World& world, glm::vec2 position);
    template <class F>
    static void Tell(SceneObject& target, F&& call);

    std::vector<Queued> _queue;
    std::vector<Queued> _handing;  // reused
    std::vector<Press> _presses;
};

}  // namespace Engine
