// What a frame of the game costs against the same per-item work written as a plain C++ loop, in
// one run, so the frame loop's overhead is a ratio rather than two figures from two machines:
//
//   TrivialComponents: 10,000 components whose per-frame step adds one; the plain loop makes
//     the same virtual call on each.
//   RatSwarm: 500 rats let loose on 20 long paths, running at the prison's speed (4.5 m/s),
//     the paths re-evaluated on their slots; the plain loop walks the same polylines with one
//     rotation per segment and writes positions and rotations into arrays.
//   ImpactWave: the hexagon hall's 900 columns with the hall's ranges (9 and 60) and the impact
//     moving as a walking player does; the plain loop computes each column's value and writes
//     the changed ones into an array.
//
// "Frame/X" is one whole World::Step, "Plain/X" the loop. Every steady frame must allocate
// nothing; the exit status is 1 when one does (or when a frame does not do its work).
//
//   build/default/bench/frame_ratio_bench --benchmark_repetitions=5
//   build/default/bench/frame_ratio_bench --quick    (a few frames each: the allocation gate)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "bench/support/Ratios.h"
#include "engine/EngineComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/hexagons/Impact.h"
#include "game/rats/RatSpawner.h"
#include "game/rats/Spline.h"

namespace {

using namespace Engine;

constexpr double FrameDelta = 1.0 / 60.0;
bool g_failed = false;
bool g_quick = false;

void Fail(benchmark::State& state, const std::string& why) {
    g_failed = true;
    state.SkipWithError(why.c_str());
}

// Counts the allocations of the measured frames and fails the run when there are any.
class AllocationGate {
public:
    explicit AllocationGate(benchmark::State& state) : _state(state) {
        // Building a world allocates; a zero count here means the counter is not installed.
        if (Bench::AllocationCount() == 0) Fail(state, "the allocation counter is not installed");
        _before = Bench::AllocationCount();
    }
    ~AllocationGate() {
        const uint64_t allocations = Bench::AllocationCount() - _before;
        _state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(_state.iterations());
        if (allocations > 0) Fail(_state, "steady frames allocate on the heap");
    }
    AllocationGate(const AllocationGate&) = delete;
    AllocationGate& operator=(const AllocationGate&) = delete;

private:
    benchmark::State& _state;
    uint64_t _before = 0;
};

// ---- 10,000 trivial components -------------------------------------------------------------

constexpr int TrivialCount = 10000;

class Counter : public Component {
public:
    void OnUpdate() override { ++updates; }
    uint64_t updates = 0;
};

struct Trivial {
    World world;
    std::vector<Component*> counters;
    Trivial() {
        counters.reserve(TrivialCount);
        for (int i = 0; i < TrivialCount; ++i)
            counters.push_back(&world.CreateObject("Object").AddComponent<Counter>());
        for (int i = 0; i < 10; ++i) world.Step(FrameDelta);
    }
    uint64_t Updates() const { return static_cast<Counter*>(counters.back())->updates; }
};

void FrameTrivial(benchmark::State& state) {
    Trivial t;
    const uint64_t before = t.Updates();
    {
        AllocationGate gate(state);
        for (auto _ : state) t.world.Step(FrameDelta);
    }
    if (t.Updates() - before != static_cast<uint64_t>(state.iterations()))
        Fail(state, "a component missed a frame");
}

void PlainTrivial(benchmark::State& state) {
    Trivial t;
    const uint64_t before = t.Updates();
    for (auto _ : state)
        for (Component* c : t.counters) c->OnUpdate();
    if (t.Updates() - before != static_cast<uint64_t>(state.iterations()))
        Fail(state, "a component missed a frame");
}

// ---- 500 rats on their paths ---------------------------------------------------------------

constexpr int SwarmRats = 500;
constexpr int SwarmPaths = 20;
constexpr int SwarmSamples = 20;
constexpr float SwarmSpeed = 4.5f;  // the prison's swarm
// About 230 m from the first marker to the target: at 4.5 m/s no rat arrives within the frames
// measured (MaxSwarmFrames), so every frame is one of rats running.
constexpr int MaxSwarmFrames = 2500;

glm::vec3 Marker(int path, int marker) {
    const float x = static_cast<float>(path - SwarmPaths / 2);
    switch (marker) {
        case 0:
            return {x * 3.0f, 0.0f, 240.0f};
        case 1:
            return {x, 0.0f, 120.0f + static_cast<float>(path % 3) * 10.0f};
        default:
            return {0.0f, 0.0f, 5.0f};
    }
}

struct Swarm : LevelSource {
    ComponentRegistry registry;
    LevelLoader loader{registry, ""};
    World world;
    ScopedCapture quiet;  // no death controller or heartbeat in this world; not the subject
    std::string text;

    Swarm() {
        RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        auto vec = [](glm::vec3 v) {
            return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                   std::to_string(v.z) + "]";
        };
        text = R"({ "objects": [ { "name": "Target", "position": [0, 0, 0] })";
        std::string paths;
        for (int p = 0; p < SwarmPaths; ++p) {
            text += R"(, { "name": "P)" + std::to_string(p) +
                    R"(", "components": [ { "type": "Spline", "fields": { "_fragments": )" +
                    std::to_string(SwarmSamples) +
                    R"(, "_endTarget": "Target", "_targetOffset": [0, 0.02, 0], "clockwise": )" +
                    (p % 2 ? "1" : "-1") + R"( } } ], "children": [)";
            for (int m = 0; m < 3; ++m)
                text += std::string(m ? ", " : "") + R"({ "name": "M)" + std::to_string(m) +
                        R"(", "position": )" + vec(Marker(p, m)) + " }";
            text += "] }";
            paths += std::string(p ? ", " : "") + "\"P" + std::to_string(p) + "\"";
        }
        std::string list;
        text += R"(, { "name": "Rats", "children": [)";
        // One more than runs: the spawner never lets the last one go.
        for (int r = 0; r <= SwarmRats; ++r) {
            text += std::string(r ? ", " : "") + R"({ "name": "R)" + std::to_string(r) +
                    R"(", "active": false })";
            list += std::string(r ? ", " : "") + "\"Rats/R" + std::to_string(r) + "\"";
        }
        text +=
            R"(] }, { "name": "Swarm", "components": [ { "type": "RatSpawner", "fields": { "_splines": [)" +
            paths + R"(], "_rats": [)" + list +
            R"(], "_target": "Target", "_delay": 0.001, "_ratsPerSecond": 1000000, "_speed": )" +
            std::to_string(SwarmSpeed) +
            R"(, "_minRadius": 0.35, "_maxRadius": 1.3, "_minHeight": 0.02, "_maxHeight": 1.5, "_circularSpeed": 2.4, "_verticalSpeed": 2.2 } } ] } ] })";
        world.SetLevelSource(this);
        if (std::string error = world.LoadLevelNow("Swarm"); !error.empty())
            throw std::runtime_error(error);
        world.Step(FrameDelta);
        world.Step(1.5);  // the release clock passes 0: every rat goes, and runs 7 m at once
        for (int i = 0; i < 10; ++i) world.Step(FrameDelta);
    }
    Result Build(World& w, const std::string& name) override {
        return loader.BuildFromText(w, name + ".json", text);
    }
    Game::Rats::RatSpawner& Spawner() {
        return *world.Find("Swarm")->GetComponent<Game::Rats::RatSpawner>();
    }
};

int64_t SwarmFrames() { return g_quick ? 5 : MaxSwarmFrames; }

void FrameSwarm(benchmark::State& state) {
    Swarm swarm;
    Game::Rats::RatSpawner& spawner = swarm.Spawner();
    if (spawner.ActiveRats().size() != SwarmRats) return Fail(state, "not every rat runs");
    {
        AllocationGate gate(state);
        for (auto _ : state) swarm.world.Step(FrameDelta);
    }
    if (spawner.ActiveRats().size() != SwarmRats) Fail(state, "a rat left its path while measured");
    state.counters["rats"] = SwarmRats;
}

// The same paths and rats as plain data: each path's markers, its samples and one rotation per
// segment; each rat a path, a segment and a distance, its pose written to two arrays.
struct PlainPath {
    std::vector<glm::vec3> markers, scratch, samples;
    std::vector<glm::quat> turns;
    int slot = 0;
};
struct PlainRat {
    int path = 0;
    int segment = 0;
    float distance = 0.0f;
};

void Evaluate(PlainPath& path) {
    const std::size_t n = path.samples.size();
    for (std::size_t s = 0; s < n; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(n - 1);
        path.scratch = path.markers;
        for (std::size_t count = path.scratch.size(); count > 1; --count)
            for (std::size_t i = 0; i + 1 < count; ++i)
                path.scratch[i] += (path.scratch[i + 1] - path.scratch[i]) * t;
        path.samples[s] = path.scratch.front();
    }
    static const glm::quat NoseTurn = Math::Euler(-90.0f, 0.0f, 0.0f);
    for (std::size_t s = 0; s + 1 < n; ++s)
        path.turns[s] =
            Math::LookRotation(path.samples[s + 1] - path.samples[s], Math::Up) * NoseTurn;
}

void PlainSwarm(benchmark::State& state) {
    std::vector<PlainPath> paths(SwarmPaths);
    for (int p = 0; p < SwarmPaths; ++p) {
        PlainPath& path = paths[static_cast<std::size_t>(p)];
        for (int m = 0; m < 3; ++m) path.markers.push_back(Marker(p, m));
        path.markers.push_back({0.0f, 0.02f, 0.0f});
        path.scratch = path.markers;
        path.samples.resize(SwarmSamples);
        path.turns.resize(SwarmSamples - 1);
        path.slot = p;
        Evaluate(path);
    }
    std::vector<PlainRat> rats(SwarmRats);
    for (int r = 0; r < SwarmRats; ++r)
        rats[static_cast<std::size_t>(r)].path = (r * 7) % SwarmPaths;
    std::vector<glm::vec3> positions(SwarmRats);
    std::vector<glm::quat> rotations(SwarmRats);
    const float step = SwarmSpeed * static_cast<float>(FrameDelta);
    uint64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (PlainPath& path : paths)
            if (path.slot < 2 || frame % static_cast<uint64_t>(path.slot) == 0) Evaluate(path);
        for (std::size_t r = 0; r < rats.size(); ++r) {
            PlainRat& rat = rats[r];
            const PlainPath& path = paths[static_cast<std::size_t>(rat.path)];
            rat.distance += step;
            const int last = static_cast<int>(path.samples.size()) - 1;
            for (int i = rat.segment; i < last; ++i) {
                const glm::vec3 a = path.samples[static_cast<std::size_t>(i)];
                const glm::vec3 segment = path.samples[static_cast<std::size_t>(i) + 1] - a;
                const float length = glm::length(segment);
                if (rat.distance <= length) {
                    rat.segment = i;
                    positions[r] = a + segment * (rat.distance / length);
                    rotations[r] = path.turns[static_cast<std::size_t>(i)];
                    break;
                }
                rat.distance -= length;
            }
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(rotations.data());
        benchmark::ClobberMemory();
    }
    state.counters["rats"] = SwarmRats;
}

// ---- the impact wave over the hall ---------------------------------------------------------

constexpr float MinRange = 9.0f, MaxRange = 60.0f;  // levels/Hexagons.json

glm::vec3 Column(int i, int j) {
    return {1.299038f * static_cast<float>(i + j), 0.0f, 0.75f * static_cast<float>(i - j)};
}

// Where the impact is in frame `frame`: a walk at 4 m/s round a circle over the middle of the
// hall, so that columns keep entering and leaving the wave.
glm::vec3 ImpactAt(uint64_t frame) {
    const float angle = static_cast<float>(frame) * static_cast<float>(FrameDelta) * 4.0f / 12.0f;
    return {39.0f + 12.0f * std::cos(angle), 0.0f, 12.0f * std::sin(angle)};
}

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
            for (int j = 0; j < 30; ++j) {
                const glm::vec3 p = Column(i, j);
                text +=
                    std::string(i + j ? ", " : "") + R"({ "name": ")" + std::to_string(i) + "  " +
                    std::to_string(j) + R"(", "position": [)" + std::to_string(p.x) + ", 0, " +
                    std::to_string(p.z) +
                    R"(], "components": [ { "type": "MeshRenderer", "fields": { "_mesh": { "kind": "Cylinder", "sides": 6 } } } ] })";
            }
        text += R"(] }, { "name": "Wave", "components": [ { "type": "Impact",
                    "fields": { "_hexagons": "Field", "minRange": )" +
                std::to_string(MinRange) + R"(, "maxRange": )" + std::to_string(MaxRange) +
                " } } ] } ] }";
        world.SetLevelSource(this);
        if (std::string error = world.LoadLevelNow("Hall"); !error.empty())
            throw std::runtime_error(error);
        wave = world.Find("Wave");
        // One lap first: a column's first write grows its renderer's block.
        for (uint64_t f = 0; f < 1200; ++f) Frame();
    }
    void Frame() {
        wave->GetTransform().SetPosition(ImpactAt(frame++));
        world.Step(FrameDelta);
    }
    Result Build(World& w, const std::string& name) override {
        return loader.BuildFromText(w, name + ".json", text);
    }
    SceneObject* wave = nullptr;
    uint64_t frame = 0;
};

void FrameImpact(benchmark::State& state) {
    Hall hall;
    const auto& powers = hall.wave->GetComponent<Game::Hexagons::Impact>()->Powers();
    const std::vector<float> start = powers;
    {
        AllocationGate gate(state);
        for (auto _ : state) hall.Frame();
    }
    if (powers == start) Fail(state, "the wave wrote no column");
    state.counters["columns"] = static_cast<double>(powers.size());
}

void PlainImpact(benchmark::State& state) {
    std::vector<glm::vec3> positions;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) positions.push_back(Column(i, j));
    std::vector<float> powers(positions.size(), 0.0f);
    std::vector<glm::vec2> written(positions.size(), glm::vec2(0.0f));  // scale and phase
    std::vector<float> phases(positions.size(), 0.5f);
    uint64_t frame = 0;
    auto run = [&] {
        const glm::vec3 c = ImpactAt(frame++);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const glm::vec3 d = positions[i] - c;
            const float s = glm::dot(d, d);
            const float v = s >= MaxRange  ? 1.0f
                            : s < MinRange ? 0.0f
                                           : (s - MinRange) / (MaxRange - MinRange);
            const float change = powers[i] - v;
            if (change <= 0.01f && change >= -0.01f) continue;
            powers[i] = v;
            written[i] = {v, phases[i]};
        }
        benchmark::DoNotOptimize(written.data());
        benchmark::ClobberMemory();
    };
    for (int f = 0; f < 1200; ++f) run();
    for (auto _ : state) run();
    state.counters["columns"] = static_cast<double>(positions.size());
}

void Register(const char* name, void (*fn)(benchmark::State&), int64_t quickFrames,
              int64_t maxFrames = 0) {
    auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond);
    if (g_quick)
        b->Iterations(quickFrames);
    else if (maxFrames > 0)
        b->Iterations(maxFrames);
}

}  // namespace

int main(int argc, char** argv) {
    // Our own flag, taken out before the library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            g_quick = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    Register("Frame/TrivialComponents", FrameTrivial, 5);
    Register("Plain/TrivialComponents", PlainTrivial, 5);
    Register("Frame/RatSwarm", FrameSwarm, 5, SwarmFrames());
    Register("Plain/RatSwarm", PlainSwarm, 5, SwarmFrames());
    Register("Frame/ImpactWave", FrameImpact, 5);
    Register("Plain/ImpactWave", PlainImpact, 5);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!g_quick)
        reporter.PrintRatios({{"TrivialComponents", 2.5}, {"RatSwarm", 3.0}, {"ImpactWave", 3.0}});
    std::fflush(stdout);
    return g_failed ? 1 : 0;
}
