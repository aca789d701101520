#pragma once
// A flight of stairs that never ends. Once the player has entered the stairs (the enter volume),
// each time they are past the loop's reference point in the loop's direction and farther from it
// than one flight (a straight-line distance, not a projection), they are moved back by exactly
// one flight, MoveOffset, keeping everything else of their pose; the signs then show their texts
// shifted by one more, and the narrator is asked for his remark on the stairs (he makes it once).
// Leaving through the exit volume before the first loop resets the stairs; after it, it does
// not. Entering the enter volume again after a loop brings the fall: the controls go, the camera
// tilts, the stairs give way (a sound, the heartbeat, "_Transition" 0 to 1 on one material
// instance shared by every stair piece), the player drops to CameraEndPosition with the
// footsteps silenced, and "prison" is loaded behind the death controller's black fade.
//
// Every change of state, and every volume entry, is written to the engine log at information
// level: the new state's name, then "OnEnter " / "OnExit " followed by the state's name.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/level/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderProperty.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/TextLabel.h"
#include "game/interaction/TriggerSignal.h"
#include "game/scares/StepPlayer.h"

namespace Game {

class EndlessStairs : public Engine::Component {
public:
    enum class State : int32_t {
        NotEntered = 0,    // not on the stairs yet, or left again before the first loop
        ToEndlessWay = 1,  // on the stairs; the loop point is watched
        InEndlessWay = 2,  // moved back at least once; the loop goes on
        Falling = 3,       // the fall is under way; final within the level
    };

    // One sign text in both languages. A level gives either a plain string, shown in both, or
    // { "Eng": ..., "Ru": ... } with both keys.
    struct SignText {
        std::string Eng;
        std::string Ru;

        static void Describe(Engine::FieldList<SignText>& f) {
            f.Field("Eng", &SignText::Eng).Field("Ru", &SignText::Ru);
        }
    };

    static inline const int Transition = Engine::ShaderProperty::Id("_Transition");
    // The level the fall leads to.
    static constexpr const char* FallScene = "prison";

    // The footstep player, silenced while the player drops.
    Engine::Ref<Game::StepPlayer> StepPlayer;
    // The sound of the stairs giving way.
    Engine::Ref<Engine::AudioSource> AudioSource;
    // From the stairs' position to the loop's reference point.
    glm::vec3 MinOffset{0.0f};
    // One flight: the loop's direction and the distance the player is moved back by.
    glm::vec3 MoveOffset{0.0f};
    Engine::Ref<Engine::SceneObject> Stairs;
    Engine::Ref<Engine::SceneObject> Player;
    // Entering this volume counts as leaving the stairs.
    Engine::Ref<TriggerSignal> TriggerExitSignal;
    // Entering this volume counts as entering the stairs; after a loop it sets off the fall.
    Engine::Ref<TriggerSignal> TriggerEnterSignal;
    Engine::Ref<Engine::SceneObject> Camera;
    // The camera's local Euler angles (degrees) at the end of the tilt.
    glm::vec3 CameraEulerFalling{0.0f};
    // The local position Player is moved to in the fall.
    glm::vec3 CameraEndPosition{0.0f};

    static void Describe(Engine::FieldList<EndlessStairs>& f);

    // Logs the references left unset and texts missing for the signs, by field.
    void OnCreate() override;
    // Puts up the first texts, gives every stair piece one material instance and becomes the
    // one subscriber of both volumes.
    void OnStart() override;
    // The loop test, in the two watching states.
    void OnUpdate() override;

    // The signals' callbacks: an entry into the enter volume, an entry into the exit volume.
    void OnEnter();
    void OnExit();

    State CurrentState() const { return _state; }
    // How many times the player has been moved back; the shift of the sign texts.
    int FirstText() const { return _firstText; }
    const std::shared_ptr<Engine::Material>& ClonedMaterial() const { return _clonedMaterial; }

private:
    void UpdateLabels();
    void SetState(State state);
    void LogWithState(const char* prefix);
    void AskNarrator();
    Engine::Routine AnimateFalling();
    Engine::Routine AnimateCameraRotation(float duration);
    Engine::Routine AnimatePosition(Engine::Ref<Engine::SceneObject> target, float duration);
    Engine::Routine AnimateStairs(float duration);
    void SetControlsEnabled(bool enabled);

    std::shared_ptr<Engine::Material> _clonedMaterial;
    std::vector<Engine::Ref<Engine::MeshRenderer>> _stairs;
    std::vector<Engine::Ref<Engine::Component>> _controlls;
    std::vector<Engine::Ref<Engine::TextLabel>> _labels;
    std::vector<SignText> _texts;
    int _firstText = 0;
    float _dot = 0.0f;
    State _state = State::NotEntered;
};

}  // namespace Game

namespace Engine {

template <>
struct EnumNames<Game::EndlessStairs::State> {
    using S = Game::EndlessStairs::State;
    static constexpr std::pair<const char*, S> values[] = {{"NotEntered", S::NotEntered},
                                                           {"ToEndlessWay", S::ToEndlessWay},
                                                           {"InEndlessWay", S::InEndlessWay},
                                                           {"Falling", S::Falling}};
};

// A plain string is the same text in both languages; a pair must name both, so that a missing
// translation fails the level instead of leaving a blank sign.
template <>
struct FieldCodec<Game::EndlessStairs::SignText> {
    static void Read(const Json& j, Game::EndlessStairs::SignText& out, ReadContext& ctx);
};

}  // namespace Engine
