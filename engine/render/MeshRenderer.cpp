/*
 * Turns the renderer's mesh source into shared mesh data when it is first needed. The setters just
 * store a source and advance the edit counter; Mesh and LocalBounds both go through CurrentMesh,
 * which looks the source up again once the counter has moved.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/log/Log.h"

namespace Engine {

void MeshRenderer::SetMesh(MeshKind kind, int sides) {
    _mesh = MeshSource{kind, sides, {}};
    ++_meshEdits;
}

void MeshRenderer::SetObjMesh(std::string path) {
    _mesh = MeshSource{MeshKind::Obj, 0, std::move(path)};
    ++_meshEdits;
}

const MeshData* MeshRenderer::CurrentMesh() const {
    // Fields are set by the level loader after construction, so the mesh is looked up lazily.
    if (_dataEdits == _meshEdits) return _data.get();
    _dataEdits = _meshEdits;
    if (!(_dataSource == _mesh)) {
        std::string error;
        _data = MeshLibrary::Get(_mesh, error);
        // Recorded for a failed lookup too, so the error is logged once and not on every call.
        _dataSource = _mesh;
        if (!_data) Log::Error(error, this);
    }
    return _data.get();
}

std::shared_ptr<const MeshData> MeshRenderer::Mesh() const {
    CurrentMesh();
    return _data;
}

Bounds MeshRenderer::LocalBounds() const {
    const MeshData* mesh = CurrentMesh();
    return mesh ? mesh->bounds : Bounds{};
}

void MeshRenderer::Describe(FieldList<MeshRenderer>& f) {
    f.Inherit<Renderer>().Field("_mesh", &MeshRenderer::_mesh);
}

}  // namespace Engine
