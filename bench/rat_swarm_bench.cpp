// Steady-frame cost of the rat swarm's own update, with every rat released: all on their paths
// (speed 0, so each call walks the same segment) or all circling the target. Neither may
// allocate: every operator new made while the measured calls run is counted per update.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/EngineComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/rats/RatSpawner.h"
#include "game/rats/Spline.h"

namespace {

using namespace Engine;

// 20 paths of 4 markers ending at the target, `rats` rats, all released in the second frame.
struct Swarm : LevelSource {
    ComponentRegistry registry;
    LevelLoader loader{registry, ""};
    World world;
    ScopedCapture quiet;  // the kill finds no death controller; that line is not the subject
    std::string text;

    Swarm(int rats, float speed) {
        RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        text = R"({ "objects": [ { "name": "Target", "position": [0, 1, 0] })";
        std::string paths;
        for (int p = 0; p < 20; ++p) {
            const std::string x = std::to_string(p - 10), z = std::to_string(20 + p % 3);
            text +=
                R"(, { "name": "P)" + std::to_string(p) +
                R"(", "components": [ { "type": "Spline", "fields": { "_fragments": 24, "_endTarget": "Target", "clockwise": )" +
                (p % 2 ? "1" : "-1") + R"( } } ], "children": [ { "name": "A", "position": [)" + x +
                ", 0, " + z + R"(] }, { "name": "B", "position": [)" + x +
                R"(, 0, 10] }, { "name": "C", "position": [0, 0, 5] } ] })";
            paths += std::string(p ? ", " : "") + "\"P" + std::to_string(p) + "\"";
        }
        std::string list;
        text += R"(, { "name": "Rats", "children": [)";
        for (int r = 0; r < rats; ++r) {
            text += std::string(r ? ", " : "") + R"({ "name": "R)" + std::to_string(r) +
                    R"(", "active": false })";
            list += std::string(r ? ", " : "") + "\"Rats/R" + std::to_string(r) + "\"";
        }
        text +=
            R"(] }, { "name": "Spawner", "components": [ { "type": "RatSpawner", "fields": { "_splines": [)" +
            paths + R"(], "_rats": [)" + list +
            R"(], "_target": "Target", "_delay": 0.001, "_ratsPerSecond": 100000, "_speed": )" +
            std::to_string(speed) +
            R"(, "_minRadius": 1, "_maxRadius": 3, "_minHeight": 0.2, "_maxHeight": 1, "_circularSpeed": 2, "_verticalSpeed": 3 } } ] } ] })";
        world.SetLevelSource(this);
        if (std::string error = world.LoadLevelNow("Swarm"); !error.empty())
            throw std::runtime_error(error);
        world.Step(1.0 / 60.0);
        world.Step(2.0);  // the release clock passes 0: every rat but the last goes, and moves once
        world.Step(1.0 / 60.0);
    }
    Result Build(World& w, const std::string& name) override {
        return loader.BuildFromText(w, name + ".json", text);
    }
    Game::Rats::RatSpawner& Spawner() {
        return *world.Find("Spawner")->GetComponent<Game::Rats::RatSpawner>();
    }
};

void Measure(benchmark::State& state, float speed, bool circling) {
    const int rats = static_cast<int>(state.range(0));
    Swarm swarm(rats, speed);
    Game::Rats::RatSpawner& spawner = swarm.Spawner();
    const std::size_t expected = static_cast<std::size_t>(rats - 1);
    if ((circling ? spawner.RotatingRats() : spawner.ActiveRats()).size() != expected) {
        state.SkipWithError("the swarm is not in the state measured");
        return;
    }
    long long updates = 0;
    long long allocations = 0;
    for (auto _ : state) {
        long long before = Bench::AllocationCount();
        spawner.OnUpdate();
        allocations += Bench::AllocationCount() - before;
        ++updates;
    }
    state.counters["allocs/update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(updates));
    state.counters["rats"] = rats;
    state.counters["per rat"] =
        benchmark::Counter(static_cast<double>(updates) * rats,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SwarmRunning(benchmark::State& state) { Measure(state, 0.0f, false); }
void SwarmCircling(benchmark::State& state) { Measure(state, 1000.0f, true); }

}  // namespace

BENCHMARK(SwarmRunning)->Arg(50)->Arg(400);
BENCHMARK(SwarmCircling)->Arg(50)->Arg(400);

BENCHMARK_MAIN();
