#pragma once
// A face that pushes out of a wall and sinks back: the wall trap on "_Transition" of the wall's
// own material, whose shader draws the face.

#include "engine/render/ShaderProperty.h"
#include "game/scares/WallTrap.h"

namespace Game {

class FaceTrap : public WallTrap {
public:
    static inline const int Transition = Engine::ShaderProperty::Id("_Transition");

    static constexpr const char* SurfaceField = "WallRenderer";

    FaceTrap() : WallTrap(Transition) {}

    template <class List>
    static void Describe(List& f) {
        DescribeTrap(f, SurfaceField);
    }
};

}  // namespace Game
