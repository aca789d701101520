/*
 * Setting by name interns the name and forwards to the id overload, so a name and its id reach the
 * same entry.
 */
#include "engine/render/PropertyBlock.h"

#include "engine/render/ShaderProperty.h"

namespace Engine {

void PropertyBlock::SetFloat(std::string_view name, float value) {
    SetFloat(ShaderProperty::Id(name), value);
}
void PropertyBlock::SetColor(std::string_view name, const glm::vec4& value) {
    SetColor(ShaderProperty::Id(name), value);
}

}  // namespace Engine
