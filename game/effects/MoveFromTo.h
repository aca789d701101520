#pragma once
// Swings an object to and fro between two world points on a sine: it starts half-way, reaches
// `_to` a quarter of `_duration` later, `_from` at three quarters, and is back half-way after
// `_duration`. Left out, `_transform` is this object and `_from` where it stands when created.

#include <glm/glm.hpp>
#include <optional>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Game::Effects {

class MoveFromTo : public Engine::Component {
public:
    static void Describe(Engine::FieldList<MoveFromTo>& f) {
        f.Field("_transform", &MoveFromTo::_transform)
            .Field("_from", &MoveFromTo::_from)
            .Field("_to", &MoveFromTo::_to)
            .Field("_duration", &MoveFromTo::_duration);
    }

    void OnCreate() override;
    void OnUpdate() override;

    // 0 at `_from`, 1 at `_to`, for a time since the start.
    static float Share(float time, float duration);

private:
    Engine::Ref<Engine::SceneObject> _transform;
    std::optional<glm::vec3> _from;
    glm::vec3 _to{0.0f};
    float _duration = 1.0f;
    float _time = 0.0f;
};

}  // namespace Game::Effects
