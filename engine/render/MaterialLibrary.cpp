/*
 * Builds materials from JSON and keeps those loaded from files, so that users of one path share
 * one material. Load looks in the cache, then resolves, reads and parses the file, and stores the
 * result only if all of that worked. Parse can also be called alone, for inline materials, and
 * never touches the cache. Errors come back as a null pointer with the reason in outError.
 */
#include "engine/render/MaterialLibrary.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/RenderAssets.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/TexturePath.h"
#include "engine/scene/Services.h"

namespace Engine {

namespace {

// Alpha starts at 1 and is replaced only by a fourth pair: "#FF8000" gives about (1, 0.502, 0, 1).
// `out` is written only on success.
bool ParseHex(const std::string& text, glm::vec4& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        std::string pair = text.substr(1 + i * 2, 2);
        char* end = nullptr;
        long value = std::strtol(pair.c_str(), &end, 16);
        // Both characters must have been read as hex: "1G" stops after the 1 and is refused.
        if (end != pair.c_str() + 2) return false;
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    out = glm::vec4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// A colour is [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool ParseColor(const nlohmann::json& j, glm::vec4& out) {
    if (j.is_string()) return ParseHex(j.get<std::string>(), out);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    // Checked before the reads below, since nlohmann's get<float> throws on a value that is not a
    // number.
    for (auto& c : j)
        if (!c.is_number()) return false;
    out = glm::vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                    j.size() == 4 ? j[3].get<float>() : 1.0f);
    return true;
}

}  // namespace

MaterialLibrary& MaterialLibrary::Global() { return Services::Current().Get<MaterialLibrary>(); }

// Starts from a default material named after the label, so a key that is absent keeps its default,
// such as the "Lit" shader. The first bad entry ends the parse and the half-filled material is
// dropped.
std::shared_ptr<Material> MaterialLibrary::Parse(const nlohmann::json& data,
                                                 const std::string& label, std::string& outError) {
    // Puts the label and the place before the reason, as in "materials/wall.json: floats.gloss:
    // expected a number".
    auto fail = [&](const std::string& where, const std::string& what) {
        outError = label + ": " + where + ": " + what;
        return nullptr;
    };
    if (!data.is_object()) return fail("material", "expected an object");
    auto material = std::make_shared<Material>(label);
    for (auto& [key, value] : data.items()) {
        if (key == "shader") {
            if (!value.is_string() || value.get<std::string>().empty())
                return fail(key, "expected a shader name");
            material->SetShaderName(value.get<std::string>());
        } else if (key == "floats") {
            if (!value.is_object()) return fail(key, "expected an object of names to numbers");
            for (auto& [name, v] : value.items()) {
                if (!v.is_number()) return fail(key + "." + name, "expected a number");
                material->SetFloat(ShaderProperty::Id(name), v.get<float>());
            }
        } else if (key == "colors") {
            if (!value.is_object()) return fail(key, "expected an object of names to colours");
            for (auto& [name, v] : value.items()) {
                glm::vec4 colour;
                if (!ParseColor(v, colour))
                    return fail(key + "." + name,
                                "expected [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
                material->SetColor(ShaderProperty::Id(name), colour);
            }
        } else if (key == "textures") {
            if (!value.is_object())
                return fail(key, "expected an object of names to texture paths");
            for (auto& [name, v] : value.items()) {
                if (!v.is_string()) return fail(key + "." + name, "expected a texture path");
                // Check answers with the error text, empty when the path is acceptable, so a bad
                // path is reported here with its slot name.
                if (std::string error = TexturePath::Check(v.get<std::string>()); !error.empty())
                    return fail(key + "." + name, error);
                material->SetTexture(ShaderProperty::Id(name), v.get<std::string>());
            }
        } else {
            // Unknown keys are errors, so a misspelt "colours" is reported instead of being
            // silently ignored.
            return fail(key, "unknown key (expected shader, floats, colors or textures)");
        }
    }
    return material;
}

std::shared_ptr<Material> MaterialLibrary::Load(const std::string& path, std::string& outError) {
    // A hit returns the very same material, so a change made through one holder is seen by all,
    // and a file edited since is not read again. The key is the path as given, so two spellings of
    // one file make two materials.
    if (auto it = _cache.find(path); it != _cache.end()) return it->second;
    std::string file = RenderAssets::Resolve(path, outError);
    if (file.empty()) return nullptr;
    std::ifstream in(file);
    if (!in) {
        outError = "material file " + file + " cannot be opened";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: bad JSON comes back as a discarded value, tested next.
    nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
    if (data.is_discarded()) {
        outError = "material file " + file + " is not valid JSON";
        return nullptr;
    }
    auto material = Parse(data, path, outError);
    if (!material) return nullptr;
    // Failures are not remembered, so a later call for the same path tries the file again.
    _cache.emplace(path, material);
    return material;
}

}  // namespace Engine
