#pragma once
// The endless stairs read from level text. Around them: an enter volume at (0, 1, -3) and an
// exit volume at (0, 1, -8), both 2 m cubes on the side of the stairs the loop never reaches, a
// footstep player following the walker, a narrator who knows the stairs' remark, and a level
// "prison" to fall into. Two walkers: a bare sphere with a head ("Walker", for the loop's
// geometry, nothing else moves it) or the death room's character with its camera and controls
// ("Player", for the fall). Frames are 1/8 s.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderAssets.h"
#include "game/GameComponents.h"
#include "game/scares/EndlessStairs.h"
#include "tests/game/death/DeathFixture.h"

namespace Game {
// Lets failures print a state by name.
inline void PrintTo(EndlessStairs::State state, std::ostream* os) {
    *os << Engine::EnumName(state);
}
}  // namespace Game

namespace StairsTest {

using Strings = std::vector<std::string>;
using State = Game::EndlessStairs::State;

inline std::string Vec(glm::vec3 v) {
    return "[" + DeathTest::Number(v.x) + ", " + DeathTest::Number(v.y) + ", " +
           DeathTest::Number(v.z) + "]";
}

struct Flight {
    glm::vec3 position{0.0f};
    glm::vec3 minOffset{0.0f};
    glm::vec3 moveOffset{0.0f, 3.0f, 4.0f};
    std::string player = "Walker";
    std::string camera = "Eye";
    std::string controls = "[]";
    // Three signs cycling through five texts, three of them in pairs.
    std::string texts =
        R"(["1", { "Eng": "Up", "Ru": "Вверх" }, { "Eng": "Two", "Ru": "Два" }, "3", { "Eng": "Last", "Ru": "Последний" }])";
    glm::vec3 cameraEuler{40.0f, 0.0f, 20.0f};
    glm::vec3 endPosition{0.0f, -6.0f, 2.0f};
};

// The stairs on "Stairs": two pieces and a wall sharing one material, three signs, the fall sound.
inline std::string StairsObject(const Flight& f) {
    return R"({ "name": "Stairs", "position": )" + Vec(f.position) + R"(, "components": [
        { "type": "AudioSource", "fields": { "_clip": "sounds/fall.wav" } },
        { "type": "EndlessStairs", "fields": {
          "StepPlayer": "Feet", "AudioSource": ".:AudioSource",
          "MinOffset": )" +
           Vec(f.minOffset) + R"(, "MoveOffset": )" + Vec(f.moveOffset) + R"(,
          "Stairs": ".", "Player": ")" +
           f.player + R"(",
          "TriggerExitSignal": "Exit", "TriggerEnterSignal": "Entry",
          "_stairs": [ "./Flight", "./Landing" ], "_controlls": )" +
           f.controls + R"(,
          "_labels": [ "./SignA", "./SignB", "./SignC" ], "_texts": )" +
           f.texts + R"(,
          "Camera": ")" +
           f.camera + R"(", "CameraEulerFalling": )" + Vec(f.cameraEuler) +
           R"(, "CameraEndPosition": )" + Vec(f.endPosition) + R"( } } ],
      "children": [
        { "name": "Flight", "components": [ { "type": "MeshRenderer", "fields": { "_material": "materials/stone.json" } } ] },
        { "name": "Landing", "components": [ { "type": "MeshRenderer", "fields": { "_material": "materials/stone.json" } } ] },
        { "name": "Wall", "components": [ { "type": "MeshRenderer", "fields": { "_material": "materials/stone.json" } } ] },
        { "name": "SignA", "components": [ { "type": "TextLabel", "fields": { "_text": "authored" } } ] },
        { "name": "SignB", "components": [ { "type": "TextLabel" } ] },
        { "name": "SignC", "components": [ { "type": "TextLabel" } ] } ] })";
}

// The volumes, the footsteps following `player` and the narrator.
inline Strings Surroundings(const std::string& player) {
    return {
        R"({ "name": "Entry", "position": [0, 1, -3], "components": [
            { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [2, 2, 2] } },
            { "type": "TriggerSignal" } ] })",
        R"({ "name": "Exit", "position": [0, 1, -8], "components": [
            { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [2, 2, 2] } },
            { "type": "TriggerSignal" } ] })",
        R"({ "name": "Feet", "components": [ { "type": "AudioSource" },
            { "type": "StepPlayer", "fields": { "_transform": ")" +
            player + R"(", "_stepAudioSource": ".:AudioSource", "_distancePerStep": 0.7 } } ] })",
        R"({ "name": "Teller", "components": [ { "type": "AudioSource" },
            { "type": "StoryTeller", "fields": { "_storyConfig": "story/Stairs.json",
              "_audioSource": ".:AudioSource" } } ] })",
    };
}

class StairsFixture : public DeathTest::DeathFixture {
protected:
    StairsFixture() {
        WriteClip("fall", 0.5);
        WriteClip("onstairs", 0.5);
        Game::RegisterAssetKinds(assets);
        std::filesystem::create_directories(dir.Path() / "assets" / "story");
        std::ofstream(dir.Path() / "assets" / "story" / "Stairs.json")
            << R"({ "RoomOnStairs": "sounds/onstairs.wav",
                    "RoomOnStairsTextEng": "These stairs go on and on.",
                    "RoomOnStairsTextRu": "Эта лестница всё не кончается." })";
        Define("prison", {R"({ "name": "Cell" })"});
        std::filesystem::create_directories(dir.Path() / "materials");
        std::ofstream(dir.Path() / "materials" / "stone.json")
            << R"({ "shader": "Stairs", "floats": { "_Transition": 0 } })";
        Engine::RenderAssets::SetRoot(dir.Path().string());
    }

    // The bare walker, turned 30 degrees, with its head and a camera of its own.
    void LoadBare(const Flight& f) {
        Strings objects = Surroundings("Walker");
        objects.push_back(
            R"({ "name": "Walker", "position": [0, 0, -20], "rotation": [0, 30, 0], "components": [
                { "type": "SphereCollider", "fields": { "_radius": 0.2 } } ],
              "children": [ { "name": "Head", "position": [0, 1.6, 0.5] } ] })");
        objects.push_back(R"({ "name": "Eye", "position": [0, 2, -22] })");
        objects.push_back(R"({ "name": "Heart", "components": [
            { "type": "AudioSource", "fields": { "_clip": "sounds/heartbeat.wav", "_loop": true } },
            { "type": "HeartBeat", "fields": { "HeartBeatSource": ".:AudioSource",
              "DurationRange": { "_min": 1, "_max": 1 }, "IncreaseTime": 1, "DecreaseTime": 1 } } ] })");
        objects.push_back(StairsObject(f));
        Load(objects);
        world.Step(Dt);
    }
    // The death room, its character and orbiting camera on the stairs; the wake-up is over.
    void LoadWithDeath(Flight f) {
        f.player = "Player";
        f.camera = "Eye";
        f.controls = R"([ "Player:SimpleCharacterController", "Eye:OrbitingCamera" ])";
        Strings extra = Surroundings("Player");
        extra.push_back(StairsObject(f));
        LoadRoom({}, extra);
        Settle();
    }

    Game::EndlessStairs& Stairs() { return Get<Game::EndlessStairs>("Stairs"); }
    State StateNow() { return Stairs().CurrentState(); }
    std::string WalkerName() { return Stairs().Player->Name(); }
    glm::vec3 At() { return Object(WalkerName()).GetTransform().Position(); }

    // Puts the walker at `p` and steps the frame that reacts.
    void Walk(glm::vec3 p) {
        Object(WalkerName()).GetTransform().SetPosition(p);
        world.Step(Dt);
    }
    // Into a volume from the open space between the two.
    void Enter() {
        Walk({0, 0.02f, -5.5f});
        Walk({0, 0.02f, -3});
    }
    void Leave() {
        Walk({0, 0.02f, -5.5f});
        Walk({0, 0.02f, -8});
    }
    // One loop: past the far end of the flight, from where the walker is moved back.
    void Loop() {
        const int before = Stairs().FirstText();
        const Game::EndlessStairs& s = Stairs();
        Walk(s.Stairs->GetTransform().Position() + s.MinOffset + s.MoveOffset * 1.1f);
        ASSERT_EQ(Stairs().FirstText(), before + 1) << "the walker was not moved back";
    }

    // The stairs' log lines written since the last call, each checked to be information.
    Strings NewLines() {
        Strings lines;
        const std::string path = Stairs().Path();
        for (; _read < capture->entries.size(); ++_read) {
            const Engine::LogEntry& e = capture->entries[_read];
            if (e.contextPath != path) continue;
            EXPECT_EQ(e.level, Engine::LogLevel::Information) << e.text;
            lines.push_back(e.text);
        }
        return lines;
    }
    Strings Signs() {
        Strings texts;
        for (const char* sign : {"Stairs/SignA", "Stairs/SignB", "Stairs/SignC"})
            texts.push_back(Get<Engine::TextLabel>(sign).Text());
        return texts;
    }

private:
    std::size_t _read = 0;
};

}  // namespace StairsTest
