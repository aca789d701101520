#pragma once
// A perspective view of the world from its scene object's transform, looking along its forward
// (+z), y up. Screen points are pixels from the bottom-left corner of the screen (see Screen).

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/level/Fields.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialField.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace Engine {

class RenderSystem;

class Camera : public Component {
public:
    ~Camera() override;
    // Joins and leaves the world's render system.
    void OnEnable() override;
    void OnDisable() override;

    // The first active, enabled camera tagged "MainCamera" in the current world, in hierarchy
    // order; null when there is none.
    static Camera* Main();

    // Vertical field of view in degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }
    // Width over height: the authored value when positive, else the screen's.
    float Aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect = 0.0f; }
    // Cameras draw in increasing depth; later ones draw over earlier ones.
    int Depth() const { return _depth; }
    void SetDepth(int depth) { _depth = depth; }
    // Bit i set: objects on layer i are seen (-1, every bit, sees all layers).
    int CullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }
    bool SeesLayer(int layer) const { return (static_cast<uint32_t>(_cullingMask) >> layer) & 1u; }
    glm::vec4 BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const glm::vec4& c) { _backgroundColor = c; }
    // Asks the backend to keep a depth texture of this camera's image for its full-screen pass.
    bool DepthTexture() const { return _depthTexture; }
    void SetDepthTexture(bool on) { _depthTexture = on; }
    // A full-screen pass after the camera has drawn: the camera draws into an image, then this
    // material's shader draws the final picture from it. Its shader reads the image as _MainTex
    // and, with DepthTexture on, the depth as _CameraDepthTexture (0 near .. 1 far, not linear);
    // uNearFar holds the clip distances. Null for none.
    const std::shared_ptr<Material>& PostPass() const { return _postPass; }
    void SetPostPass(std::shared_ptr<Material> material) { _postPass = std::move(material); }

    int PixelWidth() const;
    int PixelHeight() const;

    glm::mat4 ViewMatrix() const;
    // Left-handed perspective, clip depth -1 (near) to 1 (far).
    glm::mat4 ProjectionMatrix() const;
    Frustum GetFrustum() const { return Frustum(ProjectionMatrix() * ViewMatrix()); }

    // The ray from the near plane through the pixel, going away from the camera.
    Ray ScreenPointToRay(const glm::vec2& pixel) const;
    // Pixel x and y from the bottom-left corner; z is the distance in front of the camera along
    // its forward axis (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    static void Describe(FieldList<Camera>& f);

private:
    friend class RenderSystem;
    RenderSystem* _system = nullptr;  // the render system it has joined, null none
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    float _aspect = 0.0f;
    int _depth = 0;
    int _cullingMask = -1;
    glm::vec4 _backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool _depthTexture = false;
    std::shared_ptr<Material> _postPass;
};

}  // namespace Engine
