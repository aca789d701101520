#pragma once
// Moves an object through a list of local positions, one leg per point, each leg starting from
// wherever the object stands then and ending exactly on its point. A leg of no duration is passed
// over. Keeps no state between runs.

#include <glm/glm.hpp>
#include <vector>

#include "game/interaction/ActionBehaviour.h"

namespace Game {

class MoveAction : public ActionBehaviour {
public:
    struct MovePoint {
        glm::vec3 Position{0.0f};  // local position to reach
        float Duration = 0.0f;     // seconds the leg to it takes

        template <class List>
        static void Describe(List& f) {
            f.Field("Position", &MovePoint::Position).Field("Duration", &MovePoint::Duration);
        }
    };

    void Run() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_points", &MoveAction::_points)
            .Field("_transform", &MoveAction::_transform)
            .Field("_delay", &MoveAction::_delay);
    }

private:
    Engine::Routine Do();

    std::vector<MovePoint> _points;
    Engine::Ref<Engine::SceneObject> _transform;
    float _delay = 0.0f;
};

}  // namespace Game
