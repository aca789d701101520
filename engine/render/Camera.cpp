/*
 * Finds the main camera and converts between world space and screen pixels. Enabling joins the
 * render system, while disabling and destruction both leave it. The matrices, the pixel ray and
 * the screen point are worked out afresh on each call from the transform, the lens fields and the
 * screen size, so a change to those shows in the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace Engine {

namespace {
// Depth first, the object itself before its children. An inactive or dying object ends the search
// of its whole branch, but a tagged object whose cameras are all disabled still has its children
// searched.
Camera* FindMain(const SceneObject& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return nullptr;
    if (object.CompareTag("MainCamera"))
        for (auto* camera : object.GetComponents<Camera>())
            if (camera->Enabled() && !camera->IsDestroyRequested()) return camera;
    for (auto& child : object.Children())
        if (Camera* found = FindMain(*child)) return found;
    return nullptr;
}
}  // namespace

// Runs even for a camera that was never enabled or has already left, so Leave has to accept one
// that is not joined.
Camera::~Camera() { RenderSystem::Leave(*this); }
void Camera::OnEnable() { RenderSystem::Join(*this); }
void Camera::OnDisable() { RenderSystem::Leave(*this); }

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    for (auto& root : world->Roots())
        if (Camera* found = FindMain(*root)) return found;
    return nullptr;
}

float Camera::Aspect() const {
    if (_aspect > 0.0f) return _aspect;
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The object's scale is left out on purpose of the matrix: a scaled parent moves the camera
    // but does not stretch the view.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Authored nonsense (a zero near plane, far before near, a flat angle) still gives a usable
    // matrix rather than infinities.
    float fov = glm::clamp(_fieldOfView, 0.1f, 179.0f);
    float nearPlane = std::max(_near, 1e-4f);
    // Keeps far beyond near so that the depth range is never zero: near 0.3 with far 0.1 gives
    // 0.3013.
    float farPlane = std::max(_far, nearPlane * 1.001f + 1e-3f);
    return glm::perspectiveLH_NO(fov * Math::Deg2Rad, Aspect(), nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(const glm::vec2& pixel) const {
    float halfHeight = std::tan(_fieldOfView * Math::Deg2Rad * 0.5f);
    float x = (2.0f * pixel.x / static_cast<float>(PixelWidth()) - 1.0f) * halfHeight * Aspect();
    float y = (2.0f * pixel.y / static_cast<float>(PixelHeight()) - 1.0f) * halfHeight;
    // Camera space: the point on the plane one unit ahead, scaled back to the near plane.
    glm::vec3 local(x, y, 1.0f);
    const Transform& t = GetTransform();
    glm::quat rotation = t.Rotation();
    Ray ray;
    // local has z = 1, so multiplying by _near puts the origin on the near plane, not at the eye.
    // The centre pixel with near 0.3 starts 0.3 straight ahead.
    ray.origin = t.Position() + rotation * (local * _near);
    ray.direction = glm::normalize(rotation * local);
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 local = glm::vec3(ViewMatrix() * glm::vec4(world, 1.0f));
    float halfHeight = std::tan(_fieldOfView * Math::Deg2Rad * 0.5f);
    // A point level with the camera has no projection; this avoids dividing by zero and answers
    // pixel (0, 0).
    if (std::abs(local.z) < 1e-6f) return {0.0f, 0.0f, local.z};
    // Behind the camera z is negative and the division mirrors x and y, so callers must check z
    // before using the pixel. With a 90 degree view, local y 5 at z 10 gives 0.5, which is pixel
    // 450 of 600.
    float ndcX = local.x / (local.z * halfHeight * Aspect());
    float ndcY = local.y / (local.z * halfHeight);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(PixelWidth()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(PixelHeight()), local.z};
}

void Camera::Describe(FieldList<Camera>& f) {
    f.Field("_fieldOfView", &Camera::_fieldOfView)
        .Field("_near", &Camera::_near)
        .Field("_far", &Camera::_far)
        .Field("_aspect", &Camera::_aspect)
        .Field("_depth", &Camera::_depth)
        .Field("_cullingMask", &Camera::_cullingMask)
        .Field("_backgroundColor", &Camera::_backgroundColor)
        .Field("_depthTexture", &Camera::_depthTexture)
        .Field("_postPass", &Camera::_postPass);
}

}  // namespace Engine
