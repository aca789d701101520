#pragma once
// A surface that shakes and calms down: the face trap's sequence on "_Power". Every entry into the
// trigger volume screams at once and, TimeBeforeShow later, raises the heartbeat and moves
// "_Power" on the renderer's own material from 0 to 1 over TimeToShow, holds it for Duration and
// brings it back to 0 over TimeToHide. Close entries run side by side.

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

class ShakeTrap : public Engine::Component {
public:
    static inline const int PowerId = Engine::ShaderProperty::Id("_Power");

    Engine::Ref<TriggerSignal> TriggerEnterSignal;
    Engine::Ref<Engine::Renderer> Renderer;
    Engine::Ref<Engine::AudioSource> ScreamSource;
    float TimeBeforeShow = 0.0f;
    float TimeToShow = 0.0f;
    float TimeToHide = 0.0f;
    float Duration = 0.0f;

    // Logs the references left unset, by field.
    void OnCreate() override;
    // Takes the renderer's own material instance and becomes the signal's one subscriber.
    void OnStart() override;
    // Sets the trap off; the signal calls it on every entry.
    void OnEnter();

    template <class List>
    static void Describe(List& f) {
        f.Field("TriggerEnterSignal", &ShakeTrap::TriggerEnterSignal)
            .Field("Renderer", &ShakeTrap::Renderer)
            .Field("ScreamSource", &ShakeTrap::ScreamSource)
            .Field("TimeBeforeShow", &ShakeTrap::TimeBeforeShow)
            .Field("TimeToShow", &ShakeTrap::TimeToShow)
            .Field("TimeToHide", &ShakeTrap::TimeToHide)
            .Field("Duration", &ShakeTrap::Duration);
    }

private:
    Engine::Routine ShowFace();

    std::shared_ptr<Engine::Material> _shakeMaterial;
};

}  // namespace Game
