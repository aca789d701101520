#pragma once
// A behaviour attached to a scene object. Lifecycle hooks are virtuals that do nothing by
// default; a component overrides only what it reacts to. "Active and enabled" = the component's
// own flag and its object's active-in-hierarchy.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Engine {

class Collider;
class SceneObject;
class Transform;
class World;

class Component;

// Whether T, or a class between it and Component, declares its own per-frame step. A step the
// check cannot see (an override it may not name) counts as declared: visiting is always safe.
template <class T>
concept InheritsUpdate = requires {
    requires std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
    requires std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
};

class Component : public Object, public std::enable_shared_from_this<Component> {
public:
    // Which of the frame's steps a component takes: the frame loop visits a component only in
    // the steps its type declares. A component made without Make (or AddComponent) takes both.
    enum Steps : uint8_t { UpdateStep = 1, LateUpdateStep = 2 };

    // Makes a component of type T that knows which steps its type declares.
    template <class T, class... Args>
    static std::shared_ptr<T> Make(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        component->_steps = static_cast<uint8_t>((InheritsUpdate<T> ? 0 : UpdateStep) |
                                                 (InheritsLateUpdate<T> ? 0 : LateUpdateStep));
        return component;
    }

    Component() = default;
    ~Component() override = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Called once, when the object is first active after the component was attached
    // (for a level: after every object of the level exists and every authored field is set).
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Before the component's first frame step.
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    // After every component's step and the resumed routines of the frame.
    virtual void OnLateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnDestroy() {}

    // Types that must step after others override this (1000, 2000, 3000 are used).
    virtual int UpdateOrder() const { return 0; }
    // The name levels use for this type; set by the registry, or the C++ type name.
    virtual std::string TypeName() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Creation order in the world: lists kept outside the hierarchy sort by it.
    uint64_t Sequence() const { return _sequence; }

    SceneObject& GetSceneObject() const;
    Transform& GetTransform() const;
    World& GetWorld() const;
    std::string Path() const override;

    template <class T>
    T* GetComponent() const;

    // Runs the routine's first step now; it then belongs to this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    Ref<Component> GetRef() { return Ref<Component>::To(this); }
    template <class T>
    Ref<T> GetRefAs() {
        return Ref<T>::To(dynamic_cast<T*>(this));
    }

private:
    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;
    // Delivers OnCreate / OnEnable / OnDisable so the hooks match the current flags.
    void Refresh();

    SceneObject* _object = nullptr;  // owner; outlives us
    bool _enabled = true;
    bool _created = false;   // OnCreate delivered
    bool _live = false;      // OnEnable delivered and OnDisable not yet
    bool _started = false;   // OnStart delivered
    uint64_t _sequence = 0;  // creation order, the tie-break within one update order
    int _routineCount = 0;
    // The frame loop's bookkeeping (World::SettleSteps): the update order taken when the
    // component joined the frame, and whether it is in the step lists or waits to be checked.
    int _order = 0;
    uint8_t _steps = UpdateStep | LateUpdateStep;
    bool _joined = false;    // joined the frame loop (the frame after it was registered)
    bool _stepping = false;  // in the step lists of its steps
    bool _queued = false;    // in World::_stepChanges
};

}  // namespace Engine

#include "engine/scene/SceneObject.h"

namespace Engine {
template <class T>
T* Component::GetComponent() const {
    return GetSceneObject().GetComponent<T>();
}
}  // namespace Engine
