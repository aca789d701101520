#include "engine/render/TexturePath.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/render/RenderAssets.h"

namespace Engine {

std::string TexturePath::Check(const std::string& path) {
    std::string error;
    std::string file = RenderAssets::Resolve(path, error);
    if (file.empty()) return error;
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        return "texture file " + file + " does not exist";
    return {};
}

void FieldCodec<TexturePath>::Read(const Json& j, TexturePath& out, ReadContext& ctx) {
    if (j.is_null()) {
        out.path.clear();
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a texture path, got " + JsonKind(j));
    std::string path = j.get<std::string>();
    if (!path.empty())
        if (std::string error = TexturePath::Check(path); !error.empty()) ctx.Fail(error);
    out.path = std::move(path);
}

}  // namespace Engine
