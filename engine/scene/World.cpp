/*
 * Runs the frame and owns the lifetime of the scene's objects. Components pass through waiting
 * lists: registered ones join at the next Step, live ones get OnStart, and started ones enter
 * sorted step lists that Walk visits. A change to a component's state is queued by
 * StepStateChanged and applied by Settle, at once if a list is being walked. Destruction and level
 * loads are also queued, and run at the end of the frame, when no step list is being walked.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/Guard.h"

namespace Engine {

// Marks the world as walking its lists (a frame step, a level replacement) for one scope.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : _flag(flag), _was(flag) { _flag = true; }
    // Restores the earlier value instead of clearing it: a level replaced at the end of Step must
    // leave the flag set for the EndFrame hooks that follow.
    ~BusyScope() { _flag = _was; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& _flag;
    bool _was;
};

World::World()
    : _ownServices(std::make_unique<Services>()), _services(_ownServices.get()), _routines(_clock) {
    _services->SetWorld(this);
}

World::World(Services& services) : _services(&services), _routines(_clock) {
    _services->SetWorld(this);
}

World::~World() {
    _routines.StopEverything();
    // Free objects while the world is still whole: component destructors may look at it.
    _roots.clear();
    // Another world may have registered with the same services since; its pointer must stay.
    if (_services->GetWorld() == this) _services->SetWorld(nullptr);
}

World& World::Current() {
    World* world = CurrentOrNull();
    if (!world) throw std::logic_error("no world exists");
    return *world;
}
World* World::CurrentOrNull() {
    Services* services = Services::CurrentOrNull();
    return services ? services->GetWorld() : nullptr;
}

void World::AddSystem(WorldSystem* system) { _systems.push_back(system); }
void World::RemoveSystem(WorldSystem* system) {
    // Erasing during a walk would shift the later systems down one index and make ForEachSystem
    // skip one, so the slot is blanked and swept when the outermost walk ends.
    if (_systemWalks > 0)
        std::replace(_systems.begin(), _systems.end(), system, static_cast<WorldSystem*>(nullptr));
    else
        std::erase(_systems, system);
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    ++_sceneVersion;
    SceneObject& ref = *object;
    if (parent) {
        object->_parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        _roots.push_back(std::move(object));
    }
    return ref;
}

// The object is not added to the roots and the scene version stays the same; CommitStaged does
// both.
std::shared_ptr<SceneObject> World::CreateStagedObject(std::string name) {
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    object->_staged = true;
    return object;
}

// The sequence number is unique and grows with each registration, so it settles ties between
// components of equal update order.
void World::Register(Component& component) {
    component._sequence = _nextSequence++;
    ++_sceneVersion;
    _added.push_back(&component);
}

void World::BecameLive(Component& component) { _pendingStart.push_back(&component); }

void World::JoinRegistered() {
    for (Component* c : _added) {
        c->_joined = true;
        // The order is copied because Settle sorts entries by it and later finds them again with
        // the same key.
        c->_order = c->UpdateOrder();
        StepStateChanged(*c);
    }
    _added.clear();
}

bool World::ShouldStep(const Component* c) { return c->_live && !c->_destroyRequested; }

void World::StepStateChanged(Component& c) {
    if (c._steps == 0) return;  // never visited: nothing to keep up to date
    // The flag keeps a component that changes several times between settlings in the queue once;
    // only its state at settling time counts.
    if (!c._queued) {
        c._queued = true;
        _stepChanges.push_back(&c);
    }
    // A list being walked must be right before the next visit: a component enabled later in
    // the order is visited this frame, one disabled is not.
    if (_updates.walking || _lateUpdates.walking) SettleSteps();
}

bool World::MayStep(const Component* c) {
    return c->_joined && c->_live && c->_started && !c->_destroyRequested;
}

// Brings one list in line with the queued changes, where `step` is the bit of the step the list
// serves. It compares MayStep with _stepping, which still tells whether the component was listed
// after the previous settling.
void World::Settle(StepList& list, uint8_t step) {
    // Taken out first, then added: each moves the walk's next index by what it moves past.
    bool removed = false;
    list.adding.clear();
    for (Component* c : _stepChanges) {
        if (!(c->_steps & step)) continue;
        const bool wanted = MayStep(c);
        if (wanted == c->_stepping) continue;
        const StepEntry key{c->_order, c->_sequence, c};
        if (wanted) {
            list.adding.push_back(key);
            continue;
        }
        // Order and sequence together are unique, so the binary search finds the exact entry.
        // Blanking only the pointer leaves the keys sorted for the next searches in this loop.
        auto it = std::lower_bound(list.entries.begin(), list.entries.end(), key);
        if (it != list.entries.end() && it->component == c) {
            it->component = nullptr;
            removed = true;
        }
    }
    if (removed) {
        // Closes the gaps and pulls the cursor back by the blanks before it. With entries A B C D,
        // next 3 and B blanked, A C D remain and next becomes 2, still D.
        std::size_t kept = 0, next = list.next;
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            if (list.entries[i].component)
                list.entries[kept++] = list.entries[i];
            else if (i < list.next)
                --next;
        }
        list.entries.resize(kept);
        list.next = next;
    }
    if (list.adding.empty()) return;
    std::sort(list.adding.begin(), list.adding.end());
    // An entry inserted before the cursor pushes the rest up by one, so next moves too. If the
    // current entry is (order 5, sequence 3), a new (2, 9) has missed its turn, while (5, 7) is
    // still visited in this walk.
    if (list.walking && list.visited)
        for (const StepEntry& e : list.adding)
            if (!(list.current < e)) ++list.next;  // before the cursor: its turn has passed
    // A few entries are cheaper to insert one by one; from nine on, a single merge pass avoids
    // shifting the tail for each.
    if (list.adding.size() <= 8) {
        for (const StepEntry& e : list.adding)
            list.entries.insert(std::upper_bound(list.entries.begin(), list.entries.end(), e), e);
        return;
    }
    list.merged.resize(list.entries.size() + list.adding.size());
    std::merge(list.entries.begin(), list.entries.end(), list.adding.begin(), list.adding.end(),
               list.merged.begin());
    list.entries.swap(list.merged);
}

void World::SettleSteps() {
    if (_stepChanges.empty()) return;
    Settle(_updates, Component::UpdateStep);
    Settle(_lateUpdates, Component::LateUpdateStep);
    // Updated only after both lists are settled, since each Settle call compares against the old
    // _stepping.
    for (Component* c : _stepChanges) {
        c->_queued = false;
        c->_stepping = MayStep(c);
    }
    _stepChanges.clear();
}

template <class F>
void World::Walk(StepList& list, F&& step) {
    SettleSteps();
    list.walking = true;
    list.visited = false;
    list.next = 0;
    while (list.next < list.entries.size()) {
        // The entry is copied and next advanced before the call, because the step may enable or
        // destroy components, and Settle then edits the entries and moves next.
        const StepEntry entry = list.entries[list.next++];
        list.current = entry;
        list.visited = true;
        Component* c = entry.component;
        RunGuarded(c, [&] { step(*c); });
    }
    list.walking = false;
}

void World::Step(double unscaledDelta) {
    BusyScope busy(_busy);
    _clock.BeginFrame(unscaledDelta);
    ForEachSystem([&](WorldSystem& system) { system.BeginFrame(*this); });

    // Components that were registered since the last frame step from this one.
    JoinRegistered();

    // Components that become live during an OnStart below land in the emptied _pendingStart and
    // start next frame.
    _startBatch.swap(_pendingStart);
    for (Component* c : _startBatch) {
        // A component listed twice starts once, and one disabled or marked destroyed while waiting
        // is passed over.
        if (c->_started || !World::ShouldStep(c)) continue;
        c->_started = true;
        // Queued here, the component is picked up by the walk below, so its first OnUpdate can
        // come in the same frame as OnStart.
        StepStateChanged(*c);
        RunGuarded(c, [&] { c->OnStart(); });
    }
    _startBatch.clear();

    Walk(_updates, [](Component& c) { c.OnUpdate(); });

    ForEachSystem([&](WorldSystem& system) { system.AfterUpdate(*this); });

    _routines.ResumeReady();

    Walk(_lateUpdates, [](Component& c) { c.OnLateUpdate(); });

    ForEachSystem([&](WorldSystem& system) { system.AfterLateUpdate(*this); });

    ProcessDestruction();
    if (_pendingLevel) ReplaceLevel();
    ForEachSystem([&](WorldSystem& system) { system.EndFrame(*this); });
}

// Flags the whole subtree, so that its components leave the step lists and ProcessDestruction can
// drop them from the waiting lists.
void World::MarkDestroyed(SceneObject& object) {
    object._destroyRequested = true;
    for (auto& c : object._components) {
        c->_destroyRequested = true;
        StepStateChanged(*c);
    }
    for (auto& child : object._children) MarkDestroyed(*child);
}

void World::Destroy(SceneObject& object) {
    if (object._destroyRequested) return;
    // Only queued: the flag is set later, so an object asked for twice is listed twice and its
    // second entry skipped.
    _destroyObjects.push_back(object.GetRef());
}

void World::Destroy(Component& component) {
    if (component._destroyRequested) return;
    _destroyComponents.push_back(component.GetRef());
}

// OnDisable runs only for a live component and OnDestroy only for a created one, in that order.
void World::DestroyNow(Component& c) {
    if (c._live) {
        c._live = false;
        RunGuarded(&c, [&] { c.OnDisable(); });
    }
    if (c._created) RunGuarded(&c, [&] { c.OnDestroy(); });
    // After OnDestroy, which may still start routines: none may outlive the component.
    _routines.StopAll(&c);
    c._destroyRequested = true;
    StepStateChanged(c);
}

void World::DestroyNow(SceneObject& object) {
    // Hooks first, deepest objects last, like activation runs parent first.
    std::vector<SceneObject*> objects;
    object.CollectHierarchy(objects);
    for (SceneObject* o : objects) {
        // A copy, since a hook may change the object's component list during the loop.
        auto components = o->_components;
        for (auto& c : components) DestroyNow(*c);
    }
    MarkDestroyed(object);
}

void World::ProcessDestruction() {
    if (_destroyObjects.empty() && _destroyComponents.empty()) return;
    ++_sceneVersion;
    std::vector<std::shared_ptr<SceneObject>> freeObjects;
    std::vector<std::shared_ptr<Component>> freeComponents;
    // OnDestroy may destroy more; loop until nothing is left.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        // The queues are emptied into locals, so whatever the hooks destroy goes into the members
        // and is handled by the next pass.
        auto objects = std::move(_destroyObjects);
        auto components = std::move(_destroyComponents);
        _destroyObjects.clear();
        _destroyComponents.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c || c->_destroyRequested) continue;
            DestroyNow(*c);
            auto& list = c->_object->_components;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                // Keeps the component alive after it leaves its object, because the step lists
                // hold raw pointers to it until SettleSteps below.
                freeComponents.push_back(*it);
                list.erase(it);
            }
        }
        for (auto& ref : objects) {
            SceneObject* o = ref.Get();
            // A child listed after its parent is already marked by the parent's destruction and
            // goes with it.
            if (!o || o->_destroyRequested) continue;
            DestroyNow(*o);
            auto self = o->shared_from_this();
            // Detached only after its hooks ran, so they still see the object under its parent.
            auto& from = o->_parent ? o->_parent->_children : _roots;
            from.erase(std::remove(from.begin(), from.end(), self), from.end());
            freeObjects.push_back(std::move(self));
        }
    }
    auto gone = [](Component* c) { return c->_destroyRequested; };
    // These lists hold raw pointers, which must be gone before the objects are freed.
    std::erase_if(_added, gone);
    std::erase_if(_pendingStart, gone);
    // Out of the step lists while they still exist; the shared pointers are released on return.
    SettleSteps();
    // A count of one means this list is the last owner and the component is about to be freed; one
    // held elsewhere is left as it is.
    for (auto& c : freeComponents)
        if (c.use_count() == 1) c->RetireRefs();
}

std::string World::LoadLevelNow(const std::string& name) {
    if (_busy || _routines.IsResuming()) {
        Log::Warning("LoadLevelNow(\"" + name +
                     "\") inside a frame step: the level is replaced at the end of the frame");
        LoadLevel(name);
        return "";
    }
    _pendingLevel = name;
    ReplaceLevel();
    return _lastLevelError;
}

void World::ReplaceLevel() {
    BusyScope busy(_busy);
    std::string name = *_pendingLevel;
    // Cleared before the listeners run, so that a LoadLevel call from a listener or hook stays as
    // a new request instead of being wiped.
    _pendingLevel.reset();
    _lastLevelError.clear();
    for (std::size_t i = 0; i < levelRequested.size(); ++i) {
        auto listener = levelRequested[i];
        RunGuarded(nullptr, [&] { listener(name); });
    }
    if (!_levelSource) {
        _lastLevelError = "no level source: cannot load level \"" + name + "\"";
        Log::Error(_lastLevelError);
        return;
    }
    // The new level is built before the old one is touched, which is what lets a failed build
    // leave the old one running.
    LevelSource::Result built = _levelSource->Build(*this, name);
    if (!built.error.empty()) {
        // The running level stays as it was.
        _lastLevelError = built.error;
        Log::Error(built.error);
        return;
    }
    // Destroy only queues the roots. This copy also holds the old root objects until the function
    // returns, after the loaded listeners.
    auto roots = _roots;
    for (auto& root : roots)
        if (!root->_keepOnLoad) Destroy(*root);
    ProcessDestruction();
    // Set between the two levels' hooks: OnDestroy in the old level still reads the old name,
    // OnCreate in the new one reads the new name.
    _activeLevel = name;
    CommitStaged(built.roots);
    // By index, each copied: a listener may add listeners.
    for (std::size_t i = 0; i < levelLoaded.size(); ++i) {
        auto listener = levelLoaded[i];
        RunGuarded(nullptr, [&] { listener(name); });
    }
}

void World::CommitStaged(const std::vector<std::shared_ptr<SceneObject>>& roots) {
    std::vector<SceneObject*> objects;
    for (auto& root : roots) {
        _roots.push_back(root);
        ++_sceneVersion;
        root->CollectHierarchy(objects);
    }
    for (SceneObject* o : objects) {
        o->_staged = false;
        // Sequence numbers follow the hierarchy order collected above, and that decides the step
        // order among equal update orders.
        for (auto& c : o->_components) Register(*c);
    }
    // Every object of the level exists before the first OnCreate runs.
    for (SceneObject* o : objects) {
        auto components = o->_components;
        for (auto& c : components) c->Refresh();
    }
}

SceneObject* World::Find(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& root : _roots) {
        if (root->Name() != first) continue;
        if (slash == std::string::npos) return root.get();
        // A root that matches but lacks the rest of the path does not end the search. With two
        // roots named A, "A/B" is found even if only the second has a child B.
        if (SceneObject* found = root->FindByPath(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void World::ForEachObject(const std::function<void(SceneObject&)>& visit,
                          bool includeInactive) const {
    // A snapshot, since a visitor may create, reparent or destroy objects; a visitor may also walk
    // again, so each depth has a snapshot of its own.
    if (_walkDepth == _walkSnapshots.size()) _walkSnapshots.emplace_back();
    std::vector<SceneObject*>& objects = _walkSnapshots[_walkDepth];
    struct Depth {
        std::size_t& depth;
        std::vector<SceneObject*>& objects;
        // Runs on an exception too, so the depth stays matched. Clearing keeps the capacity for
        // the next walk.
        ~Depth() {
            objects.clear();
            --depth;
        }
    } depth{++_walkDepth, objects};
    for (auto& root : _roots) root->CollectHierarchy(objects);
    // Activity is tested as each object's turn comes, so one switched off by an earlier visit is
    // skipped; objects created during the walk are not visited.
    for (SceneObject* o : objects)
        if (includeInactive || o->ActiveInHierarchy()) visit(*o);
}

}  // namespace Engine
