#pragma once
// A face that pushes out of a wall and sinks back. Every entry into the trigger volume screams at
// once and, TimeBeforeShow later, raises the heartbeat and moves "_Transition" on the wall's own
// material from 0 to 1 over TimeToShow, holds it for Duration and brings it back to 0 over
// TimeToHide. Entries are not guarded: close entries run side by side on the same material, the
// last write of a frame winning. The look lies in the wall's shader.

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/interaction/TriggerSignal.h"

namespace Game {

class FaceTrap : public Engine::Component {
public:
    static inline const int Transition = Engine::ShaderProperty::Id("_Transition");

    Engine::Ref<TriggerSignal> TriggerEnterSignal;
    Engine::Ref<Engine::Renderer> WallRenderer;
    Engine::Ref<Engine::AudioSource> ScreamSource;
    float TimeBeforeShow = 0.0f;
    float TimeToShow = 0.0f;
    float TimeToHide = 0.0f;
    float Duration = 0.0f;

    // Logs the references left unset, by field.
    void OnCreate() override;
    // Takes the wall's own material instance and becomes the signal's one subscriber.
    void OnStart() override;
    // Sets the trap off; the signal calls it on every entry.
    void OnEnter();

    template <class List>
    static void Describe(List& f) {
        f.Field("TriggerEnterSignal", &FaceTrap::TriggerEnterSignal)
            .Field("WallRenderer", &FaceTrap::WallRenderer)
            .Field("ScreamSource", &FaceTrap::ScreamSource)
            .Field("TimeBeforeShow", &FaceTrap::TimeBeforeShow)
            .Field("TimeToShow", &FaceTrap::TimeToShow)
            .Field("TimeToHide", &FaceTrap::TimeToHide)
            .Field("Duration", &FaceTrap::Duration);
    }

private:
    Engine::Routine Shake();

    std::shared_ptr<Engine::Material> _wallMaterial;
};

}  // namespace Game
