#include "engine/render/Shader.h"

#include "engine/render/ShaderProperty.h"
#include "engine/scene/Services.h"

namespace Engine {

// The globals of the current engine services.
ShaderValues& Shader::Mutable() { return Services::Current().Get<ShaderValues>(); }

const ShaderValues& Shader::Globals() { return Mutable(); }
void Shader::ClearGlobals() { Mutable().Clear(); }

void Shader::SetGlobalFloat(int id, float value) { Mutable().SetFloat(id, value); }
void Shader::SetGlobalFloat(std::string_view name, float value) {
    SetGlobalFloat(ShaderProperty::Id(name), value);
}
// The fallback applies only when nothing was set; a stored 0 comes back as 0.
float Shader::GetGlobalFloat(int id, float fallback) {
    return Mutable().FindFloat(id).value_or(fallback);
}

void Shader::SetGlobalColor(int id, const glm::vec4& value) { Mutable().SetColor(id, value); }
void Shader::SetGlobalColor(std::string_view name, const glm::vec4& value) {
    SetGlobalColor(ShaderProperty::Id(name), value);
}
glm::vec4 Shader::GetGlobalColor(int id, const glm::vec4& fallback) {
    return Mutable().FindColor(id).value_or(fallback);
}

}  // namespace Engine
