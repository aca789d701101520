#include "engine/render/MeshSource.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/render/ObjReader.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Services.h"

namespace Engine {

namespace {
struct Cache {
    std::map<std::pair<MeshKind, int>, std::shared_ptr<const MeshData>> built;
    std::map<std::string, std::shared_ptr<const MeshData>> files;
};
Cache& GetCache() { return Services::Current().Get<Cache>(); }

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

std::shared_ptr<const MeshData> MeshLibrary::Get(const MeshSource& source, std::string& outError) {
    Cache& cache = GetCache();
    if (source.kind == MeshKind::Obj) {
        if (auto it = cache.files.find(source.path); it != cache.files.end()) return it->second;
        std::string file = RenderAssets::Resolve(source.path, outError);
        if (file.empty()) return nullptr;
        auto mesh = ObjReader::ReadFile(file, source.path, outError);
        if (!mesh) return nullptr;
        return cache.files.emplace(source.path, std::move(mesh)).first->second;
    }
    int sides = source.kind == MeshKind::Cylinder ? source.sides : 0;
    auto key = std::make_pair(source.kind, sides);
    if (auto it = cache.built.find(key); it != cache.built.end()) return it->second;
    auto mesh = std::make_shared<MeshData>(MeshFactory::Build(source.kind, source.sides));
    return cache.built.emplace(key, std::move(mesh)).first->second;
}

void MeshLibrary::Clear() {
    GetCache().built.clear();
    GetCache().files.clear();
}

void FieldCodec<MeshSource>::Read(const Json& j, MeshSource& out, ReadContext& ctx) {
    MeshSource source;
    if (j.is_string() && EndsWith(j.get<std::string>(), ".obj")) {
        source.kind = MeshKind::Obj;
        source.path = j.get<std::string>();
    } else if (j.is_string()) {
        FieldCodec<MeshKind>::Read(j, source.kind, ctx);
        if (source.kind == MeshKind::Obj)
            ctx.Fail("\"Obj\" needs a file: write the path, \"meshes/name.obj\"");
    } else if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            FieldScope scope(ctx, key);
            if (key == "kind") {
                FieldCodec<MeshKind>::Read(value, source.kind, ctx);
            } else if (key == "sides") {
                FieldCodec<int>::Read(value, source.sides, ctx);
                if (source.sides < MeshFactory::MinSides || source.sides > MeshFactory::MaxSides)
                    ctx.Fail("sides must be between " + std::to_string(MeshFactory::MinSides) +
                             " and " + std::to_string(MeshFactory::MaxSides));
            } else if (key == "obj") {
                FieldCodec<std::string>::Read(value, source.path, ctx);
                source.kind = MeshKind::Obj;
            } else {
                ctx.Fail("unknown key of a mesh (expected kind, sides or obj)");
            }
        }
        if (source.kind == MeshKind::Obj && source.path.empty())
            ctx.Fail("an Obj mesh needs \"obj\": a file path");
    } else {
        ctx.Fail("expected a mesh kind, an OBJ path or {\"kind\": ..., \"sides\": ...}, got " +
                 JsonKind(j));
    }
    if (source.kind == MeshKind::Obj) {
        std::string error;
        if (!MeshLibrary::Get(source, error)) ctx.Fail(error);
    }
    out = std::move(source);
}

}  // namespace Engine
