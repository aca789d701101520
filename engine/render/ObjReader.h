#pragma once
// Reads Wavefront OBJ geometry through tinyobjloader (v, vt, vn, f; polygons are fanned into
// triangles; groups, smoothing and material lines are ignored; missing numbers read as 0). OBJ
// files are right-handed, so x is mirrored into our left-handed space and the winding reversed;
// faces without normals get flat ones.

#include <memory>
#include <string>

#include "engine/render/MeshData.h"

namespace Engine {

class ObjReader {
public:
    // `label` names the source in errors ("meshes/rat.obj:12: ...").
    static std::shared_ptr<MeshData> Parse(const std::string& text, const std::string& label,
                                           std::string& outError);
    static std::shared_ptr<MeshData> ReadFile(const std::string& file, const std::string& label,
                                              std::string& outError);
};

}  // namespace Engine
