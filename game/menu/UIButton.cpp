/*
 * Routes a trigger's click to the owner's callback, and can hold the button disabled until a
 * routine ends.
 */
#include "game/menu/UIButton.h"

#include "engine/scene/SceneObject.h"

using Game::UI::CustomEventTrigger;

void UIButton::OnCreate() {
    if (!_eventTrigger) {
        CustomEventTrigger* trigger = GetComponent<CustomEventTrigger>();
        // An authored trigger wins, then one already on this object; a new one is added last.
        if (!trigger) trigger = &GetSceneObject().AddComponent<CustomEventTrigger>();
        _eventTrigger = trigger->GetRefAs<CustomEventTrigger>();
    }
    // Weak: an authored trigger may sit on another object and outlive this button.
    _eventTrigger->SetOnClick([self = GetRefAs<UIButton>()] {
        if (UIButton* button = self.Get()) button->OnClick();
    });
}

void UIButton::OnClick() {
    if (!IsActiveAndEnabled()) return;
    // The copy keeps the callable alive if the callback calls SetOnClick; an empty one is skipped.
    if (Callback call = _action) call();
}

void UIButton::OnPress() {
    if (!IsActiveAndEnabled()) return;
    if (Callback call = _onPressAction) call();
}

void UIButton::EnableAfter(Engine::Routine work) {
    SetEnabled(false);
    StartRoutine(WaitForEnable(std::move(work)));
}

// Taken by value so the coroutine's own frame keeps the work alive while suspended.
Engine::Routine UIButton::WaitForEnable(Engine::Routine work) {
    co_await std::move(work);
    SetEnabled(true);
}
