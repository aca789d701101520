#pragma once
// What the face trap and the shake trap share: every entry into the trigger volume screams at once
// and, TimeBeforeShow later, raises the heartbeat and moves one shader property on the surface's
// own material from 0 to 1 over TimeToShow, holds it for Duration and brings it back to 0 over
// TimeToHide. Entries are not guarded: close entries run side by side on the same material, the
// last write of a frame winning. The look lies in the surface's shader; each trap names the
// property and what levels call the surface's field.

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/interaction/TriggerSignal.h"

namespace Game {

class WallTrap : public Engine::Component {
public:
    Engine::Ref<TriggerSignal> TriggerEnterSignal;
    Engine::Ref<Engine::Renderer> Surface;
    Engine::Ref<Engine::AudioSource> ScreamSource;
    float TimeBeforeShow = 0.0f;
    float TimeToShow = 0.0f;
    float TimeToHide = 0.0f;
    float Duration = 0.0f;

    // Takes the surface's own material instance and becomes the signal's one subscriber.
    void OnStart() override;
    // Sets the trap off; the signal calls it on every entry.
    void OnEnter();

protected:
    // `property` is the shader property the trap moves.
    explicit WallTrap(int property) : _property(property) {}

    // `surfaceField` is what levels call Surface.
    template <class List>
    static void DescribeTrap(List& f, const char* surfaceField) {
        f.Required("TriggerEnterSignal", &WallTrap::TriggerEnterSignal)
            .Required(surfaceField, &WallTrap::Surface)
            .Required("ScreamSource", &WallTrap::ScreamSource)
            .Field("TimeBeforeShow", &WallTrap::TimeBeforeShow)
            .Field("TimeToShow", &WallTrap::TimeToShow)
            .Field("TimeToHide", &WallTrap::TimeToHide)
            .Field("Duration", &WallTrap::Duration);
    }

private:
    Engine::Routine Pulse();

    int _property;
    std::shared_ptr<Engine::Material> _material;
};

}  // namespace Game
