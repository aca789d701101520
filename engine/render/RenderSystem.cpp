/*
 * Keeps sorted lists of live renderers, cameras and lights and turns them into one frame after the
 * late updates. Join and Leave maintain the lists between frames; AfterLateUpdate filters them
 * into the frame, culls each renderer against each camera, draws, and then notifies. The frame
 * holds raw pointers, so callbacks into components wait until the backend has finished drawing.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"
#include "engine/scene/Guard.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

namespace {

// Places the member by Sequence(), whatever the order of joining: 5 put into {2, 9} gives {2, 5,
// 9}. Remove searches by the same key, so it must not change while the member is in a list.
template <class T>
void Insert(std::vector<T*>& list, T* member) {
    auto at = std::lower_bound(list.begin(), list.end(), member, [](const T* a, const T* b) {
        return a->Sequence() < b->Sequence();
    });
    list.insert(at, member);
}

template <class T>
void Remove(std::vector<T*>& list, T* member) {
    auto at = std::lower_bound(list.begin(), list.end(), member, [](const T* a, const T* b) {
        return a->Sequence() < b->Sequence();
    });
    // The search finds the first entry not ordered before the member, which may be another one, so
    // the pointer is checked before erasing.
    if (at != list.end() && *at == member) list.erase(at);
}

// The render system of the member's world, if it has one.
RenderSystem* SystemOf(Component& member) { return member.GetWorld().FindSystem<RenderSystem>(); }

}  // namespace

// Members can outlive the system. With their back pointers cleared, a later Leave returns early
// instead of reaching into a destroyed system.
RenderSystem::~RenderSystem() {
    for (Renderer* r : _renderers) r->_system = nullptr;
    for (Camera* c : _allCameras) c->_system = nullptr;
    for (Light* l : _lights) l->_system = nullptr;
}

// Each kind joins its own list; the member remembers the system so that it leaves that one.
#define DUSKROOM_RENDER_MEMBERSHIP(Type, name, list) \
    void RenderSystem::Join(Type& name) {            \
        if (name._system) return;                    \
        RenderSystem* system = SystemOf(name);       \
        if (!system) return;                         \
        name._system = system;                       \
        Insert(system->list, &name);                 \
        system->Joined(name);                        \
    }                                                \
    void RenderSystem::Leave(Type& name) {           \
        if (!name._system) return;                   \
        Remove(name._system->list, &name);           \
        name._system = nullptr;                      \
    }
// The _system pointer makes both calls repeatable: a second Join or a Leave without a Join does
// nothing. Joined runs last, once the member is in its list; for a renderer it lets the backend
// prepare.
DUSKROOM_RENDER_MEMBERSHIP(Renderer, renderer, _renderers)
DUSKROOM_RENDER_MEMBERSHIP(Camera, camera, _allCameras)
DUSKROOM_RENDER_MEMBERSHIP(Light, light, _lights)
#undef DUSKROOM_RENDER_MEMBERSHIP

void RenderSystem::JoinLive(SceneObject& object) {
    for (auto& component : object.Components()) {
        Component* c = component.get();
        // What is not live now joins through its own OnEnable later.
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* renderer = dynamic_cast<Renderer*>(c))
            Join(*renderer);
        else if (auto* camera = dynamic_cast<Camera*>(c))
            Join(*camera);
        else if (auto* light = dynamic_cast<Light*>(c))
            Join(*light);
    }
    for (auto& child : object.Children()) JoinLive(*child);
}

void RenderSystem::AfterLateUpdate(World& world) {
    glm::ivec2 size = _backend.TargetSize();
    Screen::SetSize(size.x, size.y);
    // Read back from Screen, so that the frame and users of Screen work with the same size.
    _frame.width = Screen::Width();
    _frame.height = Screen::Height();

    if (!_joinedLive) {
        // Once: what went live before this system was added to the world.
        _joinedLive = true;
        // Members that have already joined through OnEnable are met again here, and Join passes
        // over them.
        for (auto& root : world.Roots()) JoinLive(*root);
    }
    _frame.renderers.clear();
    _frame.lights.clear();
    _cameras.clear();
    // Members stay until the end of the frame that destroys them; they draw no more.
    for (Renderer* r : _renderers)
        if (!r->IsDestroyRequested()) _frame.renderers.push_back(r);
    for (Camera* c : _allCameras)
        if (!c->IsDestroyRequested()) _cameras.push_back(c);
    for (Light* l : _lights)
        if (!l->IsDestroyRequested()) _frame.lights.push_back(l);
    // By depth, ties in hierarchy order; an insertion sort keeps the order and allocates nothing.
    for (std::size_t i = 1; i < _cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && _cameras[j - 1]->Depth() > _cameras[j]->Depth(); --j)
            std::swap(_cameras[j - 1], _cameras[j]);

    // Views keep their vectors' capacity from frame to frame.
    _frame.views.resize(_cameras.size());
    // Entry i of _frusta, _cameras and _frame.views belongs to the same camera; the culling loop
    // below relies on that.
    _frusta.clear();
    for (std::size_t i = 0; i < _cameras.size(); ++i) {
        RenderView& view = _frame.views[i];
        view.camera = _cameras[i];
        view.view = _cameras[i]->ViewMatrix();
        view.projection = _cameras[i]->ProjectionMatrix();
        view.position = _cameras[i]->GetTransform().Position();
        // A reused view still holds last frame's indices.
        view.visible.clear();
        _frusta.emplace_back(view.projection * view.view);
    }

    _becameVisible.clear();
    for (std::size_t r = 0; r < _frame.renderers.size(); ++r) {
        Renderer* renderer = _frame.renderers[r];
        const Bounds bounds = renderer->WorldBounds();
        const int layer = renderer->GetSceneObject().Layer();
        bool seen = false;
        for (std::size_t v = 0; v < _frame.views.size(); ++v) {
            if (!_cameras[v]->SeesLayer(layer) || !_frusta[v].Intersects(bounds)) continue;
            // The index is into _frame.renderers, not _renderers: the two differ once a member
            // awaiting destruction has been skipped.
            _frame.views[v].visible.push_back(r);
            seen = true;
        }
        // _visible still holds last frame's answer, so this test must come before the assignment
        // below. A renderer seen by two cameras is queued once. A Ref is stored because a callback
        // may destroy the renderer before its turn.
        if (seen && !renderer->_visible) _becameVisible.push_back(renderer->GetRefAs<Renderer>());
        renderer->_visible = seen;
    }

    // Shaders that move by themselves (the rats' tails) read the game's clock.
    static const int Time = ShaderProperty::Id("_Time");
    Shader::SetGlobalFloat(Time, static_cast<float>(world.Clock().Time()));
    _backend.Draw(_frame);
    NotifyBecameVisible();
}

void RenderSystem::NotifyBecameVisible() {
    for (auto& ref : _becameVisible) {
        // An earlier receiver may have switched this renderer off or removed it.
        Renderer* renderer = ref.Get();
        // OnDisable clears _visible, so a renderer switched off and on again by an earlier
        // receiver is skipped too; if seen next frame, it is queued then.
        if (!renderer || !renderer->IsActiveAndEnabled() || !renderer->_visible) continue;
        // Works on a copy, so a callback may add or remove components without upsetting the loop,
        // and the shared pointers keep the receivers alive during it.
        _receivers.assign(renderer->GetSceneObject().Components().begin(),
                          renderer->GetSceneObject().Components().end());
        for (auto& receiver : _receivers) {
            if (receiver->IsDestroyRequested()) continue;
            RunGuarded(receiver.get(), [&] { receiver->OnBecameVisible(); });
        }
        // Gives up the shared ownership at once, so that removed components are not held until a
        // later notification.
        _receivers.clear();
    }
    _becameVisible.clear();
}

}  // namespace Engine
