/*
 * Holds one lattice formula used twice: to fill the shared table of snap points on enable, and to
 * place authored columns. At start it walks the active hierarchy to give renderers their phases,
 * then lists the direct children. The authoring path is separate: SpawnHexagonal creates the
 * columns at the origin and ArrangeHexagonal then spreads them out, in that order.
 */
#include "game/hexagons/RandomizeCubes.h"

#include <stdexcept>

#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/ShaderProperty.h"
#include "engine/scene/World.h"

namespace Game::Hexagons {

namespace {

constexpr int Side = static_cast<int>(RandomizeCubes::count);

// Depth-first over the object and its active descendants, the order the engine lists them in.
void CollectRenderers(Engine::SceneObject& object, std::vector<Engine::MeshRenderer*>& out) {
    // An inactive object cuts off its whole subtree, so renderers below it get no phase; pairing
    // phases with columns by index therefore also needs every column active.
    if (!object.ActiveSelf()) return;
    for (auto* renderer : object.GetComponents<Engine::MeshRenderer>()) out.push_back(renderer);
    for (const auto& child : object.Children()) CollectRenderers(*child, out);
}

}  // namespace

int RandomizeCubes::Offset() {
    static const int id = Engine::ShaderProperty::Id("_Offset");
    return id;
}

// The last factor is half the square root of 3. Size 1 gives height 2, vert 1.5 and width about
// 1.732.
void RandomizeCubes::RecomputeSizes() {
    height = 2.0f * size;
    vert = 2.0f * size * 3.0f * 0.25f;
    width = 2.0f * size * 0.8660254f;
}

// Done on enable rather than at start because HexPosition reads the table in its own OnEnable.
void RandomizeCubes::OnEnable() { PreparePositions(); }

void RandomizeCubes::PreparePositions() {
    RecomputeSizes();
    // A table, so that snapping is a scan of plain numbers with no trigonometry.
    _allowedPositions.assign(static_cast<std::size_t>(countPositions) * countPositions,
                             glm::vec2(0.0f));
    // For size 1, point (1, 0) lies at x 1.299, z 0.75 and point (0, 1) at x 1.299, z -0.75, both
    // 1.5 from the origin.
    for (int i = 0; i < countPositions; ++i)
        for (int j = 0; j < countPositions; ++j)
            _allowedPositions[static_cast<std::size_t>(i * countPositions + j)] = glm::vec2(
                width * static_cast<float>(i + j) * 0.75f, vert * static_cast<float>(i - j) * 0.5f);
}

void RandomizeCubes::OnStart() {
    GetWorld().Clock().SetTargetFrameRate(TargetFrameRate);
    RandomizeChildren();
    LoadHexagonal();
}

void RandomizeCubes::RandomizeChildren() {
    std::vector<Engine::MeshRenderer*> renderers;
    CollectRenderers(GetSceneObject(), renderers);
    // One block for all: applying it copies it, so each renderer keeps its own phase.
    Engine::PropertyBlock block;
    for (auto* renderer : renderers) {
        float phase = Engine::Random::Range(0.0f, 10000.0f);
        _offsets.push_back(phase);
        block.SetFloat(Offset(), phase);
        renderer->SetPropertyBlock(block);
    }
}

void RandomizeCubes::LoadHexagonal() {
    // Emptied first, since SpawnHexagonal appends the columns it creates and they are children
    // too; they would otherwise be listed twice.
    _hexagons.clear();
    for (const auto& child : GetSceneObject().Children()) _hexagons.push_back(child->GetRef());
}

void RandomizeCubes::SpawnHexagonal() {
    Engine::SceneObject* prefab = _prefab.Get();
    if (!prefab) throw std::runtime_error(Path() + ": SpawnHexagonal needs a column in _prefab");
    auto* templateRenderer = prefab->GetComponent<Engine::MeshRenderer>();
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j) {
            Engine::SceneObject& column = GetWorld().CreateObject(
                std::to_string(i) + "  " + std::to_string(j), &GetSceneObject());
            column.GetTransform().SetLocalScale(prefab->GetTransform().LocalScale());
            column.GetTransform().SetPosition(glm::vec3(0.0f));
            // A draw of 2 gives 120 degrees, and the fixed 30 below makes it 150: the same set of
            // angles HexPosition picks from.
            float turn = 60.0f * static_cast<float>(Engine::Random::Range(0, 6));
            column.GetTransform().SetRotation(Engine::Math::AngleAxis(turn, Engine::Math::Up) *
                                              Engine::Math::AngleAxis(30.0f, Engine::Math::Up));
            if (templateRenderer) {
                auto& renderer = column.AddComponent<Engine::MeshRenderer>();
                const Engine::MeshSource& mesh = templateRenderer->Source();
                if (mesh.kind == Engine::MeshKind::Obj)
                    renderer.SetObjMesh(mesh.path);
                else
                    renderer.SetMesh(mesh.kind, mesh.sides);
                // The material is shared by all copies, which is why per-column values go through
                // property blocks.
                renderer.SetSharedMaterial(templateRenderer->SharedMaterial());
            }
            _hexagons.push_back(column.GetRef());
        }
}

void RandomizeCubes::ArrangeHexagonal() {
    const std::size_t needed = static_cast<std::size_t>(Side) * Side;
    // Checked before anything moves, so a short field is left as it was. Handles whose object is
    // gone still count here and are skipped below.
    if (_hexagons.size() < needed)
        throw std::runtime_error(Path() + ": ArrangeHexagonal needs " + std::to_string(needed) +
                                 " columns, the field has " + std::to_string(_hexagons.size()));
    RecomputeSizes();
    // Rows are Side long, so column 31 is point (1, 1) and lands at x 2.598, z 0 for size 1. This
    // must stay the same formula as in PreparePositions, or the columns would stand off the points
    // that HexPosition snaps to.
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j)
            if (Engine::SceneObject* column =
                    _hexagons[static_cast<std::size_t>(i * Side + j)].Get())
                column->GetTransform().SetPosition(
                    glm::vec3(width * static_cast<float>(j + i) * 0.75f, 0.0f,
                              vert * static_cast<float>(i - j) * 0.5f));
}

}  // namespace Game::Hexagons
