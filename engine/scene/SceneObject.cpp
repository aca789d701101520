#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>

#include "engine/scene/World.h"

namespace Engine {

SceneObject::SceneObject(World& world, std::string name)
    : _world(world), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() {
    // The object and the components that go with it read as missing before any of them is
    // taken apart; a component someone else still holds stays referable until it goes too.
    RetireRefs();
    for (auto& c : _components)
        if (c.use_count() == 1) c->RetireRefs();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range("layer " + std::to_string(layer) + " of " + Path() +
                                " is not in 0..31");
    _layer = layer;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    if (!_staged) RefreshActivation();
}

void SceneObject::KeepOnLevelLoad() {
    // A level replacement looks at the flag of root objects only, so a child has to become a root
    // first.
    if (_parent) SetParent(nullptr, true);
    _keepOnLoad = true;
}

void SceneObject::CollectHierarchy(std::vector<SceneObject*>& out) {
    out.push_back(this);
    for (auto& child : _children) child->CollectHierarchy(out);
}

namespace {

// RefreshActivation's lists, one pair per nesting depth (a component's hook may switch other
// objects), kept warm so that objects switched every frame (rats let loose from a pool) cost no
// allocation. A deque: a deeper call adding its pair must not move the ones in use.
struct ActivationScratch {
    std::vector<SceneObject*> objects;
    std::vector<std::shared_ptr<Component>> components;
};
thread_local std::deque<ActivationScratch> activationScratch;
thread_local std::size_t activationDepth = 0;

}  // namespace

void SceneObject::RefreshActivation() {
    ++_world._sceneVersion;
    if (activationDepth == activationScratch.size()) activationScratch.emplace_back();
    ActivationScratch& scratch = activationScratch[activationDepth];
    struct Depth {
        ActivationScratch& scratch;
        ~Depth() {
            scratch.objects.clear();
            scratch.components.clear();
            --activationDepth;
        }
    } depth{scratch};
    ++activationDepth;
    // Collect first: a hook may reparent or create objects while we walk.
    std::vector<SceneObject*>& objects = scratch.objects;
    CollectHierarchy(objects);
    for (SceneObject* object : objects) {
        bool active = object->ActiveInHierarchy();
        // A copy that keeps them alive: a hook may add or remove components.
        auto& components = scratch.components;
        components.assign(object->_components.begin(), object->_components.end());
        for (auto& component : components) {
            if (!active) _world._routines.StopAll(component.get());
            component->Refresh();
        }
    }
}

void SceneObject::AttachComponent(std::shared_ptr<Component> component) {
    if (component->_object) throw std::logic_error("component is already attached");
    component->_object = this;
    _components.push_back(component);
    if (_staged) return;
    // Registering first gives this component its sequence number before its hooks run, so
    // components attached from OnCreate are ordered after it.
    _world.Register(*component);
    component->Refresh();
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == _parent) return;
    for (SceneObject* p = parent; p; p = p->_parent)
        if (p == this) throw std::logic_error("cannot parent " + Path() + " under its own child");
    glm::vec3 position = _transform.Position();
    glm::quat rotation = _transform.Rotation();
    glm::vec3 scale = _transform.LossyScale();

    auto self = shared_from_this();
    auto& from = _parent ? _parent->_children : _world._roots;
    from.erase(std::remove(from.begin(), from.end(), self), from.end());
    _parent = parent;
    Transform::HierarchyChanged();
    if (parent) {
        parent->_children.push_back(self);
        _keepOnLoad = false;
    } else if (!_staged) {
        _world._roots.push_back(self);
    }

    if (keepWorldPose) {
        _transform.SetPosition(position);
        _transform.SetRotation(rotation);
        // Scale in the new parent's frame: a turned parent's x scale may fall on our z.
        glm::mat3 parentLinear =
            parent ? glm::mat3(parent->GetTransform().LocalToWorld()) : glm::mat3(1.0f);
        if (std::abs(glm::determinant(parentLinear)) > 1e-12f) {
            glm::mat3 world =
                glm::mat3_cast(rotation) * glm::mat3(glm::scale(glm::mat4(1.0f), scale));
            glm::mat3 local = glm::mat3_cast(glm::inverse(_transform.LocalRotation())) *
                              glm::inverse(parentLinear) * world;
            _transform.SetLocalScale({local[0][0], local[1][1], local[2][2]});
        }
    }
    if (!_staged) RefreshActivation();
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (auto& child : _children)
        if (child->_name == name) return child.get();
    return nullptr;
}

SceneObject* SceneObject::FindByPath(const std::string& relativePath) const {
    const SceneObject* current = this;
    std::size_t start = 0;
    while (current && start <= relativePath.size()) {
        std::size_t slash = relativePath.find('/', start);
        std::string part = relativePath.substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) current = current->FindChild(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const { return _parent ? _parent->Path() + "/" + _name : _name; }

}  // namespace Engine
