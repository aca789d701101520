/*
 * Builds camera matrices from a pose and lens, and turns a screen point into a world ray by
 * undoing those matrices.
 */
#include "engine/physics/Ray.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Math.h"

namespace Engine {

glm::mat4 CameraView::View() const {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(world);
}

glm::mat4 CameraView::Projection() const {
    // This glm variant maps depth to -1 at the near plane and 1 at the far plane, the two values
    // ScreenPointToRay unprojects.
    return glm::perspectiveLH_NO(verticalFov * Math::Deg2Rad, aspect, nearPlane, farPlane);
}

Ray ScreenPointToRay(const glm::mat4& view, const glm::mat4& projection,
                     const glm::vec2& screenPoint, const glm::vec2& screenSize) {
    // On a 1920 by 1080 screen, pixel (960, 540) becomes (0, 0) and (1920, 1080) becomes (1, 1).
    // An empty screen uses the center.
    glm::vec2 ndc = screenSize.x > 0.0f && screenSize.y > 0.0f
                        ? screenPoint / screenSize * 2.0f - 1.0f
                        : glm::vec2(0.0f);
    glm::mat4 inverse = glm::inverse(projection * view);
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // Dividing by w undoes the perspective; the ray therefore starts on the near plane, not at the
    // camera.
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    Ray ray;
    ray.origin = a;
    glm::vec3 d = b - a;
    float length = glm::length(d);
    ray.direction = length > 0.0f ? d / length : Math::Forward;
    return ray;
}

Ray ScreenPointToRay(const CameraView& camera, const glm::vec2& screenPoint,
                     const glm::vec2& screenSize) {
    return ScreenPointToRay(camera.View(), camera.Projection(), screenPoint, screenSize);
}

}  // namespace Engine
