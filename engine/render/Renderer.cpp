/*
 * Manages which material a renderer uses and whether it counts as its own. _ownMaterial must
 * change together with _material, since GetMaterial clones only while the flag is false.
 */
#include "engine/render/Renderer.h"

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
    // Assigning null clears the flag, so the next GetMaterial makes a default material instead of
    // returning null.
    _ownMaterial = _material != nullptr;
}

Bounds Renderer::WorldBounds() const {
    // Computed afresh on each call, so it follows the current transform.
    return LocalBounds().Transformed(GetTransform().LocalToWorld());
}

void Renderer::Describe(FieldList<Renderer>& f) {
    f.Field("_material", &Renderer::_material)
        .Field("_lightmapIndex", &Renderer::_lightmapIndex)
        .Field("_lightmapScaleOffset", &Renderer::_lightmapScaleOffset);
}

}  // namespace Engine
