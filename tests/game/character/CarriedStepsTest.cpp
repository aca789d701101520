// The attachment volume, the footsteps and a to-and-fro mover together, from level text: a
// character walking on its own steps aloud; carried by a moving lift it is moved as far but is
// silent, and it steps aloud again once it has walked off.

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/level/AssetCache.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/game/character/AttachmentFixture.h"

namespace {

class CarriedStepsTest : public CharacterTest::AttachmentFixture {
protected:
    CarriedStepsTest() {
        AudioTest::WriteWav(dir.Path() / "sounds" / "step.wav", 8000, 1,
                            AudioTest::Tone(8000, 1, 0.05));
        Engine::AudioClip::RegisterKind(assets);
        levels.SetAssets(&assets);
        world.AddSystem(&audio);
        audio.soundStarted.push_back([this](const Engine::SoundStarted&) { ++steps; });
    }
    ~CarriedStepsTest() override { world.RemoveSystem(&audio); }

    AudioTest::TempDir dir{"carried"};
    Engine::AssetCache assets{dir.Path().string()};
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};
    int steps = 0;
};

TEST_F(CarriedStepsTest, ACarriedCharacterIsSilentAndStepsAloudAgainOnItsOwnFeet) {
    // The lift swings 3 units along z and back every 4 seconds; the player stands on the floor.
    const std::string walker = R"({ "name": "Walker", "components": [ { "type": "AudioSource" },
        { "type": "StepPlayer", "fields": { "_transform": "Player", "_stepAudioSource": ".:AudioSource",
          "_distancePerStep": 0.5, "_pitchRange": { "_min": 1, "_max": 1 },
          "_groundSteps": [ { "Name": "Untagged", "Steps": ["sounds/step.wav"] } ] } } ] })";
    const std::string lift = R"({ "name": "Lift", "position": [5, 1, 0], "components": [
        { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [2, 2, 2] } },
        { "type": "AttachPlayer" },
        { "type": "MoveFromTo", "fields": { "_from": [5, 1, -1.5], "_to": [5, 1, 1.5], "_duration": 4 } } ] })";
    Load({Floor, Player, MainCamera, walker, lift});
    Frames(2);
    Engine::SceneObject& player = Object("Player");

    // Walked by hand along x on the floor: 2 units, 4 steps heard.
    for (int i = 0; i < 20; ++i) {
        player.GetTransform().SetPosition(player.GetTransform().Position() +
                                          glm::vec3(-0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_EQ(steps, 4);

    // Into the lift's volume: carried back and forth for two seconds, 3 units of travel, no sound.
    player.GetTransform().SetPosition(Object("Lift").GetTransform().Position() +
                                      glm::vec3(0, -0.98f, 0));
    Frames(1);
    ASSERT_EQ(player.Parent(), &Object("Lift"));
    const int before = steps;
    const glm::vec3 start = player.GetTransform().Position();
    Frames(120);
    EXPECT_GT(glm::length(player.GetTransform().Position() - start), 1.0f) << "carried";
    EXPECT_EQ(steps, before);

    // Off the lift and walking again.
    player.GetTransform().SetPosition({-5, 0.02f, 0});
    Frames(1);
    ASSERT_EQ(player.Parent(), nullptr);
    for (int i = 0; i < 10; ++i) {
        player.GetTransform().SetPosition(player.GetTransform().Position() +
                                          glm::vec3(-0.1f, 0, 0));
        Frames(1);
    }
    // One walked unit after what the ride left on the counter: one or two steps.
    EXPECT_GE(steps, before + 1) << "walking sounds steps again";
    EXPECT_LE(steps, before + 2);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

}  // namespace
