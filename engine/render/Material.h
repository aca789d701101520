#pragma once
// A shader and its named values. Renderers share materials; a renderer that must change a
// value for itself takes its own instance (Renderer::GetMaterial) or uses a property block, so
// that a shared material is never changed from game code.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/ShaderValues.h"

namespace Engine {

class Material {
public:
    // "Lit" is the default shader: colour, texture, emission and the scene's lights.
    explicit Material(std::string name = "Default", std::string shader = "Lit");

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& ShaderName() const { return _shader; }
    void SetShaderName(std::string shader) { _shader = std::move(shader); }

    void SetFloat(int id, float value) { _values.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value);
    // 0 when the material does not set it.
    float GetFloat(int id) const { return _values.FindFloat(id).value_or(0.0f); }
    bool HasFloat(int id) const { return _values.FindFloat(id).has_value(); }

    void SetColor(int id, const glm::vec4& value) { _values.SetColor(id, value); }
    void SetColor(std::string_view name, const glm::vec4& value);
    // Transparent black when the material does not set it.
    glm::vec4 GetColor(int id) const { return _values.FindColor(id).value_or(glm::vec4(0.0f)); }
    bool HasColor(int id) const { return _values.FindColor(id).has_value(); }

    void SetTexture(int id, std::string path) { _values.SetTexture(id, std::move(path)); }
    void SetTexture(std::string_view name, std::string path);
    // Empty when the slot is unset.
    std::string GetTexture(int id) const;

    const ShaderValues& Values() const { return _values; }

    // An independent copy named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

private:
    std::string _name;
    std::string _shader;
    ShaderValues _values;
};

}  // namespace Engine
