/*
 * Handles the parts shared by all renderers: which material is in use and whether it is the
 * renderer's own, membership in the render system, and cached world bounds.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _ownMaterial = false;
}

const std::shared_ptr<Material>& Renderer::GetMaterial() {
    if (!_ownMaterial) {
        _material =
            _material ? _material->Clone() : std::make_shared<Material>("Default (Instance)");
        _ownMaterial = true;
    }
    return _material;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    // Null does not count as an own material, so the next GetMaterial makes a default one instead
    // of returning null.
    _ownMaterial = _material != nullptr;
}

// Keeps the system from holding a dangling pointer; after OnDisable this second Leave does
// nothing.
Renderer::~Renderer() { RenderSystem::Leave(*this); }

void Renderer::OnEnable() { RenderSystem::Join(*this); }

void Renderer::OnDisable() {
    // Makes the renderer count as newly seen when it comes back into view.
    _visible = false;
    RenderSystem::Leave(*this);
}

Bounds Renderer::WorldBounds() const {
    const Bounds local = LocalBounds();
    const Transform& transform = GetTransform();
    const uint64_t stamp = transform.WorldStamp();
    // The stamp tells of a changed world matrix only, so the local box is compared as well.
    if (stamp != _boundsStamp || local.center != _boundsFrom.center ||
        local.extents != _boundsFrom.extents) {
        _worldBounds = local.Transformed(transform.LocalToWorld());
        _boundsFrom = local;
        _boundsStamp = stamp;
    }
    return _worldBounds;
}

void Renderer::Describe(FieldList<Renderer>& f) {
    f.Field("_material", &Renderer::_material)
        .Field("_lightmapIndex", &Renderer::_lightmapIndex)
        .Field("_lightmapScaleOffset", &Renderer::_lightmapScaleOffset);
}

}  // namespace Engine
