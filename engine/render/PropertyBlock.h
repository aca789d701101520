#pragma once
// Per-renderer overrides of material values without copying the material. Applying a block to a
// renderer copies it, so one block can be filled and applied to many renderers in turn, each
// keeping the values it had when applied.

#include <glm/glm.hpp>
#include <string_view>

#include "engine/render/ShaderValues.h"

namespace Engine {

class PropertyBlock {
public:
    void SetFloat(int id, float value) { _values.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value);
    void SetColor(int id, const glm::vec4& value) { _values.SetColor(id, value); }
    void SetColor(std::string_view name, const glm::vec4& value);
    void SetTexture(int id, std::string path) { _values.SetTexture(id, std::move(path)); }

    float GetFloat(int id) const { return _values.FindFloat(id).value_or(0.0f); }
    bool HasFloat(int id) const { return _values.FindFloat(id).has_value(); }
    glm::vec4 GetColor(int id) const { return _values.FindColor(id).value_or(glm::vec4(0.0f)); }
    bool HasColor(int id) const { return _values.FindColor(id).has_value(); }

    bool IsEmpty() const { return _values.Empty(); }
    void Clear() { _values.Clear(); }
    const ShaderValues& Values() const { return _values; }

private:
    ShaderValues _values;
};

}  // namespace Engine
