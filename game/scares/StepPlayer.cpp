/*
 * Turns the walker's movement between frames into footstep sounds. OnStart records where the
 * walker stands, each OnUpdate adds the distance moved since the previous one to a running total,
 * and a total longer than a step is handed to PlayStep, which finds the ground's tag and plays
 * from the entries carrying it. The codec at the end reports entries without usable clips while
 * they are read, and PlayStep's random index relies on that.
 */
#include "game/scares/StepPlayer.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneObject.h"

namespace Game {

void StepPlayer::Describe(Engine::FieldList<StepPlayer>& f) {
    f.Required("_transform", &StepPlayer::_transform)
        .Field("_groundSteps", &StepPlayer::_groundSteps)
        .Field("_stepAudioSource", &StepPlayer::_stepAudioSource)
        .Field("_distancePerStep", &StepPlayer::_distancePerStep)
        .Field("_pitchRange", &StepPlayer::_pitchRange);
}

void StepPlayer::OnStart() {
    if (!_transform) return;
    // Without this the first update would measure its move from the world origin.
    _lastPosition = _transform->GetTransform().Position();
}

void StepPlayer::OnUpdate() {
    Engine::SceneObject* walker = _transform.Get();
    if (!walker) return;
    const glm::vec3 position = walker->GetTransform().Position();
    const float moved = glm::length(position - _lastPosition);
    // With a step length of 0, the default, no move passes this test, so no step ever sounds.
    if (moved < _distancePerStep) _distancePassed += moved;
    // Updated even after a jump that was not counted, so the next frame measures from the landing
    // place.
    _lastPosition = position;
    if (_distancePassed > _distancePerStep) {
        // The remainder carries over: with a step of 2.0, a total of 1.9 plus a move of 0.3 gives
        // 2.2 and leaves 0.2. A counted move is shorter than a step, so one subtraction is enough.
        _distancePassed -= _distancePerStep;
        if (!walker->Parent()) PlayStep();
    }
}

void StepPlayer::PlayStep() {
    Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetWorld());
    if (!physics) return;
    // Starting 0.5 above the walker and reaching 2.0 down, the ray finds ground as far as 1.5
    // below the walker's position.
    const glm::vec3 origin =
        _transform->GetTransform().Position() + glm::vec3(0.0f, ProbeLift, 0.0f);
    Engine::RaycastHit hit;
    // Trigger volumes are not ground: a step inside one reads the floor under it.
    if (!physics->Raycast(origin, glm::vec3(0.0f, -1.0f, 0.0f), ProbeLength, ProbeMask, hit,
                          Engine::QueryTriggers::Ignore))
        return;
    Engine::Collider* ground = hit.collider.Get();
    if (!ground) return;
    const std::string& tag = ground->GetSceneObject().Tag();
    // No break after a match: entries that share a tag each play a clip, and a tag without an
    // entry stays silent.
    for (const GroundSteps& entry : _groundSteps) {
        if (entry.Name != tag) continue;
        auto& clip = entry.Steps[static_cast<std::size_t>(
            Engine::Random::Range(0, static_cast<int>(entry.Steps.size())))];
        _stepAudioSource->SetPitch(_pitchRange.GetValue());
        _stepAudioSource->PlayOneShot(clip);
    }
}

}  // namespace Game

namespace Engine {

void FieldCodec<Game::StepPlayer::GroundSteps>::Read(const Json& j,
                                                     Game::StepPlayer::GroundSteps& out,
                                                     ReadContext& ctx) {
    static const std::vector<FieldReader> readers = [] {
        FieldList<Game::StepPlayer::GroundSteps> list;
        Game::StepPlayer::GroundSteps::Describe(list);
        return list.Readers();
    }();
    ReadFields(readers, &out, j, ctx, "StepPlayer.GroundSteps");
    FieldScope scope(ctx, "Steps");
    if (out.Steps.empty())
        ctx.Fail("ground \"" + out.Name + "\" has no step sounds; give it at least one clip");
    // A list that is not empty can still hold a null clip, so each one is checked and reported
    // under its index.
    for (std::size_t i = 0; i < out.Steps.size(); ++i)
        if (!out.Steps[i]) {
            FieldScope item(ctx, i);
            ctx.Fail("names no clip");
        }
}

}  // namespace Engine
