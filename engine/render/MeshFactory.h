#pragma once
// The built-in meshes, all centred on the origin with y up:
//   Box       1 x 1 x 1
//   Plane     10 x 10 in x and z, facing +y
//   Quad      1 x 1 in x and y, facing -z (towards a camera looking along +z)
//   Sphere    diameter 1
//   Capsule   radius 0.5, height 2 along y
//   Cylinder  radius 0.5, height 2 along y, `sides` flat sides (six: a hexagon column with a
//             corner on +x); more than eight sides are shaded smooth

#include <cstdint>

#include "engine/level/Fields.h"
#include "engine/render/MeshData.h"

namespace Engine {

enum class MeshKind : int32_t {
    Box = 0,
    Plane = 1,
    Quad = 2,
    Sphere = 3,
    Capsule = 4,
    Cylinder = 5,
    Obj = 6
};

template <>
struct EnumNames<MeshKind> {
    static constexpr std::pair<const char*, MeshKind> values[] = {
        {"Box", MeshKind::Box},         {"Plane", MeshKind::Plane},
        {"Quad", MeshKind::Quad},       {"Sphere", MeshKind::Sphere},
        {"Capsule", MeshKind::Capsule}, {"Cylinder", MeshKind::Cylinder},
        {"Obj", MeshKind::Obj}};
};

class MeshFactory {
public:
    static constexpr int MinSides = 3;
    static constexpr int MaxSides = 256;
    // `sides` is used by Cylinder only and clamped to [MinSides, MaxSides]. Obj gives an empty
    // mesh.
    static MeshData Build(MeshKind kind, int sides = 16);
};

}  // namespace Engine
