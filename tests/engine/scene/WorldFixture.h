#pragma once
// A small world for engine tests: probes that record every lifecycle call (with the frame it
// came in), optional actions to run inside a hook, and helpers to step frames with chosen deltas.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/World.h"

namespace EngineTest {

struct Call {
    uint64_t frame;
    std::string text;
};

// Calls in the order they happened. Texts are "name.Hook" for probes, free text for routines.
class CallLog {
public:
    explicit CallLog(const Engine::World& world) : _world(world) {}
    void Add(std::string text) { _calls.push_back({_world.Clock().FrameCount(), std::move(text)}); }
    // Texts only, and forgets them: a test reads one phase at a time.
    std::vector<std::string> Take() {
        std::vector<std::string> texts;
        for (auto& c : _calls) texts.push_back(c.text);
        _calls.clear();
        return texts;
    }
    // Like Take, without the probes' hook calls ("name.Hook"): what routines marked.
    std::vector<std::string> TakeMarks() {
        std::vector<std::string> texts;
        for (auto& c : _calls)
            if (c.text.find('.') == std::string::npos) texts.push_back(c.text);
        _calls.clear();
        return texts;
    }
    // Frame of the first call with this text; 0 when it never came.
    uint64_t FrameOf(const std::string& text) const {
        for (auto& c : _calls)
            if (c.text == text) return c.frame;
        return 0;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (auto& c : _calls) n += c.text == text;
        return n;
    }
    bool Has(const std::string& text) const { return Count(text) > 0; }
    const std::vector<Call>& Calls() const { return _calls; }

private:
    const Engine::World& _world;
    std::vector<Call> _calls;
};

class Probe : public Engine::Component {
public:
    Probe(CallLog& log, std::string name, int order = 0)
        : _log(log), _name(std::move(name)), _order(order) {}

    std::function<void()> onCreate, onEnable, onDisable, onStart, onUpdate, onLateUpdate, onDestroy;

    void OnCreate() override { Record("OnCreate", onCreate); }
    void OnEnable() override { Record("OnEnable", onEnable); }
    void OnDisable() override { Record("OnDisable", onDisable); }
    void OnStart() override { Record("OnStart", onStart); }
    void OnUpdate() override { Record("OnUpdate", onUpdate); }
    void OnLateUpdate() override { Record("OnLateUpdate", onLateUpdate); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    int UpdateOrder() const override { return _order; }

    const std::string& ProbeName() const { return _name; }

private:
    void Record(const char* hook, const std::function<void()>& action) {
        _log.Add(_name + "." + hook);
        if (action) action();
    }
    CallLog& _log;
    std::string _name;
    int _order;
};

// Records the world's system phases as "system.Phase".
class PhaseRecorder : public Engine::WorldSystem {
public:
    explicit PhaseRecorder(CallLog& log) : _log(log) {}
    void BeginFrame(Engine::World&) override { _log.Add("system.BeginFrame"); }
    void AfterUpdate(Engine::World&) override { _log.Add("system.AfterUpdate"); }
    void AfterLateUpdate(Engine::World&) override { _log.Add("system.AfterLateUpdate"); }
    void EndFrame(Engine::World&) override { _log.Add("system.EndFrame"); }

private:
    CallLog& _log;
};

// Builds a level of one root object per name in `objects`, each with a probe of the same name.
class ProbeLevels : public Engine::LevelSource {
public:
    explicit ProbeLevels(CallLog& log) : _log(log) {}
    Result Build(Engine::World& world, const std::string& levelName) override {
        Result result;
        if (levelName == "Broken") {
            result.error = "Broken.json: object \"A\": field \"_x\": not a number";
            return result;
        }
        auto root = world.CreateStagedObject(levelName + "Root");
        root->AddComponent<Probe>(_log, levelName);
        result.roots.push_back(root);
        return result;
    }

private:
    CallLog& _log;
};

class WorldTest : public ::testing::Test {
protected:
    Probe& AddProbe(Engine::SceneObject& object, const std::string& name, int order = 0) {
        return object.AddComponent<Probe>(log, name, order);
    }
    Probe& AddProbe(const std::string& name, int order = 0) {
        return AddProbe(world.CreateObject(name + "Object"), name, order);
    }
    void Step(double delta = 1.0 / 60.0) { world.Step(delta); }
    void StepFrames(int frames, double delta = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) world.Step(delta);
    }
    void StepDeltas(std::initializer_list<double> deltas) {
        for (double d : deltas) world.Step(d);
    }
    // Entries logged at this level, as "text (context)".
    std::vector<std::string> Logged(Engine::LogLevel level) {
        std::vector<std::string> out;
        for (auto& e : capture->entries)
            if (e.level == level) out.push_back(e.text + " (" + e.contextPath + ")");
        return out;
    }

    // Declared so that the world goes first: its routines' locals may still write to the log.
    Engine::ScopedCapture capture;
    CallLog log{world};
    Engine::World world;
};

}  // namespace EngineTest
