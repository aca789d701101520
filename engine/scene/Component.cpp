/*
 * Turns changes of a component's flags and its object's activity into lifecycle hooks, and starts
 * or stops its routines through the world. SetEnabled ends in Refresh, as do attaching and
 * activating in the scene object; it compares the wanted state with _created and _live and
 * delivers only the hooks that are due. While the object is staged, no hook runs.
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/level/ComponentRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"

namespace Engine {

// Prefers the registered name; otherwise demangles the C++ name and keeps what follows the last
// "::", so Engine::Door gives Door.
std::string Component::TypeName() const {
    if (const std::string* name = ComponentRegistry::NameOf(typeid(*this))) return *name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    // The demangler allocates with malloc; name already holds a copy, and freeing null is
    // harmless.
    std::free(demangled);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

SceneObject& Component::GetSceneObject() const {
    if (!_object) throw std::logic_error("component is not attached to a scene object");
    return *_object;
}

Transform& Component::GetTransform() const { return GetSceneObject().GetTransform(); }
World& Component::GetWorld() const { return GetSceneObject().GetWorld(); }

std::string Component::Path() const {
    return (_object ? _object->Path() : std::string("<detached>")) + ":" + TypeName();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _object && !_object->_staged && _object->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_object && !_object->_staged) Refresh();
}

void Component::Refresh() {
    if (!_object || _object->_staged || _destroyRequested) return;
    bool objectActive = _object->ActiveInHierarchy();
    if (objectActive && !_created) {
        // Set before the hook, so a Refresh nested in OnCreate, say through SetEnabled, cannot
        // deliver it again; a throwing OnCreate is not retried either.
        _created = true;
        RunGuarded(this, [&] { OnCreate(); });
    }
    // OnCreate may have changed the flags; read them again.
    bool live = _enabled && _object->ActiveInHierarchy() && !_destroyRequested;
    if (live && !_live) {
        _live = true;
        _object->GetWorld().StepStateChanged(*this);
        RunGuarded(this, [&] { OnEnable(); });
        if (!_started) GetWorld().BecameLive(*this);
    } else if (!live && _live) {
        _live = false;
        _object->GetWorld().StepStateChanged(*this);
        RunGuarded(this, [&] { OnDisable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // A disabled component may run routines; an inactive object may not.
    if (!_object || _object->_staged || !_object->ActiveInHierarchy() || _destroyRequested) {
        Log::Error("routine not started: " +
                       (_object ? _object->Path() : std::string("<detached>")) + " is inactive",
                   this);
        return {};
    }
    return GetWorld().Routines().Start(routine.Release(), this);
}

// A detached component has no world to ask, so this does nothing.
void Component::StopAllRoutines() {
    if (_object) GetWorld().Routines().StopAll(this);
}

}  // namespace Engine
