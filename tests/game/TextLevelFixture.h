#pragma once
// Levels from text with the game's own registry and loader, stepped frame by frame, with the log
// captured. The test fixtures of the game's subsystems build on this one.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "tests/engine/level/TextLevels.h"

namespace Tests {

using LevelTest::LevelOf;

// Runs test code inside the next frame's update, where the game's callers run.
class InFrame : public Engine::Component {
public:
    std::function<void()> next;
    void OnUpdate() override {
        if (auto run = std::exchange(next, nullptr)) run();
    }
};

class TextLevelFixture : public ::testing::Test {
protected:
    TextLevelFixture() {
        Engine::RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        world.SetLevelSource(&levels);
    }

    void Define(const std::string& name, const std::vector<std::string>& objects) {
        levels.texts[name] = LevelOf(objects);
    }
    // Replaces the level with `name` holding `objects`; fails the test with the loader's message
    // when it cannot be built.
    void Load(const std::vector<std::string>& objects, const std::string& name = "Test") {
        Define(name, objects);
        std::string error = world.LoadLevelNow(name);
        ASSERT_EQ(error, "") << levels.texts[name];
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

    // Adds the kept object that runs InNextFrame's code; fixtures that use it call this first.
    void AddFrameDriver() {
        Engine::SceneObject& driver = world.CreateObject("Driver");
        driver.KeepOnLevelLoad();
        _inFrame = &driver.AddComponent<InFrame>();
    }
    // Runs `use` inside the next frame's update.
    void InNextFrame(std::function<void()> use, double delta = 0.1) {
        if (!_inFrame) throw std::logic_error("InNextFrame needs AddFrameDriver");
        _inFrame->next = std::move(use);
        world.Step(delta);
    }

    void Steps(int count, double delta = 0.1) {
        for (int i = 0; i < count; ++i) world.Step(delta);
    }
    // Errors and exceptions logged so far, for tests that expect a clean run.
    std::vector<std::string> Failures() {
        std::vector<std::string> out;
        for (auto& e : capture->entries)
            if (e.level >= Engine::LogLevel::Error) out.push_back(e.text);
        return out;
    }
    int ExceptionCount() {
        int count = 0;
        for (auto& e : capture->entries) count += e.level == Engine::LogLevel::Exception;
        return count;
    }

    Engine::ComponentRegistry registry;
    Engine::World world;
    LevelTest::TextLevels levels{registry};
    Engine::ScopedCapture capture;

private:
    InFrame* _inFrame = nullptr;
};

}  // namespace Tests
