#pragma once
// A point or spot light. Its reach fades with distance and ends at `range`; a spot light also
// fades towards the edge of its cone, which points along the object's forward.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

enum class LightType : int32_t { Spot = 0, Point = 2 };

template <>
struct EnumNames<LightType> {
    static constexpr std::pair<const char*, LightType> values[] = {{"Spot", LightType::Spot},
                                                                   {"Point", LightType::Point}};
};

class RenderSystem;

class Light : public Component {
public:
    ~Light() override;
    // Joins and leaves the world's render system.
    void OnEnable() override;
    void OnDisable() override;

    LightType Type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    glm::vec4 Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    float Range() const { return _range; }
    void SetRange(float range) { _range = range; }
    // Full cone angle in degrees (spot lights).
    float SpotAngle() const { return _spotAngle; }
    void SetSpotAngle(float degrees) { _spotAngle = degrees; }
    // Casts shadows (the level author marks the key lights; each costs a shadow map).
    bool Shadows() const { return _shadows; }
    void SetShadows(bool on) { _shadows = on; }

    static void Describe(FieldList<Light>& f);

private:
    friend class RenderSystem;
    RenderSystem* _system = nullptr;  // the render system it has joined, null none
    LightType _type = LightType::Point;
    glm::vec4 _color{1.0f};
    float _intensity = 1.0f;
    float _range = 10.0f;
    float _spotAngle = 30.0f;
    bool _shadows = false;
};

}  // namespace Engine
