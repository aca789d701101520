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
    if (_systemWalks > 0)
        std::replace(_systems.begin(), _systems.end(), system, static_cast<WorldSystem*>(nullptr));
    else
        std::erase(_systems, system);
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    if (parent) {
        object->_parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        _roots.push_back(std::move(object));
    }
    return ref;
}

std::shared_ptr<SceneObject> World::CreateStagedObject(std::string name) {
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    object->_staged = true;
    return object;
}

void World::Register(Component& component) {
    component._sequence = _nextSequence++;
    _added.push_back(&component);
}

void World::BecameLive(Component& component) { _pendingStart.push_back(&component); }

void World::RefreshUpdateList() {
    if (_added.empty() && !_updateListDirty) return;
    _updateList.insert(_updateList.end(), _added.begin(), _added.end());
    _added.clear();
    std::sort(_updateList.begin(), _updateList.end(), [](const Component* a, const Component* b) {
        int oa = a->UpdateOrder(), ob = b->UpdateOrder();
        return oa != ob ? oa < ob : a->_sequence < b->_sequence;
    });
    _updateListDirty = false;
}

bool World::ShouldStep(const Component* c) { return c->_live && !c->_destroyRequested; }

void World::Step(double unscaledDelta) {
    BusyScope busy(_busy);
    _clock.BeginFrame(unscaledDelta);
    ForEachSystem([&](WorldSystem& system) { system.BeginFrame(*this); });

    // Components that joined this frame step from the next one; the list is walked by index
    // because a step may register new components.
    RefreshUpdateList();

    _startBatch.swap(_pendingStart);
    for (Component* c : _startBatch) {
        if (c->_started || !World::ShouldStep(c)) continue;
        c->_started = true;
        RunGuarded(c, [&] { c->OnStart(); });
    }
    _startBatch.clear();

    const std::size_t count = _updateList.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _updateList[i];
        if (World::ShouldStep(c) && c->_started) RunGuarded(c, [&] { c->OnUpdate(); });
    }

    ForEachSystem([&](WorldSystem& system) { system.AfterUpdate(*this); });

    _routines.ResumeReady();

    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _updateList[i];
        if (World::ShouldStep(c) && c->_started) RunGuarded(c, [&] { c->OnLateUpdate(); });
    }

    ForEachSystem([&](WorldSystem& system) { system.AfterLateUpdate(*this); });

    ProcessDestruction();
    if (_pendingLevel) ReplaceLevel();
    ForEachSystem([&](WorldSystem& system) { system.EndFrame(*this); });
}

void World::MarkDestroyed(SceneObject& object) {
    object._destroyRequested = true;
    for (auto& c : object._components) c->_destroyRequested = true;
    for (auto& child : object._children) MarkDestroyed(*child);
}

void World::Destroy(SceneObject& object) {
    if (object._destroyRequested) return;
    _destroyObjects.push_back(object.GetRef());
}

void World::Destroy(Component& component) {
    if (component._destroyRequested) return;
    _destroyComponents.push_back(component.GetRef());
}

void World::DestroyNow(Component& c) {
    if (c._live) {
        c._live = false;
        RunGuarded(&c, [&] { c.OnDisable(); });
    }
    if (c._created) RunGuarded(&c, [&] { c.OnDestroy(); });
    // After OnDestroy, which may still start routines: none may outlive the component.
    _routines.StopAll(&c);
    c._destroyRequested = true;
}

void World::DestroyNow(SceneObject& object) {
    // Hooks first, deepest objects last, like activation runs parent first.
    std::vector<SceneObject*> objects;
    object.CollectHierarchy(objects);
    for (SceneObject* o : objects) {
        auto components = o->_components;
        for (auto& c : components) DestroyNow(*c);
    }
    MarkDestroyed(object);
}

void World::ProcessDestruction() {
    if (_destroyObjects.empty() && _destroyComponents.empty()) return;
    std::vector<std::shared_ptr<SceneObject>> freeObjects;
    std::vector<std::shared_ptr<Component>> freeComponents;
    // OnDestroy may destroy more; loop until nothing is left.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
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
                freeComponents.push_back(*it);
                list.erase(it);
            }
        }
        for (auto& ref : objects) {
            SceneObject* o = ref.Get();
            if (!o || o->_destroyRequested) continue;
            DestroyNow(*o);
            auto self = o->shared_from_this();
            auto& from = o->_parent ? o->_parent->_children : _roots;
            from.erase(std::remove(from.begin(), from.end(), self), from.end());
            freeObjects.push_back(std::move(self));
        }
    }
    auto gone = [](Component* c) { return c->_destroyRequested; };
    std::erase_if(_updateList, gone);
    std::erase_if(_added, gone);
    std::erase_if(_pendingStart, gone);
    // Shared pointers released here: every Ref to them now reads as missing.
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
    LevelSource::Result built = _levelSource->Build(*this, name);
    if (!built.error.empty()) {
        // The running level stays as it was.
        _lastLevelError = built.error;
        Log::Error(built.error);
        return;
    }
    auto roots = _roots;
    for (auto& root : roots)
        if (!root->_keepOnLoad) Destroy(*root);
    ProcessDestruction();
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
        root->CollectHierarchy(objects);
    }
    for (SceneObject* o : objects) {
        o->_staged = false;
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
        ~Depth() {
            objects.clear();
            --depth;
        }
    } depth{++_walkDepth, objects};
    for (auto& root : _roots) root->CollectHierarchy(objects);
    for (SceneObject* o : objects)
        if (includeInactive || o->ActiveInHierarchy()) visit(*o);
}

}  // namespace Engine
