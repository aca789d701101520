#pragma once
// A level built around the death controller, read from text by the game's own loader: the
// overlay (canvas, black, blood, caption) under the controller, a walking player on a floor, the
// orbiting camera with an animated lens, a heartbeat, and death receivers that record what they
// are told. Frames are 1/8 s, so that every fade of the level lands on exact values.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Language.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/ScreenElement.h"
#include "game/character/OrbitingCamera.h"
#include "game/character/SimpleCharacterController.h"
#include "game/death/DieController.h"
#include "tests/game/actions/ActionFixture.h"

namespace DeathTest {

using Game::EndGame::DieController;
using Game::EndGame::DieReason;

// Records each death it is told of; it may fail on purpose or unsubscribe itself when told.
class RecordingReceiver : public Engine::Component, public Game::EndGame::IOnDieReceiver {
public:
    static inline std::vector<std::string>* trace = nullptr;

    void OnStart() override {
        for (int i = 0; i < _subscriptions; ++i) DieController::Subscribe(*this);
    }
    void OnDie(DieReason reason) override {
        if (trace) trace->push_back(_name + " " + Engine::EnumName(reason));
        if (_unsubscribe) DieController::Unsubscribe(*this);
        if (_fails) throw std::runtime_error(_name + " could not take it");
    }

    static void Describe(Engine::FieldList<RecordingReceiver>& f) {
        f.Field("_name", &RecordingReceiver::_name)
            .Field("_fails", &RecordingReceiver::_fails)
            .Field("_unsubscribe", &RecordingReceiver::_unsubscribe)
            .Field("_subscriptions", &RecordingReceiver::_subscriptions);
    }

private:
    std::string _name;
    bool _fails = false;
    bool _unsubscribe = false;
    int _subscriptions = 1;
};

struct Timing {
    float blackDelay = 0.25f;
    float blackFadeIn = 0.5f;
    float blackFadeOut = 0.5f;
    float bloodFadeIn = 0.5f;
    float bloodFadeOut = 0.5f;
    float captionFadeIn = 0.5f;
    float captionFadeOut = 0.5f;
    float wakeUpDuration = 1.0f;
    float bloodAuthored = 0.0f;  // the blood layer's alpha as the level opens
};

inline std::string Number(float v) { return std::to_string(v); }

// The controller on "Dying", the overlay's root, kept across loads with its layers.
inline std::string Overlay(const Timing& t) {
    return R"({ "name": "Dying", "components": [
        { "type": "ScreenElement", "enabled": true },
        { "type": "AudioSource", "fields": { "_clip": "sounds/death.wav" } },
        { "type": "DieController", "fields": {
            "_dieCanvas": ".:ScreenElement", "_dieAudioSource": ".:AudioSource",
            "_controls": [ "Player:SimpleCharacterController", "Eye:OrbitingCamera" ],
            "_cameraAnimator": "Eye/Lens:Animator",
            "_blackCanvasGroup": "./Black:FadeGroup", "_bloodCanvasGroup": "./Blood:FadeGroup",
            "_youDiedTextCanvasGroup": "./Caption:FadeGroup",
            "_blackDelay": )" +
           Number(t.blackDelay) + R"(, "_blackFadeIn": )" + Number(t.blackFadeIn) +
           R"(, "_blackFadeOut": )" + Number(t.blackFadeOut) + R"(, "_bloodFadeIn": )" +
           Number(t.bloodFadeIn) + R"(, "_bloodFadeOut": )" + Number(t.bloodFadeOut) +
           R"(, "_youDiedTextFadeIn": )" + Number(t.captionFadeIn) +
           R"(, "_youDiedTextFadeOut": )" + Number(t.captionFadeOut) + R"(, "_wakeUpDuration": )" +
           Number(t.wakeUpDuration) + R"(,
            "_characterTransform": "Player", "_cameraTransform": "Eye", "_orbitingCamera": "Eye:OrbitingCamera" } } ],
      "children": [
        { "name": "Black", "components": [ { "type": "FadeGroup", "fields": { "_alpha": 1 } } ] },
        { "name": "Blood", "components": [ { "type": "FadeGroup", "fields": { "_alpha": )" +
           Number(t.bloodAuthored) + R"( } } ] },
        { "name": "Caption", "components": [ { "type": "FadeGroup", "fields": { "_alpha": 0 } }, { "type": "TextLabel" },
            { "type": "TranslateText", "fields": { "_text": ".:TextLabel", "_eng": "You died", "_ru": "Вы погибли" } } ] } ] })";
}

// The player, its floor, the camera orbiting its head (the lens plays the camera's animations)
// and a heartbeat. `orbit` replaces the orbiting camera's fields.
inline std::vector<std::string> Room(
    const std::string& orbit =
        R"("target": "Player/Head", "distance": 2, "yRot": 10, "xRot": 15)") {
    return {
        R"({ "name": "Player", "position": [1, 0.02, 2], "rotation": [0, 30, 0], "components": [
            { "type": "CapsuleMover", "fields": { "_radius": 0.4, "_height": 1.8, "_center": [0, 0.9, 0] } },
            { "type": "GroundDetector" },
            { "type": "CapsuleCollider", "fields": { "_radius": 0.4, "_height": 1.8, "_center": [0, 0.9, 0] } },
            { "type": "SimpleCharacterController", "fields": { "mover": ".", "groundDetector": "." } } ],
          "children": [ { "name": "Head", "position": [0, 1.6, 0] } ] })",
        R"({ "name": "Eye", "tag": "MainCamera", "position": [1, 2, -1], "rotation": [10, 0, 0], "components": [
            { "type": "Camera", "fields": { "_fieldOfView": 160 } },
            { "type": "OrbitingCamera", "fields": { )" +
            orbit + R"( } } ],
          "children": [ { "name": "Lens", "components": [ { "type": "Animator", "fields": {
            "_clips": [ { "Name": "Fall", "Keys": [ { "Time": 0 }, { "Time": 0.5, "Position": [0, -1.4, 0] } ] },
                        { "Name": "Rise", "Keys": [ { "Time": 0, "Position": [0, -1.4, 0] }, { "Time": 0.5 } ] } ],
            "_transitions": [ { "Trigger": "Die", "Clip": "Fall" }, { "Trigger": "WakeUp", "Clip": "Rise" } ] } } ] } ] })",
        R"({ "name": "Floor", "position": [0, -0.5, 0], "components": [
            { "type": "BoxCollider", "fields": { "_size": [20, 1, 20] } } ] })",
        R"({ "name": "Heart", "components": [
            { "type": "AudioSource", "fields": { "_clip": "sounds/heartbeat.wav", "_loop": true, "_playOnAwake": true } },
            { "type": "HeartBeat", "fields": { "HeartBeatSource": ".:AudioSource",
              "VolumeRange": { "_min": 0.5, "_max": 1 }, "PitchRange": { "_min": 1, "_max": 2 },
              "DurationRange": { "_min": 1, "_max": 1 }, "IncreaseTime": 1, "DecreaseTime": 1 } } ] })",
    };
}

// `name` told with subscription `options` (JSON fields after the name).
inline std::string Receiver(const std::string& name, const std::string& options = "") {
    return R"({ "name": ")" + name +
           R"(", "components": [ { "type": "RecordingReceiver", "fields": { "_name": ")" + name +
           "\"" + (options.empty() ? "" : ", " + options) + " } } ] }";
}

class DeathFixture : public ActionTest::ActionFixture {
public:
    static constexpr double Dt = 0.125;

protected:
    DeathFixture() {
        registry.Register<RecordingReceiver>("RecordingReceiver");
        RecordingReceiver::trace = &trace;
        Core::Language::Switch(false);
        WriteClip("death", 0.5);
        WriteClip("heartbeat", 0.5);
        world.AddSystem(&physics);
    }
    ~DeathFixture() override {
        world.RemoveSystem(&physics);
        RecordingReceiver::trace = nullptr;
    }

    // The room with the overlay and any extra objects, as the level "Test".
    void LoadRoom(const Timing& t, const std::vector<std::string>& extra = {},
                  const std::vector<std::string>& room = Room()) {
        std::vector<std::string> objects = room;
        objects.insert(objects.begin(), Overlay(t));
        objects.insert(objects.end(), extra.begin(), extra.end());
        Load(objects);
    }
    // Steps until the first wake-up has ended (at most `limit` frames); returns the frames stepped.
    int Settle(int limit = 40) {
        return FramesUntil([this] { return !Controller().JustStarted(); }, limit);
    }
    // Steps frames until `done` holds, at most `limit`; returns the frames stepped.
    int FramesUntil(const std::function<bool()>& done, int limit = 60) {
        int frames = 0;
        while (!done() && frames < limit) {
            world.Step(Dt);
            ++frames;
        }
        return frames;
    }
    void Die(float delay, DieReason reason) {
        InNextFrame([delay, reason] { DieController::Die(delay, reason); }, Dt);
    }

    // The registered controller: a reloaded level's, while the one it retired is still freed.
    DieController& Controller() {
        if (!DieController::Instance())
            throw std::runtime_error("no death controller is registered");
        return *DieController::Instance();
    }
    float Alpha(const std::string& layer) {
        Engine::SceneObject* found = Controller().GetSceneObject().FindChild(layer);
        if (!found) throw std::runtime_error("no overlay layer " + layer);
        return found->GetComponent<Engine::FadeGroup>()->Alpha();
    }
    bool OverlayShown() {
        return Controller().GetSceneObject().GetComponent<Engine::ScreenElement>()->Enabled();
    }
    bool ControlsOn() {
        bool walker = Get<Game::Character::SimpleCharacterController>("Player").Enabled();
        bool camera = Get<Game::Character::OrbitingCamera>("Eye").Enabled();
        EXPECT_EQ(walker, camera) << "the controls go off and on together";
        return walker && camera;
    }
    Engine::Animator& Lens() { return Get<Engine::Animator>("Eye/Lens"); }
    int Triggered(const char* name) {
        return Lens().TimesSet(Engine::Animator::StringToHash(name));
    }
    glm::vec3 PlayerPosition() { return Object("Player").GetTransform().Position(); }
    int Played(const std::string& clip) {
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }

    Engine::PhysicsWorld physics;
    std::vector<std::string> trace;
};

}  // namespace DeathTest
