#pragma once
// Drives the "_Scale" shader value of every column of a hexagon field from the column's squared
// distance to this object: 0 inside minRange, 1 from maxRange on, rising linearly with the
// squared distance in between. Columns are taken to stand still within the field: their places
// in it and their renderers are looked up once (again only when the field's column count
// changes), and their places in the world are worked out again only when the field itself moves
// (the tilt panel turns the whole hall). A column is written
// only when its value moved by more than ChangeThreshold, so a still impact costs no renderer
// updates. Values go through a property block, never the shared material.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/scene/Component.h"
#include "game/hexagons/RandomizeCubes.h"

namespace Game::Hexagons {

class Impact : public Engine::Component {
public:
    static constexpr float ChangeThreshold = 0.01f;

    static void Describe(Engine::FieldList<Impact>& f) {
        f.Field("_hexagons", &Impact::_hexagons)
            .Field("minRange", &Impact::minRange)
            .Field("maxRange", &Impact::maxRange);
    }

    // Bounds on the squared distance: the radii are their square roots.
    float minRange = 0.0f;
    float maxRange = 0.0f;

    // Shader property ids of "_Scale" and "_Offset".
    static int Scale();
    static int Offset() { return RandomizeCubes::Offset(); }

    // The value for a column at squared distance `squaredDistance`.
    float ValueAt(float squaredDistance) const;
    // The last value written for each column (0 before any write).
    const std::vector<float>& Powers() const { return _powers; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void RebuildCaches(const RandomizeCubes& field);

    Engine::Ref<RandomizeCubes> _hexagons;
    std::vector<Engine::Ref<Engine::MeshRenderer>> _meshes;
    std::vector<float> _powers;
    std::vector<glm::vec3> _local;      // in the field's space
    std::vector<glm::vec3> _positions;  // in the world, as of _fieldStamp
    uint64_t _fieldStamp = 0;
    // Where the values were last worked out from, and with which ranges: unchanged, with the
    // field where it was, every value is too, so the pass over them is skipped.
    glm::vec3 _lastCentre{0.0f};
    glm::vec2 _lastRanges{-1.0f};
    // Refilled for every column written; applying copies it into the renderer.
    Engine::PropertyBlock _block;
};

}  // namespace Game::Hexagons
