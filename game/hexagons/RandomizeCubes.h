#pragma once
// The hexagon hall's field of columns, laid out on a triangular lattice. When enabled it
// (re)builds the process-wide table of lattice points that HexPosition snaps to; before its
// first frame it gives every column renderer its own random shader phase ("_Offset", through a
// property block, so the columns' shared material stays untouched) and lists its columns for
// the impact wave. Column i of Hexagons() pairs with entry i of Offsets() when every column is
// a direct child carrying exactly one mesh renderer and the field itself carries none.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Game::Hexagons {

class RandomizeCubes : public Engine::Component {
public:
    // Columns per side of the field the authoring operations build.
    static constexpr float count = 30.0f;
    // Lattice points per side of the table of allowed positions.
    static constexpr int countPositions = 100;
    static constexpr int TargetFrameRate = 90;

    static void Describe(Engine::FieldList<RandomizeCubes>& f) {
        f.Field("_prefab", &RandomizeCubes::_prefab).Field("size", &RandomizeCubes::size);
    }

    // The hexagon size that sets the lattice spacing (neighbouring centres 1.5 * size apart).
    float size = 1.0f;

    // Entry i * countPositions + j is lattice point (i, j) as (x, z); empty until a field is
    // enabled, rebuilt by each field that is enabled after.
    static const std::vector<glm::vec2>& AllowedPositions() { return _allowedPositions; }
    // Shader property id of "_Offset".
    static int Offset();

    float Height() const { return height; }
    float Vert() const { return vert; }
    float Width() const { return width; }
    // The field's direct children, in child order, listed before its first frame.
    const std::vector<Engine::Ref<Engine::SceneObject>>& Hexagons() const { return _hexagons; }
    // One phase in [0, 10000] per column renderer, in the order the renderers were found.
    const std::vector<float>& Offsets() const { return _offsets; }

    void OnEnable() override;
    void OnStart() override;

    // Authoring: makes count x count copies of `_prefab` (its mesh renderer and scale) as
    // children named "i  j", each turned to one of six orientations. Not called by the game.
    void SpawnHexagonal();
    // Authoring: puts the first count x count columns on the lattice at height 0; throws when
    // there are fewer.
    void ArrangeHexagonal();

private:
    void RecomputeSizes();
    void PreparePositions();
    void RandomizeChildren();
    void LoadHexagonal();

    static inline std::vector<glm::vec2> _allowedPositions;

    Engine::Ref<Engine::SceneObject> _prefab;
    float height = 0.0f;
    float vert = 0.0f;
    float width = 0.0f;
    std::vector<Engine::Ref<Engine::SceneObject>> _hexagons;
    std::vector<float> _offsets;
};

}  // namespace Game::Hexagons
