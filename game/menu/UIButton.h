#pragma once
// An on-screen button (the use button, the menu's buttons, the external links). Its pointer
// events come from the CustomEventTrigger on the same object (one is added when none is
// authored). The owner gives it one click callback, called only while the button is active and
// enabled; owners show and hide the button through its scene object's active flag.
//
// EnableAfter switches the button off for the length of a routine. The routine belongs to the
// button it has just disabled: disabling does not stop routines, but hiding or destroying the
// button's object does, and then the button stays off.
//
// The press path (SetOnPress) is kept but, as before, not connected to the trigger: nothing
// presses a button on pointer down. The authored click sound is carried, not played: the use
// button's owner already plays its own sound on every use.

#include <functional>

#include "engine/level/Fields.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/menu/AudioClipData.h"
#include "game/menu/CustomEventTrigger.h"

class UIButton : public Engine::Component {
public:
    using Callback = std::function<void()>;

    void SetOnClick(Callback callback) { _action = std::move(callback); }
    void SetOnPress(Callback callback) { _onPressAction = std::move(callback); }
    // A click from code, with the same rule as one from the pointer.
    void Press() { OnClick(); }
    // Disables the button, runs `work` as a routine owned by it, then enables it again.
    void EnableAfter(Engine::Routine work);

    const Game::UI::AudioClipData& ClickSound() const { return _clickSound; }
    Game::UI::CustomEventTrigger* EventTrigger() const { return _eventTrigger.Get(); }

    void OnCreate() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_clickSound", &UIButton::_clickSound).Field("_eventTrigger", &UIButton::_eventTrigger);
    }

private:
    void OnClick();
    void OnPress();
    Engine::Routine WaitForEnable(Engine::Routine work);

    Game::UI::AudioClipData _clickSound;
    Engine::Ref<Game::UI::CustomEventTrigger> _eventTrigger;
    Callback _action;
    Callback _onPressAction;
};
