#pragma once
// Builds levels from text with the game's own registry, a loopback sound device and clips written
// as WAV files under a temporary assets folder, and steps them frame by frame. Sounds started are
// recorded by clip path ("+" marks a one-shot), log lines are captured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/level/AssetCache.h"
#include "engine/scene/Guard.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/game/TextLevelFixture.h"

namespace ActionTest {

using Tests::LevelOf;

class ActionFixture : public Tests::TextLevelFixture {
protected:
    ActionFixture() {
        Engine::AudioClip::RegisterKind(assets);
        levels.SetAssets(&assets);
        world.AddSystem(&audio);
        audio.soundStarted.push_back([this](const Engine::SoundStarted& s) {
            played.push_back((s.oneShot ? "+" : "") + s.clip);
        });
        AddFrameDriver();
    }
    ~ActionFixture() override { world.RemoveSystem(&audio); }

    // A 440 Hz tone of `seconds` at assets/sounds/<name>.wav, 8 kHz mono.
    void WriteClip(const std::string& name, double seconds) {
        AudioTest::WriteWav(dir.Path() / "assets" / "sounds" / (name + ".wav"), 8000, 1,
                            AudioTest::Tone(8000, 1, seconds));
    }

    // Runs an action inside the next frame, guarded as every caller of Run guards it.
    template <class T>
    void RunInNextFrame(T& action, double delta = 0.1) {
        InNextFrame([&action] { Engine::RunGuarded(&action, [&] { action.Run(); }); }, delta);
    }

    AudioTest::TempDir dir{"actions"};
    Engine::AssetCache assets{(dir.Path() / "assets").string()};
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};
    std::vector<std::string> played;
};

}  // namespace ActionTest
