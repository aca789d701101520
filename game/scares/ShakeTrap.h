#pragma once
// A surface that shakes and calms down: the wall trap on "_Power" of the renderer's own material.

#include "engine/render/ShaderProperty.h"
#include "game/scares/WallTrap.h"

namespace Game {

class ShakeTrap : public WallTrap {
public:
    static inline const int PowerId = Engine::ShaderProperty::Id("_Power");

    static constexpr const char* SurfaceField = "Renderer";

    ShakeTrap() : WallTrap(PowerId) {}

    template <class List>
    static void Describe(List& f) {
        DescribeTrap(f, SurfaceField);
    }
};

}  // namespace Game
