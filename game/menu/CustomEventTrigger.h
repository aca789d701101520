#pragma once
// Turns the screen overlay's pointer events on this element into plain callbacks: a click (down
// and up on the element) and a press (down on it). One callback of each; setting one replaces
// the previous. The event data is not passed on.

#include <functional>

#include "engine/scene/Component.h"
#include "engine/ui/PointerListener.h"

namespace Game::UI {

class CustomEventTrigger : public Engine::Component, public Engine::PointerListener {
public:
    using Callback = std::function<void()>;

    void SetOnClick(Callback callback) { OnClickEvent = std::move(callback); }
    void SetOnPress(Callback callback) { OnPressEvent = std::move(callback); }

    void OnPointerClick(const Engine::PointerEvent& event) override;
    void OnPointerDown(const Engine::PointerEvent& event) override;

private:
    Callback OnClickEvent;
    Callback OnPressEvent;
};

}  // namespace Game::UI
