/*
 * Ties a light's membership of the render system to its enabled state and lists its authored
 * fields. The destructor leaves too, even if the light never joined.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace Engine {

Light::~Light() { RenderSystem::Leave(*this); }
void Light::OnEnable() { RenderSystem::Join(*this); }
void Light::OnDisable() { RenderSystem::Leave(*this); }

void Light::Describe(FieldList<Light>& f) {
    f.Field("_type", &Light::_type)
        .Field("_color", &Light::_color)
        .Field("_intensity", &Light::_intensity)
        .Field("_range", &Light::_range)
        .Field("_spotAngle", &Light::_spotAngle)
        .Field("_shadows", &Light::_shadows);
}

}  // namespace Engine
