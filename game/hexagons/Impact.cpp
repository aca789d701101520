/*
 * Turns squared distances between this object and a field's columns into per-renderer shader
 * values. Each update works in stages: look the columns up again if their count changed, refresh
 * world positions if the field's stamp changed, then compare each column's value with the last one
 * written and push the differences. With field, centre and ranges all unchanged, it returns before
 * the last stage.
 */
#include "game/hexagons/Impact.h"

#include "engine/log/Log.h"
#include "engine/render/ShaderProperty.h"

namespace Game::Hexagons {

int Impact::Scale() {
    static const int id = Engine::ShaderProperty::Id("_Scale");
    return id;
}

// Testing maxRange first turns equal or reversed bounds into a hard step at maxRange and keeps
// them away from the division. With bounds 4 and 16, a column 3 units away has s = 9 and gets 5 /
// 12, about 0.42, though it stands midway between the radii 2 and 4.
float Impact::ValueAt(float s) const {
    if (s >= maxRange) return 1.0f;
    if (s < minRange) return 0.0f;
    // Reached only with minRange <= s < maxRange, so the divisor is positive.
    return (s - minRange) / (maxRange - minRange);
}

void Impact::OnStart() {
    if (!_hexagons)
        Engine::Log::Error(Path() + ": _hexagons names no hexagon field; nothing is driven", this);
}

void Impact::RebuildCaches(const RandomizeCubes& field) {
    const auto& columns = field.Hexagons();
    const std::size_t n = columns.size();
    _local.assign(n, glm::vec3(0.0f));
    _positions.assign(n, glm::vec3(0.0f));
    // The zeroed positions are placeholders: a field stamp that differs from this 0 makes OnUpdate
    // compute the real ones.
    _fieldStamp = 0;
    _powers.assign(n, 0.0f);
    _meshes.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        Engine::SceneObject* column = columns[i].Get();
        // A lost column keeps its slot with an empty renderer handle, so later indices still match
        // Hexagons() and Offsets().
        if (!column) continue;
        _local[i] = field.GetTransform().InverseTransformPoint(column->GetTransform().Position());
        if (auto* renderer = column->GetComponentInChildren<Engine::MeshRenderer>())
            _meshes[i] = renderer->GetRefAs<Engine::MeshRenderer>();
    }
}

void Impact::OnUpdate() {
    const RandomizeCubes* field = _hexagons.Get();
    if (!field) return;
    const glm::vec3 c = GetTransform().Position();
    const std::size_t n = field->Hexagons().size();
    if (_positions.size() != n || _powers.size() != n || _meshes.size() != n) RebuildCaches(*field);
    const Engine::Transform& place = field->GetTransform();
    if (const uint64_t stamp = place.WorldStamp(); stamp != _fieldStamp) {
        const glm::mat4& toWorld = place.LocalToWorld();
        for (std::size_t i = 0; i < n; ++i)
            _positions[i] = glm::vec3(toWorld * glm::vec4(_local[i], 1.0f));
        _fieldStamp = stamp;
    } else if (c == _lastCentre && _lastRanges == glm::vec2(minRange, maxRange)) {
        return;
    }
    _lastCentre = c;
    _lastRanges = glm::vec2(minRange, maxRange);
    const auto& offsets = field->Offsets();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 d = _positions[i] - c;
        const float v = ValueAt(glm::dot(d, d));
        const float change = _powers[i] - v;
        // Measured against the last written value, so slow drift adds up: after 0.50 is written,
        // 0.505 is skipped but 0.512 goes out.
        if (change <= ChangeThreshold && change >= -ChangeThreshold) continue;
        Engine::MeshRenderer* renderer = _meshes[i].Get();
        if (!renderer) continue;
        _powers[i] = v;
        _block.SetFloat(Scale(), v);
        // Applying a block replaces the renderer's whole block, so the phase goes with it. A
        // field whose columns do not line up with its phases keeps each column's own phase.
        if (i < offsets.size())
            _block.SetFloat(Offset(), offsets[i]);
        else
            _block.SetFloat(Offset(), renderer->Block().GetFloat(Offset()));
        renderer->SetPropertyBlock(_block);
    }
}

}  // namespace Game::Hexagons
