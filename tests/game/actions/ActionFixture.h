#pragma once
// Builds levels from text with the game's own registry, a loopback sound device and clips written
// as WAV files under a temporary assets folder, and steps them frame by frame. Sounds started are
// recorded by clip path ("+" marks a one-shot), log lines are captured.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace ActionTest {

// Runs test code inside the next frame's update, where the game's callers run actions.
class InFrame : public Engine::Component {
public:
    std::function<void()> next;
    void OnUpdate() override {
        if (auto run = std::exchange(next, nullptr)) run();
    }
};

// Named level texts; an unknown name fails the load like a missing file would.
class Levels : public Engine::LevelSource {
public:
    explicit Levels(const Engine::ComponentRegistry& registry) : _loader(registry, "") {}
    void SetAssets(Engine::AssetLoader* assets) { _loader.SetAssets(assets); }
    std::map<std::string, std::string> texts;
    Result Build(Engine::World& world, const std::string& name) override {
        auto found = texts.find(name);
        if (found == texts.end()) return {{}, "no level \"" + name + "\""};
        return _loader.BuildFromText(world, name + ".json", found->second);
    }
    bool HasLevel(const std::string& name) const override { return texts.count(name) > 0; }

private:
    Engine::LevelLoader _loader;
};

inline std::string LevelOf(const std::vector<std::string>& objects) {
    std::string text = R"({ "objects": [)";
    for (std::size_t i = 0; i < objects.size(); ++i) text += (i ? ", " : "") + objects[i];
    return text + "] }";
}

class ActionFixture : public ::testing::Test {
protected:
    ActionFixture() {
        Engine::RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        Engine::AudioClip::RegisterKind(assets);
        levels.SetAssets(&assets);
        world.SetLevelSource(&levels);
        world.AddSystem(&audio);
        audio.soundStarted.push_back([this](const Engine::SoundStarted& s) {
            played.push_back((s.oneShot ? "+" : "") + s.clip);
        });
        Engine::SceneObject& driver = world.CreateObject("Driver");
        driver.KeepOnLevelLoad();
        _inFrame = &driver.AddComponent<InFrame>();
    }
    ~ActionFixture() override { world.RemoveSystem(&audio); }

    // A 440 Hz tone of `seconds` at assets/sounds/<name>.wav, 8 kHz mono.
    void WriteClip(const std::string& name, double seconds) {
        AudioTest::WriteWav(dir.Path() / "assets" / "sounds" / (name + ".wav"), 8000, 1,
                            AudioTest::Tone(8000, 1, seconds));
    }

    void Define(const std::string& name, const std::vector<std::string>& objects) {
        levels.texts[name] = LevelOf(objects);
    }
    // Replaces the level with "Test"; fails the test with the loader's message when it cannot be
    // built.
    void Load(const std::vector<std::string>& objects) {
        Define("Test", objects);
        std::string error = world.LoadLevelNow("Test");
        ASSERT_EQ(error, "") << levels.texts["Test"];
    }

    Engine::SceneObject& Object(const std::string& path) {
        Engine::SceneObject* object = world.Find(path);
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }
    template <class T>
    T& Get(const std::string& path, std::size_t index = 0) {
        auto found = Object(path).GetComponents<T>();
        if (index >= found.size()) throw std::runtime_error("no component of that type on " + path);
        return *found[index];
    }

    // Runs `use` inside the next frame's update.
    void InNextFrame(std::function<void()> use, double delta = 0.1) {
        _inFrame->next = std::move(use);
        world.Step(delta);
    }
    // Runs an action inside the next frame, guarded as every caller of Run guards it.
    template <class T>
    void RunInNextFrame(T& action, double delta = 0.1) {
        InNextFrame([&action] { Engine::RunGuarded(&action, [&] { action.Run(); }); }, delta);
    }
    void Steps(int count, double delta = 0.1) {
        for (int i = 0; i < count; ++i) world.Step(delta);
    }
    int ExceptionCount() {
        int count = 0;
        for (auto& e : capture->entries) count += e.level == Engine::LogLevel::Exception;
        return count;
    }

    AudioTest::TempDir dir{"actions"};
    Engine::ComponentRegistry registry;
    Engine::AssetCache assets{(dir.Path() / "assets").string()};
    Levels levels{registry};
    Engine::World world;
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};
    Engine::ScopedCapture capture;
    std::vector<std::string> played;

private:
    InFrame* _inFrame = nullptr;
};

}  // namespace ActionTest
