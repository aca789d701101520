#pragma once
// What draws a scene object: the common part of mesh and sprite renderers. A renderer has one
// shared material, possibly used by many renderers, and on request its own instance of it.
// Game code changes values only on the own instance or through a property block.

#include <glm/glm.hpp>
#include <memory>

#include "engine/level/Fields.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialField.h"
#include "engine/render/PropertyBlock.h"
#include "engine/scene/Component.h"

namespace Engine {

class RenderSystem;

// What a renderer is, so that the frame's drawing can tell without a cast.
enum class RendererKind { Mesh, Sprite };

class Renderer : public Component {
public:
    ~Renderer() override;
    RendererKind Kind() const { return _kind; }

    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    // Replaces the material whole; an own instance made earlier is dropped.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The renderer's own instance: made from the shared material on the first call (a default
    // material when there is none), which then becomes this renderer's material; later calls
    // return the same instance. Other renderers sharing the old material are not affected.
    const std::shared_ptr<Material>& GetMaterial();
    // Assigns a material and treats it as this renderer's own, so GetMaterial returns it as is
    // (several renderers may be given one instance this way).
    void SetMaterial(std::shared_ptr<Material> material);
    bool HasOwnMaterial() const { return _ownMaterial; }

    // Copies the block's values in; they override the material's for this renderer only.
    void SetPropertyBlock(const PropertyBlock& block) { _block = block; }
    // Copies the renderer's current overrides out (empty when none were applied).
    void GetPropertyBlock(PropertyBlock& out) const { out = _block; }
    void ClearPropertyBlock() { _block.Clear(); }
    bool HasPropertyBlock() const { return !_block.IsEmpty(); }
    const PropertyBlock& Block() const { return _block; }

    // Baked lightmap placement: which lightmap (-1 none) and the uv scale (xy) and offset (zw).
    int LightmapIndex() const { return _lightmapIndex; }
    void SetLightmapIndex(int index) { _lightmapIndex = index; }
    glm::vec4 LightmapScaleOffset() const { return _lightmapScaleOffset; }
    void SetLightmapScaleOffset(const glm::vec4& v) { _lightmapScaleOffset = v; }

    virtual Bounds LocalBounds() const = 0;
    // Kept while neither the world matrix nor the local box changed.
    Bounds WorldBounds() const;
    // Seen by at least one camera in the last rendered frame.
    bool IsVisible() const { return _visible; }

    // Joins and leaves the world's render system: a frame visits only live renderers.
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(FieldList<Renderer>& f);

protected:
    explicit Renderer(RendererKind kind) : _kind(kind) {}

private:
    friend class RenderSystem;
    const RendererKind _kind;
    RenderSystem* _system = nullptr;  // the render system it has joined, null none
    mutable Bounds _worldBounds;
    mutable Bounds _boundsFrom;         // the local box _worldBounds was made from
    mutable uint64_t _boundsStamp = 0;  // and the world matrix's stamp
    std::shared_ptr<Material> _material;
    bool _ownMaterial = false;
    PropertyBlock _block;
    int _lightmapIndex = -1;
    glm::vec4 _lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    bool _visible = false;
};

}  // namespace Engine
