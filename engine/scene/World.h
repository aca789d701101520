#pragma once
// One world steps one frame. The whole frame, phase by phase, is World::Step; read it top to
// bottom to know what sees what:
//
//   1. clock advances; systems begin the frame (input)
//   2. components that became active get OnStart, in the order they became active
//   3. OnUpdate of every active, enabled component, by update order then creation order
//   4. systems after updates (physics when stepped automatically, trigger enter/exit)
//   5. routines whose waits are over resume, in start order
//   6. OnLateUpdate, same order as 3
//   7. systems after late updates (visibility, render)
//   8. end of frame: destruction, then a requested level replacement; systems end the frame
//
// An object updated earlier sees the state a later one had at the end of the previous frame.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Guard.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Services.h"
#include "engine/time/FrameClock.h"

namespace Engine {

// A service that takes part in the frame (physics, render, audio, input). Does nothing by default.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame(World&) {}
    virtual void AfterUpdate(World&) {}
    virtual void AfterLateUpdate(World&) {}
    virtual void EndFrame(World&) {}
};

// Builds a level's objects without running any lifecycle call; the world commits them.
class LevelSource {
public:
    virtual ~LevelSource() = default;
    struct Result {
        std::vector<std::shared_ptr<SceneObject>> roots;
        std::string error;  // non-empty: the level could not be built; names file, object, field
    };
    virtual Result Build(World& world, const std::string& levelName) = 0;
    // Whether a level of that name can be asked for at all (a saved name may be stale).
    virtual bool HasLevel(const std::string& /*levelName*/) const { return true; }
};

class World {
public:
    // Makes services of its own (tests); the app hands in the ones it built.
    World();
    explicit World(Services& services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the current services (the game has one); static services read their clock
    // through it.
    static World& Current();
    static World* CurrentOrNull();
    Services& GetServices() { return *_services; }

    FrameClock& Clock() { return _clock; }
    const FrameClock& Clock() const { return _clock; }
    RoutineScheduler& Routines() { return _routines; }

    void AddSystem(WorldSystem* system);
    void RemoveSystem(WorldSystem* system);
    template <class T>
    T* FindSystem() const {
        for (auto* s : _systems)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // A detached object for a level being built: no lifecycle calls until committed.
    std::shared_ptr<SceneObject> CreateStagedObject(std::string name);
    // Marks for destruction at the end of the frame (children included).
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return _roots; }
    // Changes whenever an object or component joins or leaves the world, or an object is
    // switched on or off or moved to another parent: what a search of the world found stays
    // right while it does not change.
    uint64_t SceneVersion() const { return _sceneVersion; }
    // "Root/Child/Leaf" from the top of the world; nullptr when absent.
    SceneObject* Find(const std::string& path) const;
    template <class T>
    T* FindComponent() const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;

    void Step(double unscaledDelta);

    // Levels. LoadLevel replaces the level at the end of the frame; objects kept on load stay.
    void SetLevelSource(LevelSource* source) { _levelSource = source; }
    void LoadLevel(const std::string& name) { _pendingLevel = name; }
    // Replaces the level now (start-up, tests). Returns the error, empty on success. Called from
    // inside a frame, a routine step or another replacement it acts as LoadLevel (and returns
    // empty): freeing the level there would pull components out from under their callers.
    std::string LoadLevelNow(const std::string& name);
    const std::string& ActiveLevelName() const { return _activeLevel; }
    // The level asked for by LoadLevel, replaced at the end of this frame; none otherwise.
    const std::optional<std::string>& PendingLevel() const { return _pendingLevel; }
    bool HasLevel(const std::string& name) const {
        return _levelSource && _levelSource->HasLevel(name);
    }
    // Listeners told after each successful level replacement (trace, analytics).
    std::vector<std::function<void(const std::string&)>> levelLoaded;
    // Listeners told when a replacement begins, before the level is built (also when it fails).
    std::vector<std::function<void(const std::string&)>> levelRequested;

private:
    friend class SceneObject;
    friend class Component;

    static bool ShouldStep(const Component* c);
    // Joined the frame loop, active and enabled, started and not destroyed.
    static bool MayStep(const Component* c);
    void Register(Component& component);
    void BecameLive(Component& component);
    void JoinRegistered();
    // Something that decides whether `component` steps changed (its flags, its start, its
    // destruction): the step lists follow at once while they are walked, else at the next walk.
    void StepStateChanged(Component& component);
    void SettleSteps();
    void CommitStaged(const std::vector<std::shared_ptr<SceneObject>>& roots);
    void ProcessDestruction();
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void MarkDestroyed(SceneObject& object);
    void ReplaceLevel();
    void ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive) const;
    // Walks by index and a removal only blanks the slot while walking, so that a system may add
    // or remove systems from its own hook without the others missing the phase.
    template <class F>
    void ForEachSystem(F&& phase) {
        ++_systemWalks;
        for (std::size_t i = 0; i < _systems.size(); ++i) {
            if (WorldSystem* system = _systems[i]) RunGuarded(nullptr, [&] { phase(*system); });
        }
        if (--_systemWalks == 0) std::erase(_systems, nullptr);
    }

    // First, so that they outlive everything the world frees.
    std::unique_ptr<Services> _ownServices;
    Services* _services;

    FrameClock _clock;
    RoutineScheduler _routines;
    std::vector<WorldSystem*> _systems;
    int _systemWalks = 0;
    std::vector<std::shared_ptr<SceneObject>> _roots;

    // The components that take a step (OnUpdate, OnLateUpdate) and may take it now: joined,
    // active and enabled, started and not destroyed; by (update order, creation order).
    struct StepEntry {
        int order;
        uint64_t sequence;
        Component* component;
        bool operator<(const StepEntry& o) const {
            return order != o.order ? order < o.order : sequence < o.sequence;
        }
    };
    struct StepList {
        std::vector<StepEntry> entries;
        std::size_t next = 0;  // while walked: the index of the next entry to visit
        StepEntry current{};   // while walked: the entry visited last
        bool walking = false;
        bool visited = false;                   // `current` is set
        std::vector<StepEntry> adding, merged;  // reused by Settle
    };
    template <class F>
    void Walk(StepList& list, F&& step);
    void Settle(StepList& list, uint8_t step);
    StepList _updates;
    StepList _lateUpdates;
    std::vector<Component*> _stepChanges;  // waiting for SettleSteps, each once
    std::vector<Component*> _added;        // registered, joining the frame loop next frame
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _startBatch;  // reused
    bool _busy = false;  // inside Step or a level replacement: LoadLevelNow must wait
    uint64_t _nextSequence = 1;
    uint64_t _sceneVersion = 1;

    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;

    // ForEachObject's snapshots, one per nesting depth, reused so that a search made every frame
    // allocates nothing once warm. A deque: a deeper walk adding one must not move the others.
    mutable std::deque<std::vector<SceneObject*>> _walkSnapshots;
    mutable std::size_t _walkDepth = 0;

    LevelSource* _levelSource = nullptr;
    std::optional<std::string> _pendingLevel;
    std::string _activeLevel;
    std::string _lastLevelError;
};

template <class T>
T* World::FindComponent() const {
    T* found = nullptr;
    ForEachObject(
        [&](SceneObject& o) {
            if (!found) found = o.GetComponent<T>();
        },
        false);
    return found;
}

template <class T>
std::vector<T*> World::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject(
        [&](SceneObject& o) {
            for (auto* c : o.GetComponents<T>()) out.push_back(c);
        },
        includeInactive);
    return out;
}

}  // namespace Engine
