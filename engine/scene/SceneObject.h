#pragma once
// A node of a level: name, tag, layer, own active flag, a transform, ordered children and the
// components attached to it. The World owns scene objects; everything else holds Ref<>s.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Engine {

class Component;
class World;

class SceneObject : public Object, public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& GetWorld() const { return _world; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    // Layers are 0..31; anything else is an error.
    void SetLayer(int layer);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    bool ActiveSelf() const { return _activeSelf; }
    // Own flag and every ancestor's.
    bool ActiveInHierarchy() const;
    // Turning an object off disables its components (and its children's) and ends their routines.
    void SetActive(bool active);

    // Kept across level loads (only root objects can be kept; a child is reparented to the root).
    void KeepOnLevelLoad();
    bool IsKeptOnLevelLoad() const { return _keepOnLoad; }

    SceneObject* Parent() const { return _parent; }
    const std::vector<std::shared_ptr<SceneObject>>& Children() const { return _children; }
    // Reparents; with keepWorldPose the world position, rotation and scale stay as they were.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    SceneObject* FindChild(const std::string& name) const;
    // "A/B/C" relative to this object.
    SceneObject* FindByPath(const std::string& relativePath) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    void AttachComponent(std::shared_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }

    std::string Path() const override;
    Ref<SceneObject> GetRef() { return Ref<SceneObject>::To(this); }

private:
    friend class World;
    friend class Component;
    void RefreshActivation();
    void CollectHierarchy(std::vector<SceneObject*>& out);

    World& _world;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _keepOnLoad = false;
    // Set while the world is still building the object (a level being loaded): no lifecycle calls.
    bool _staged = false;
    Transform _transform;
    SceneObject* _parent = nullptr;  // the parent owns us, so this never dangles
    std::vector<std::shared_ptr<SceneObject>> _children;
    std::vector<std::shared_ptr<Component>> _components;
};

}  // namespace Engine

#include "engine/scene/Component.h"

namespace Engine {

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    auto component = Component::Make<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : _children)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace Engine
