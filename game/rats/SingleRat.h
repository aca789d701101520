#pragma once
// A lone rat that runs along a path lap after lap. At authored distances from the start of a lap
// it stands for a while, drawn with its standing material, and it squeaks through a sound action
// at random intervals whether it runs or stands.
//
// Way stops are taken strictly in list order, at most one starting per frame; the step that
// reaches a stop is counted, so the rat resumes that step further on. A stop of no length holds
// the rat for that one frame, and its standing material stays on until a stop with a positive
// time runs out. A step that carries the rat past the end of the path does not place it: the
// next frame starts a new lap from the first sample, with every way stop again.

#include <memory>
#include <vector>

#include "core/RangeConfig.h"
#include "engine/level/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialField.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/actions/PlaySoundAction.h"
#include "game/rats/Spline.h"

namespace Game::Rats {

class SingleRat : public Engine::Component {
public:
    struct WayStop {
        float Distance = 0.0f;  // from the start of the lap
        float StopTime = 0.0f;  // seconds to stand

        static void Describe(Engine::FieldList<WayStop>& f) {
            f.Field("Distance", &WayStop::Distance).Field("StopTime", &WayStop::StopTime);
        }
    };

    static void Describe(Engine::FieldList<SingleRat>& f) {
        f.Required("_transform", &SingleRat::_transform)
            .Field("_renderer", &SingleRat::_renderer)
            .Field("_runMaterial", &SingleRat::_runMaterial)
            .Field("_stopMaterial", &SingleRat::_stopMaterial)
            .Required("_spine", &SingleRat::_spine)
            .Field("_wayStops", &SingleRat::_wayStops)
            .Required("_playNormalSound", &SingleRat::_playNormalSound)
            .Field("_playSoundEverySeconds", &SingleRat::_playSoundEverySeconds)
            .Field("_speed", &SingleRat::_speed);
    }

    // Reports the references left unset and draws the pause before the first squeak.
    void OnCreate() override;
    void OnUpdate() override;

    bool IsStanding() const { return _delayTime > 0.0f; }
    float TotalDistance() const { return _totalDistance; }
    float TimeToSound() const { return _timeToSound; }

private:
    void MoveRat();
    void PlaySound();
    void SetMaterial(const std::shared_ptr<Engine::Material>& material);

    Engine::Ref<Engine::SceneObject> _transform;
    Engine::Ref<Engine::MeshRenderer> _renderer;
    std::shared_ptr<Engine::Material> _runMaterial;
    std::shared_ptr<Engine::Material> _stopMaterial;
    Engine::Ref<Spline> _spine;
    std::vector<WayStop> _wayStops;
    Engine::Ref<PlaySoundAction> _playNormalSound;
    Core::RangeConfig _playSoundEverySeconds;
    float _speed = 0.0f;

    float _distance = 0.0f;
    float _totalDistance = 0.0f;
    float _delayTime = 0.0f;
    int _nextStop = 0;
    int _lastIndex = 0;
    float _timeToSound = 0.0f;
};

}  // namespace Game::Rats
