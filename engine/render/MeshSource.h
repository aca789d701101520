#pragma once
// What a mesh renderer draws: a built-in kind or an OBJ file. Authored as
//   "Box"                                  a built-in kind by name
//   {"kind": "Cylinder", "sides": 6}       a hexagon column
//   "meshes/rat.obj"                       an OBJ file under the assets folder (read at load)

#include <memory>
#include <string>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshFactory.h"

namespace Engine {

struct MeshSource {
    MeshKind kind = MeshKind::Box;
    int sides = 16;    // Cylinder only
    std::string path;  // Obj only, relative to the assets folder

    bool operator==(const MeshSource&) const = default;
};

// Built meshes and read OBJ files, made once per kind/sides or per path and shared for the life
// of the engine's services.
class MeshLibrary {
public:
    // Null with `outError` set when an OBJ file cannot be read.
    static std::shared_ptr<const MeshData> Get(const MeshSource& source, std::string& outError);
    // Starts reading the OBJ files (asset paths) not read yet on worker threads, so that a level
    // names its meshes at once instead of reading them one after another while it is built; Get
    // then waits for a file still being read. Nothing happens where there are no threads.
    static void Prefetch(const std::vector<std::string>& paths);
    // Prefetches the OBJ files a level's data names (any text ending in ".obj").
    static void PrefetchNamedIn(const Json& level);
    static void Clear();
};

template <>
struct FieldCodec<MeshSource> {
    static void Read(const Json& j, MeshSource& out, ReadContext& ctx);
};

}  // namespace Engine
