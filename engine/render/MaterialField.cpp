/*
 * Turns an authored JSON value into a material pointer: a path gives the library's shared
 * material, while an inline object gives a new one of its own.
 */
#include "engine/render/MaterialField.h"

#include <nlohmann/json.hpp>

#include "engine/render/MaterialLibrary.h"

namespace Engine {

void FieldCodec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& out,
                                                 ReadContext& ctx) {
    std::string error;
    if (j.is_null()) {
        out = nullptr;
    } else if (j.is_string()) {
        out = MaterialLibrary::Global().Load(j.get<std::string>(), error);
        // A failed load or parse leaves the field null as well as reporting the error.
        if (!out) ctx.Fail(error);
    } else if (j.is_object()) {
        out = MaterialLibrary::Parse(j, "inline material", error);
        if (!out) ctx.Fail(error);
    } else {
        ctx.Fail("expected a material path or an inline material, got " + JsonKind(j));
    }
}

}  // namespace Engine
