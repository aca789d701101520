#pragma once
// A picture that changes and lets the girl loose, once per level. The first entry into the
// trigger volume waits TimeBeforeShow, raises the heartbeat, screams, moves "_Transition" on the
// picture's own material from 0 to 1 over TimeToShow, where it stays, and then activates
// GirlFromPicture, whose own behaviour takes over. Later entries do nothing. TimeToHide and
// Duration are authored like the other traps' but not used.

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/interaction/TriggerSignal.h"

namespace Game {

class PictureTrap : public Engine::Component {
public:
    static inline const int TransitionId = Engine::ShaderProperty::Id("_Transition");

    Engine::Ref<TriggerSignal> TriggerEnterSignal;
    Engine::Ref<Engine::Renderer> Renderer;
    Engine::Ref<Engine::AudioSource> ScreamSource;
    float TimeBeforeShow = 0.0f;
    float TimeToShow = 0.0f;
    float TimeToHide = 0.0f;
    float Duration = 0.0f;
    Engine::Ref<Engine::SceneObject> GirlFromPicture;

    // Takes the picture's own material instance and becomes the signal's one subscriber.
    void OnStart() override;
    // Sets the trap off the first time; the signal calls it on every entry.
    void OnEnter();

    bool Activated() const { return _activated; }

    template <class List>
    static void Describe(List& f) {
        f.Required("TriggerEnterSignal", &PictureTrap::TriggerEnterSignal)
            .Required("Renderer", &PictureTrap::Renderer)
            .Required("ScreamSource", &PictureTrap::ScreamSource)
            .Field("TimeBeforeShow", &PictureTrap::TimeBeforeShow)
            .Field("TimeToShow", &PictureTrap::TimeToShow)
            .Field("TimeToHide", &PictureTrap::TimeToHide)
            .Field("Duration", &PictureTrap::Duration)
            .Required("GirlFromPicture", &PictureTrap::GirlFromPicture);
    }

private:
    Engine::Routine AnimatePicture();

    std::shared_ptr<Engine::Material> _paralaxMaterial;
    bool _activated = false;
};

}  // namespace Game
