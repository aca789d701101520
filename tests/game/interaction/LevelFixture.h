#pragma once
// Builds a scene from level text (the same loader and registry the game uses), with a progress
// store, a chosen language and a log capture, and steps it frame by frame.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Language.h"
#include "engine/EngineComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/GameComponents.h"
#include "game/interaction/ActionBehaviour.h"
#include "game/interaction/Progress.h"
#include "game/story/Subtitles.h"

namespace Tests {

// An action that records its runs in a list the test owns; it can fail on purpose, run test code,
// or start a routine on its own component that ticks once per frame.
class RecordingAction : public Game::ActionBehaviour {
public:
    static inline std::vector<std::string>* trace = nullptr;
    std::function<void()> onRun;

    void Run() override {
        if (trace) trace->push_back(_name);
        if (onRun) onRun();
        if (_fails) throw std::runtime_error(_name + " failed");
        if (_ticks) StartRoutine(Tick());
    }

    template <class List>
    static void Describe(List& f) {
        f.Field("_name", &RecordingAction::_name)
            .Field("_fails", &RecordingAction::_fails)
            .Field("_ticks", &RecordingAction::_ticks);
    }

private:
    Engine::Routine Tick() {
        for (int i = 0;; ++i) {
            if (trace) trace->push_back(_name + " tick " + std::to_string(i));
            co_await Engine::NextFrame();
        }
    }

    std::string _name;
    bool _fails = false;
    bool _ticks = false;
};

// Runs test code inside the next frame's update, as the object selector would use an object.
class InFrame : public Engine::Component {
public:
    std::function<void()> next;
    void OnUpdate() override {
        if (auto run = std::exchange(next, nullptr)) run();
    }
};

class TextLevels : public Engine::LevelSource {
public:
    explicit TextLevels(const Engine::ComponentRegistry& registry) : _loader(registry, "") {}
    std::string text;
    Result Build(Engine::World& world, const std::string& name) override {
        return _loader.BuildFromText(world, name + ".json", text);
    }

private:
    Engine::LevelLoader _loader;
};

// The notification line as levels place it: Overlay/Notice with its group and label.
inline std::string NoticeLine(float showTime, float duration) {
    return R"({ "name": "Overlay", "children": [ { "name": "Notice", "components": [
        { "type": "FadeGroup" }, { "type": "TextLabel" },
        { "type": "Subtitles", "fields": { "_subtitleText": ".:TextLabel", "_canvasGroup": ".:FadeGroup",
          "_showTime": )" +
           std::to_string(showTime) + R"(, "_duration": )" + std::to_string(duration) +
           "} } ] } ] }";
}

inline std::string LevelOf(const std::vector<std::string>& objects) {
    std::string text = R"({ "objects": [)";
    for (std::size_t i = 0; i < objects.size(); ++i) text += (i ? ", " : "") + objects[i];
    return text + "] }";
}

class LevelFixture : public ::testing::Test {
protected:
    LevelFixture() {
        Engine::RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        registry.Register<RecordingAction>("RecordingAction");
        RecordingAction::trace = &trace;
        world.SetLevelSource(&levels);
        Core::Language::Switch(false);
        Engine::SceneObject& driver = world.CreateObject("Driver");
        driver.KeepOnLevelLoad();
        _inFrame = &driver.AddComponent<InFrame>();
    }
    ~LevelFixture() override { RecordingAction::trace = nullptr; }

    // Replaces the level; fails the test with the loader's message when it cannot be built.
    void Load(const std::vector<std::string>& objects) {
        levels.text = LevelOf(objects);
        std::string error = world.LoadLevelNow("Test");
        ASSERT_EQ(error, "") << levels.text;
    }

    template <class T>
    T& Get(const std::string& path, std::size_t index = 0) {
        Engine::SceneObject* object = world.Find(path);
        if (!object) throw std::runtime_error("no object " + path);
        auto found = object->GetComponents<T>();
        if (index >= found.size()) throw std::runtime_error("no component of that type on " + path);
        return *found[index];
    }

    std::string NoticeText() { return Get<Engine::TextLabel>("Overlay/Notice").Text(); }
    float NoticeAlpha() { return Get<Engine::FadeGroup>("Overlay/Notice").Alpha(); }
    bool NoticeShowing() {
        return Get<Game::Story::Subtitles>("Overlay/Notice").CurrentText().has_value();
    }

    // Runs `use` inside the next frame's update.
    void InNextFrame(std::function<void()> use, double delta = 0.1) {
        _inFrame->next = std::move(use);
        world.Step(delta);
    }

    void Steps(int count, double delta) {
        for (int i = 0; i < count; ++i) world.Step(delta);
    }

    Engine::ComponentRegistry registry;
    Engine::World world;
    TextLevels levels{registry};
    Engine::ScopedCapture capture;
    Core::Model::Progress progress;
    std::vector<std::string> trace;

private:
    InFrame* _inFrame = nullptr;
};

}  // namespace Tests
