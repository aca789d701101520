#include "game/hexagons/HexPosition.h"

#include "engine/math/Math.h"
#include "game/hexagons/RandomizeCubes.h"

namespace Game::Hexagons {

void HexPosition::OnEnable() {
    Engine::Transform& transform = GetTransform();
    const glm::vec3 p = transform.Position();
    const auto& allowed = RandomizeCubes::AllowedPositions();
    // The first point close enough wins, not the nearest: the table's order decides ties.
    for (std::size_t k = 0; k < allowed.size(); ++k) {
        const glm::vec2 a = allowed[k];
        if (glm::length(glm::vec2(p.x - a.x, p.z - a.y)) >= SnapDistance) continue;
        transform.SetPosition(glm::vec3(a.x, p.y, a.y));
        // 60 degrees per index step; reduced first so that large indices lose no precision.
        const float yaw = 60.0f * static_cast<float>(k % 6) + 30.0f;
        transform.SetRotation(Engine::Math::AngleAxis(yaw, Engine::Math::Up));
        return;
    }
}

}  // namespace Game::Hexagons
