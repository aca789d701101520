// Steady-frame cost of the rats' paths and the hexagon hall. Neither may allocate once running:
// every operator new made while the measured calls run is counted and reported per call.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/EngineComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/hexagons/Impact.h"
#include "game/hexagons/RandomizeCubes.h"
#include "game/rats/Spline.h"

namespace {

using namespace Engine;
using Game::Rats::Spline;

// A spline of `markers` children in a zigzag, 15 samples, already started and evaluated once.
Spline& MakePath(World& world, int markers, const std::string& name) {
    SceneObject& path = world.CreateObject(name);
    for (int i = 0; i < markers; ++i)
        world.CreateObject("M" + std::to_string(i), &path)
            .GetTransform()
            .SetPosition({static_cast<float>(i) * 2.0f, 0.0f, (i % 2) ? 1.5f : -1.5f});
    return path.AddComponent<Spline>();
}

// One evaluation of one path (slot 0 evaluates on every call), with the last marker moving as a
// player would.
void SplineEvaluation(benchmark::State& state) {
    World world;
    const int markers = static_cast<int>(state.range(0));
    Spline& path = MakePath(world, markers, "Path");
    world.Step(1.0 / 60.0);
    Transform& end = path.GetSceneObject().Children().back()->GetTransform();
    long long calls = 0;
    long long before = Bench::AllocationCount();
    for (auto _ : state) {
        end.SetPosition({static_cast<float>(calls % 7), 0.0f, 3.0f});
        path.OnUpdate();
        benchmark::DoNotOptimize(path.Results().back());
        ++calls;
    }
    state.counters["allocs/eval"] = benchmark::Counter(
        static_cast<double>(Bench::AllocationCount() - before) / static_cast<double>(calls));
    state.counters["markers"] = markers;
}
BENCHMARK(SplineEvaluation)->Arg(3)->Arg(6)->Arg(12)->Arg(24);

// A swarm's worth of paths stepping with the world frame by frame: 40 paths of 6 markers over
// the 20 slots. The allocations counted are those made during the paths' own updates.
void SwarmPathsPerFrame(benchmark::State& state) {
    World world;
    std::vector<Spline*> paths;
    for (int i = 0; i < 40; ++i) paths.push_back(&MakePath(world, 6, "Path" + std::to_string(i)));
    world.Step(1.0 / 60.0);
    long long frames = 0;
    long long allocations = 0;
    for (auto _ : state) {
        world.Clock().BeginFrame(1.0 / 60.0);
        long long before = Bench::AllocationCount();
        for (Spline* path : paths) path->OnUpdate();
        allocations += Bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(SwarmPathsPerFrame);

// The hall at its full size: a 30 x 30 field of hexagon columns on the lattice and an impact.
struct Hall : LevelSource {
    ComponentRegistry registry;
    LevelLoader loader{registry, ""};
    World world;
    std::string text;

    Hall() {
        RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        text = R"({ "objects": [ { "name": "Field", "components": [ { "type": "RandomizeCubes" } ],
                    "children": [)";
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 30; ++j)
                text +=
                    std::string(i + j ? ", " : "") + R"({ "name": ")" + std::to_string(i) + "  " +
                    std::to_string(j) + R"(", "position": [)" +
                    std::to_string(1.299038f * (i + j)) + ", 0, " +
                    std::to_string(0.75f * (i - j)) +
                    R"(], "components": [ { "type": "MeshRenderer", "fields": { "_mesh": { "kind": "Cylinder", "sides": 6 } } } ] })";
        text += R"(] }, { "name": "Impact", "components": [ { "type": "Impact",
                    "fields": { "_hexagons": "Field", "minRange": 16, "maxRange": 100 } } ] } ] })";
        world.SetLevelSource(this);
        if (std::string error = world.LoadLevelNow("Hall"); !error.empty())
            throw std::runtime_error(error);
        world.Step(1.0 / 90.0);
    }
    Result Build(World& w, const std::string& name) override {
        return loader.BuildFromText(w, name + ".json", text);
    }
};

// The wave sweeping across the hall: about a fifth of the columns change enough to be written
// each update.
void ImpactSweep(benchmark::State& state) {
    Hall hall;
    SceneObject& impact = *hall.world.Find("Impact");
    auto& wave = *impact.GetComponent<Game::Hexagons::Impact>();
    // One sweep first: a column's first scale write grows its renderer's block by one value.
    for (int i = 0; i < 400; ++i) {
        impact.GetTransform().SetPosition({static_cast<float>(i) * 0.2f - 2.0f, 0.0f, 0.0f});
        wave.OnUpdate();
    }
    long long updates = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const float x = static_cast<float>(updates % 400) * 0.2f - 2.0f;
        impact.GetTransform().SetPosition({x, 0.0f, 0.0f});
        long long before = Bench::AllocationCount();
        wave.OnUpdate();
        allocations += Bench::AllocationCount() - before;
        ++updates;
    }
    state.counters["allocs/update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(updates));
    state.counters["columns"] = static_cast<double>(wave.Powers().size());
}
BENCHMARK(ImpactSweep);

// A still impact: nothing to write, only the distance test per column.
void ImpactStill(benchmark::State& state) {
    Hall hall;
    auto& wave = *hall.world.Find("Impact")->GetComponent<Game::Hexagons::Impact>();
    wave.OnUpdate();
    long long before = Bench::AllocationCount();
    for (auto _ : state) wave.OnUpdate();
    state.counters["allocs/update"] =
        benchmark::Counter(static_cast<double>(Bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(ImpactStill);

}  // namespace

BENCHMARK_MAIN();
