#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/MeshSource.h"
#include "engine/render/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}
    const MeshSource& Source() const { return _mesh; }
    void SetMesh(MeshKind kind, int sides = 16);
    // An OBJ file under the assets folder; a file that cannot be read is logged and draws nothing.
    void SetObjMesh(std::string path);
    // Null when an OBJ file could not be read.
    std::shared_ptr<const MeshData> Mesh() const;

    Bounds LocalBounds() const override;

    static void Describe(FieldList<MeshRenderer>& f);

private:
    // Mesh() without the shared pointer's copy.
    const MeshData* CurrentMesh() const;
    MeshSource _mesh;
    // Counts SetMesh and SetObjMesh calls: while it stands where it stood at the last lookup,
    // the source is the one looked up, so a frame does not compare its path again. The level
    // reads the field before the first lookup.
    uint32_t _meshEdits = 0;
    mutable uint32_t _dataEdits = ~0u;
    mutable std::shared_ptr<const MeshData> _data;
    mutable MeshSource _dataSource{MeshKind::Obj, 0, {}};  // what _data was made from
};

}  // namespace Engine
