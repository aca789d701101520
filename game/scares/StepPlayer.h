#pragma once
// The player's footsteps, driven by distance alone: each time the walker has covered a step's
// length it probes the ground under it and plays a random step sound of the ground's kind (the
// tag of the collider hit) at a random pitch. A jump longer than a step within one frame
// (a teleport, a respawn) is not walking and is not counted. While the walker has a parent (an
// attachment volume carries it) steps are used up silently. One ray per step, none per frame.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/RangeConfig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Game {

class StepPlayer : public Engine::Component {
public:
    // The step sounds of one kind of ground, by the tag its colliders carry.
    struct GroundSteps {
        std::string Name;
        std::vector<std::shared_ptr<Engine::AudioClip>> Steps;

        static void Describe(Engine::FieldList<GroundSteps>& f) {
            f.Field("Name", &GroundSteps::Name).Field("Steps", &GroundSteps::Steps);
        }
    };

    // The probe starts this far above the walker and reaches this far down.
    static constexpr float ProbeLift = 0.5f;
    static constexpr float ProbeLength = 2.0f;
    // Every layer but 2, the layer rays skip by convention.
    static constexpr uint32_t ProbeMask = static_cast<uint32_t>(-5);

    // Out of line: the ground entries' own reader (below) must be seen first.
    static void Describe(Engine::FieldList<StepPlayer>& f);

    void OnStart() override;
    void OnUpdate() override;

    float DistancePassed() const { return _distancePassed; }

private:
    void PlayStep();

    Engine::Ref<Engine::SceneObject> _transform;
    std::vector<GroundSteps> _groundSteps;
    Engine::Ref<Engine::AudioSource> _stepAudioSource;
    float _distancePerStep = 0.0f;
    Core::RangeConfig _pitchRange;
    glm::vec3 _lastPosition{0.0f};
    float _distancePassed = 0.0f;
};

}  // namespace Game

namespace Engine {
// Reads a ground entry and refuses one without clips: the random pick would have nothing to take.
template <>
struct FieldCodec<Game::StepPlayer::GroundSteps> {
    static void Read(const Json& j, Game::StepPlayer::GroundSteps& out, ReadContext& ctx);
};
}  // namespace Engine
