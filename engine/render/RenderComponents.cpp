/*
 * Ties the render component types to the names a ComponentRegistry knows them by, RenderSettings
 * and LightFlicker included. The names are written out as strings, so renaming a class leaves its
 * registered name as it was.
 */
#include "engine/render/RenderComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LightFlicker.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<Light>("Light");
    registry.Register<LightFlicker>("LightFlicker");
    registry.Register<RenderSettings>("RenderSettings");
}

}  // namespace Engine
