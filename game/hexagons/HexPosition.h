#pragma once
// Snaps an object (a column, a prop) onto the nearest point of the hexagon lattice when it is
// enabled, keeping its height, and turns it to the orientation that point's index picks. Relies
// on a field having been enabled first; with no lattice point within SnapDistance it stays put.

#include "engine/scene/Component.h"

namespace Game::Hexagons {

class HexPosition : public Engine::Component {
public:
    // Ground-plane distance within which a lattice point captures the object.
    static constexpr float SnapDistance = 0.7f;

    void OnEnable() override;
};

}  // namespace Game::Hexagons
