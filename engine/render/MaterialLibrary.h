#pragma once
// Materials authored as files under assets/materials/*.json, loaded once per path and shared:
//
//   { "shader": "Lit",
//     "colors":   { "_Color": [0.8, 0.1, 0.1, 1], "_EmissionColor": "#202020" },
//     "floats":   { "_Transition": 0 },
//     "textures": { "_MainTex": "textures/wall.png" } }
//
// Every key is optional; unknown keys are errors. Levels may write the same object inline.

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/render/Material.h"

namespace Engine {

class MaterialLibrary {
public:
    // The library of the current engine services.
    static MaterialLibrary& Global();

    // `path` is relative to the assets folder. The same path gives the same shared material.
    // Null with `outError` naming the file and key when it cannot be read.
    std::shared_ptr<Material> Load(const std::string& path, std::string& outError);
    // Builds a material from its JSON form; `label` names it in errors and becomes its name.
    static std::shared_ptr<Material> Parse(const nlohmann::json& data, const std::string& label,
                                           std::string& outError);
    // Drops the cache (a new assets folder).
    void Clear() { _cache.clear(); }

private:
    std::map<std::string, std::shared_ptr<Material>> _cache;
};

}  // namespace Engine
