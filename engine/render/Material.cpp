/*
 * The setters that take a name turn it into an id and call the id overloads, so both forms write
 * the same slot.
 */
#include "engine/render/Material.h"

#include "engine/render/ShaderProperty.h"

namespace Engine {

Material::Material(std::string name, std::string shader)
    : _name(std::move(name)), _shader(std::move(shader)) {}

void Material::SetFloat(std::string_view name, float value) {
    SetFloat(ShaderProperty::Id(name), value);
}
void Material::SetColor(std::string_view name, const glm::vec4& value) {
    SetColor(ShaderProperty::Id(name), value);
}
void Material::SetTexture(std::string_view name, std::string path) {
    SetTexture(ShaderProperty::Id(name), std::move(path));
}

std::string Material::GetTexture(int id) const {
    const std::string* path = _values.FindTexture(id);
    // A slot set to an empty path looks the same as an unset one here.
    return path ? *path : std::string();
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    // The suffix is added on each clone, so cloning "Wall (Instance)" gives "Wall (Instance)
    // (Instance)".
    copy->_name = _name + " (Instance)";
    return copy;
}

}  // namespace Engine
