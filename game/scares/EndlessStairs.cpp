/*
 * Moves the player back one flight at a time while a four-state machine allows it, then plays a
 * scripted fall. OnStart hooks OnEnter and OnExit to the two volumes, and they share _state with
 * OnUpdate: entering arms the distance test, the first loop makes the next entry start the fall,
 * and exiting disarms only before that loop. _firstText counts the loops and decides which text
 * each label shows. AnimateFalling awaits its animations one after another and ends by loading the
 * next level. The codec at the end reads one sign text from a level.
 */
#include "game/scares/EndlessStairs.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "core/Language.h"
#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/Guard.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/death/DieController.h"
#include "game/death/HeartBeat.h"
#include "game/interaction/EnumText.h"
#include "game/story/StoryTeller.h"

namespace Game {

void EndlessStairs::Describe(Engine::FieldList<EndlessStairs>& f) {
    f.Required("StepPlayer", &EndlessStairs::StepPlayer)
        .Required("AudioSource", &EndlessStairs::AudioSource)
        .Field("MinOffset", &EndlessStairs::MinOffset)
        .Field("MoveOffset", &EndlessStairs::MoveOffset)
        .Required("Stairs", &EndlessStairs::Stairs)
        .Required("Player", &EndlessStairs::Player)
        .Required("TriggerExitSignal", &EndlessStairs::TriggerExitSignal)
        .Required("TriggerEnterSignal", &EndlessStairs::TriggerEnterSignal)
        .Required("_stairs", &EndlessStairs::_stairs)
        .Required("_controlls", &EndlessStairs::_controlls)
        .Required("_labels", &EndlessStairs::_labels)
        .Field("_texts", &EndlessStairs::_texts)
        .Required("Camera", &EndlessStairs::Camera)
        .Field("CameraEulerFalling", &EndlessStairs::CameraEulerFalling)
        .Field("CameraEndPosition", &EndlessStairs::CameraEndPosition);
}

void EndlessStairs::OnCreate() {
    // Only labels without texts are reported; with no labels there is nothing to write, so an
    // empty _texts is fine then.
    if (_texts.empty() && !_labels.empty())
        Engine::Log::Error(Path() + ": field _texts is empty; the " +
                               std::to_string(_labels.size()) + " signs of _labels keep their text",
                           this);
}

void EndlessStairs::OnStart() {
    UpdateLabels();

    // One instance for every piece, so that one value changes the whole flight; the shared
    // material the pieces came with is left as it was.
    if (!_stairs.empty() && _stairs.front()) {
        // If the first piece is missing, _clonedMaterial stays null, the renderers keep their own
        // materials and AnimateStairs ends at once.
        _clonedMaterial = _stairs.front()->GetMaterial();
        for (const auto& piece : _stairs)
            if (Engine::MeshRenderer* renderer = piece.Get())
                renderer->SetMaterial(_clonedMaterial);
    }

    // Handles, not `this`: the volumes may outlive the stairs.
    if (TriggerSignal* enter = TriggerEnterSignal.Get())
        enter->OnTrigger = [self = GetRefAs<EndlessStairs>()] {
            if (EndlessStairs* stairs = self.Get()) stairs->OnEnter();
        };
    if (TriggerSignal* exit = TriggerExitSignal.Get())
        exit->OnTrigger = [self = GetRefAs<EndlessStairs>()] {
            if (EndlessStairs* stairs = self.Get()) stairs->OnExit();
        };
}

void EndlessStairs::UpdateLabels() {
    // Also keeps the modulo below from dividing by a zero count.
    if (_texts.empty()) return;
    const bool russian = Core::Language::IsRussian();
    const std::size_t count = _texts.size();
    // _firstText only grows; reduced first so the sum below cannot overflow.
    const std::size_t shift = static_cast<std::size_t>(_firstText) % count;
    for (std::size_t i = 0; i < _labels.size(); ++i) {
        Engine::TextLabel* label = _labels[i].Get();
        if (!label) continue;
        // Label i shows text i + _firstText, wrapped round. With 3 texts, 4 labels and _firstText
        // 4, shift is 1 and the labels show texts 1, 2, 0, 1.
        const SignText& text = _texts[(i % count + shift) % count];
        label->SetText(russian ? text.Ru : text.Eng);
    }
}

void EndlessStairs::OnUpdate() {
    // Falling is left out so that the loop cannot pull the player back while AnimatePosition is
    // moving them.
    if (_state != State::ToEndlessWay && _state != State::InEndlessWay) return;
    Engine::SceneObject* player = Player.Get();
    Engine::SceneObject* stairs = Stairs.Get();
    if (!player || !stairs) return;

    const glm::vec3 position = player->GetTransform().Position();
    const glm::vec3 r = position - (stairs->GetTransform().Position() + MinOffset);
    _dot = glm::dot(r, MoveOffset);
    // Zero or less means beside or behind the reference point; a zero MoveOffset also ends here,
    // so it never loops.
    if (_dot <= 0.0f) return;
    // With MoveOffset (0, 3, 4), length 5, a player at r = (0, 3.6, 4.8) has length 6 and loops,
    // landing at r = (0, 0.6, 0.8): the overshoot is kept. Someone more than two flights out along
    // the loop is moved again in the next update.
    if (glm::length(r) <= glm::length(MoveOffset)) return;

    ++_firstText;
    UpdateLabels();
    // From here on OnExit no longer resets the stairs, and the next OnEnter starts the fall.
    _state = State::InEndlessWay;
    AskNarrator();
    Engine::Log::Information(Core::Model::EnumText(_state), this);
    player->GetTransform().SetPosition(position - MoveOffset);
}

void EndlessStairs::AskNarrator() {
    // A narrator that is missing or cannot speak must not stop the move back: the player would
    // stay past the loop point and loop again every frame.
    Engine::RunGuarded(this, [] {
        Story::StoryTeller::Instance().Play(Story::StoryTeller::ReplyId::RoomOnStairs);
    });
}

void EndlessStairs::SetState(State state) {
    _state = state;
    Engine::Log::Information(Core::Model::EnumText(_state), this);
}

void EndlessStairs::LogWithState(const char* prefix) {
    Engine::Log::Information(prefix + Core::Model::EnumText(_state), this);
}

void EndlessStairs::OnEnter() {
    switch (_state) {
        case State::NotEntered:
            SetState(State::ToEndlessWay);
            return;
        case State::InEndlessWay:
            // Set before the routine starts, so a further entry finds Falling and cannot start a
            // second fall.
            SetState(State::Falling);
            StartRoutine(AnimateFalling());
            break;
        case State::ToEndlessWay:
        case State::Falling:
            break;
    }
    LogWithState("OnEnter ");
}

void EndlessStairs::OnExit() {
    if (_state == State::ToEndlessWay) SetState(State::NotEntered);
    LogWithState("OnExit ");
}

void EndlessStairs::SetControlsEnabled(bool enabled) {
    for (const auto& control : _controlls)
        if (Engine::Component* component = control.Get()) component->SetEnabled(enabled);
}

Engine::Routine EndlessStairs::AnimateFalling() {
    SetControlsEnabled(false);
    Engine::Routine tilt = AnimateCameraRotation(0.3f);
    co_await std::move(tilt);

    if (Engine::AudioSource* source = AudioSource.Get()) source->Play();
    EndGame::HeartBeat::IncreaseHeartBeat();
    Engine::Routine giveWay = AnimateStairs(0.3f);
    co_await std::move(giveWay);

    // Looked up here and again after the drop, so a component that went away during a wait is
    // skipped.
    if (Game::StepPlayer* steps = StepPlayer.Get()) steps->SetEnabled(false);
    Engine::Routine drop = AnimatePosition(Player, 1.0f);
    co_await std::move(drop);

    if (Game::StepPlayer* steps = StepPlayer.Get()) steps->SetEnabled(true);
    SetControlsEnabled(true);
    EndGame::DieController::LoadScene(FallScene);
}

Engine::Routine EndlessStairs::AnimateCameraRotation(float duration) {
    Engine::Ref<Engine::SceneObject> camera = Camera;
    // Without a camera the tilt is skipped and AnimateFalling goes straight on to the sound.
    if (!camera) co_return;
    // The start is taken once, so each step blends between fixed ends rather than from the last
    // step's result.
    const glm::quat from = camera->GetTransform().LocalRotation();
    const glm::quat to = Engine::Math::Euler(CameraEulerFalling);
    Engine::Routine turn = Core::Utils::DoForTime(
        [camera, from, to](float progress) {
            if (Engine::SceneObject* object = camera.Get())
                object->GetTransform().SetLocalRotation(Engine::Math::Nlerp(from, to, progress));
        },
        duration);
    co_await std::move(turn);
}

Engine::Routine EndlessStairs::AnimateStairs(float duration) {
    // The step function holds its own share of the material, so it needs neither this object nor
    // its field while it runs.
    std::shared_ptr<Engine::Material> material = _clonedMaterial;
    if (!material) co_return;
    Engine::Routine change = Core::Utils::DoForTime(
        [material](float progress) { material->SetFloat(Transition, progress); }, duration);
    co_await std::move(change);
}

Engine::Routine EndlessStairs::AnimatePosition(Engine::Ref<Engine::SceneObject> target,
                                               float duration) {
    if (!target) co_return;
    const glm::vec3 from = target->GetTransform().LocalPosition();
    // Local space, relative to the target's parent, whereas the loop test in OnUpdate works with
    // Position().
    const glm::vec3 to = CameraEndPosition;
    // mix extrapolates outside 0 to 1, so progress is clamped: at 1.2 a move from 0 to 10 would
    // otherwise reach 12.
    Engine::Routine move = Core::Utils::DoForTime(
        [target, from, to](float progress) {
            if (Engine::SceneObject* object = target.Get())
                object->GetTransform().SetLocalPosition(
                    glm::mix(from, to, glm::clamp(progress, 0.0f, 1.0f)));
        },
        duration);
    co_await std::move(move);
}

}  // namespace Game

namespace Engine {

void FieldCodec<Game::EndlessStairs::SignText>::Read(const Json& j,
                                                     Game::EndlessStairs::SignText& out,
                                                     ReadContext& ctx) {
    if (j.is_string()) {
        out.Eng = j.get<std::string>();
        out.Ru = out.Eng;
        return;
    }
    if (!j.is_object())
        ctx.Fail("expected a text or { \"Eng\": ..., \"Ru\": ... }, got " + JsonKind(j));
    // Built on the first object read and reused by later calls.
    static const std::vector<FieldReader> readers = [] {
        FieldList<Game::EndlessStairs::SignText> list;
        Game::EndlessStairs::SignText::Describe(list);
        return list.Readers();
    }();
    ReadFields(readers, &out, j, ctx, "EndlessStairs.SignText");
    // Tests presence, not content: { "Eng": "Exit", "Ru": "" } passes this check, while leaving
    // out "Ru" fails it.
    for (const char* key : {"Eng", "Ru"})
        if (!j.contains(key)) ctx.Fail(std::string("the sign text has no \"") + key + "\"");
}

}  // namespace Engine
