#pragma once
// An authored texture: a PNG path under the assets folder, checked to exist when the level is
// read (empty for none).

#include <string>

#include "engine/level/Fields.h"

namespace Engine {

struct TexturePath {
    std::string path;
    // The error for a path that is malformed or names no file; empty when usable.
    static std::string Check(const std::string& path);
};

template <>
struct FieldCodec<TexturePath> {
    static void Read(const Json& j, TexturePath& out, ReadContext& ctx);
};

}  // namespace Engine
