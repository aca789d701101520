#pragma once
// Authored material fields: a path under the assets folder ("materials/wall.json"), an inline
// material object in the level's own format (see MaterialLibrary.h), or null for none.

#include <memory>

#include "engine/level/Fields.h"
#include "engine/render/Material.h"

namespace Engine {

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const Json& j, std::shared_ptr<Material>& out, ReadContext& ctx);
};

}  // namespace Engine
