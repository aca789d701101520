#pragma once
// Rays through the screen. The camera is described by value so any camera component can feed
// it: either its view and projection matrices, or its pose and lens.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// One Ray type for the whole engine: cameras make them, physics casts them.
#include "engine/render/Ray.h"

namespace Engine {

struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float verticalFov = 60.0f;  // degrees
    float aspect = 16.0f / 9.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;

    // Left-handed: the camera looks along its +z.
    glm::mat4 View() const;
    glm::mat4 Projection() const;
};

// Screen points are pixels with the origin at the bottom left and y up.
Ray ScreenPointToRay(const glm::mat4& view, const glm::mat4& projection,
                     const glm::vec2& screenPoint, const glm::vec2& screenSize);
Ray ScreenPointToRay(const CameraView& camera, const glm::vec2& screenPoint,
                     const glm::vec2& screenSize);

}  // namespace Engine
