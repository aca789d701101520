// Per-frame cost of the frame loop and the routine scheduler, and proof that steady frames do
// not touch the heap: a counting global operator new sees every allocation in the process.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/Runner.h"
#include "bench/support/CountingAllocator.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/analytics/AmplitudeProvider.h"
#include "game/analytics/AnalyticsFront.h"

namespace {
bool g_failed = false;  // makes the exit status say what the report says
}  // namespace

namespace {

constexpr double FrameDelta = 1.0 / 60.0;
constexpr int WarmUpFrames = 10;

class Counter : public Engine::Component {
public:
    void OnUpdate() override { ++updates; }
    uint64_t updates = 0;
};

Engine::Routine EveryFrame(uint64_t& ticks) {
    for (;;) {
        co_await Engine::NextFrame();
        ++ticks;
    }
}

Engine::Routine EveryFewSeconds(uint64_t& ticks, double seconds) {
    for (;;) {
        co_await Engine::Seconds(seconds);
        ++ticks;
    }
}

void Fail(benchmark::State& state, const char* why) {
    g_failed = true;
    state.SkipWithError(why);
}

// Steps warm-up frames, then times steady frames and counts what they allocate.
void StepSteadyFrames(benchmark::State& state, Engine::World& world) {
    // Building the world allocates; seeing none means the counting operator new is not in use
    // and a zero below would prove nothing.
    if (Bench::AllocationCount() == 0) Fail(state, "the allocation counter is not installed");
    for (int i = 0; i < WarmUpFrames; ++i) world.Step(FrameDelta);
    uint64_t before = Bench::AllocationCount();
    for (auto _ : state) world.Step(FrameDelta);
    uint64_t allocations = Bench::AllocationCount() - before;
    double perFrame = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["allocs_total"] = static_cast<double>(allocations);
    if (allocations > 0) Fail(state, "steady frames allocate on the heap");
}

void BM_UpdateTenThousandComponents(benchmark::State& state) {
    Engine::World world;
    std::vector<Counter*> counters;
    for (int i = 0; i < 10000; ++i)
        counters.push_back(&world.CreateObject("Object").AddComponent<Counter>());
    StepSteadyFrames(state, world);
    if (counters.back()->updates != static_cast<uint64_t>(state.iterations()) + WarmUpFrames)
        Fail(state, "not every component was updated every frame");
    state.counters["components"] = 10000;
}
BENCHMARK(BM_UpdateTenThousandComponents)->Unit(benchmark::kMicrosecond);

void BM_ThousandRoutinesWaitingNextFrame(benchmark::State& state) {
    Engine::World world;
    uint64_t ticks = 0;
    for (int owner = 0; owner < 10; ++owner) {
        auto& component = world.CreateObject("Owner").AddComponent<Engine::Component>();
        for (int i = 0; i < 100; ++i) (void)component.StartRoutine(EveryFrame(ticks));
    }
    StepSteadyFrames(state, world);
    if (ticks != 1000 * (static_cast<uint64_t>(state.iterations()) + WarmUpFrames))
        Fail(state, "not every routine resumed every frame");
    state.counters["routines"] = 1000;
}
BENCHMARK(BM_ThousandRoutinesWaitingNextFrame)->Unit(benchmark::kMicrosecond);

void BM_ThousandRoutinesWaitingSeconds(benchmark::State& state) {
    Engine::World world;
    uint64_t ticks = 0;
    auto& component = world.CreateObject("Owner").AddComponent<Engine::Component>();
    // Waits from one to ten frames long: most routines only get checked in a given frame.
    for (int i = 0; i < 1000; ++i)
        (void)component.StartRoutine(EveryFewSeconds(ticks, FrameDelta * (1 + i % 10)));
    StepSteadyFrames(state, world);
    benchmark::DoNotOptimize(ticks);
    state.counters["routines"] = 1000;
}
BENCHMARK(BM_ThousandRoutinesWaitingSeconds)->Unit(benchmark::kMicrosecond);

// A rat running its path and squeaking a shipped clip every frame through its sound action
// (a one-shot on its own source, mixed by the loopback device): the swarm's rats squeak all the
// time, so a squeak's frame must be a steady one.
struct SqueakingRat : Engine::LevelSource {
    Engine::ComponentRegistry registry;
    Engine::AssetCache assets{
        (std::filesystem::path(App::FindDataDir("", App::ExecutablePath(nullptr))) / "assets")
            .string()};
    Engine::LevelLoader loader{registry, ""};
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};
    Engine::World world;

    SqueakingRat() {
        Engine::RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        Engine::AudioClip::RegisterKind(assets);
        loader.SetAssets(&assets);
        world.AddSystem(&audio);
        world.SetLevelSource(this);
    }
    ~SqueakingRat() override { world.RemoveSystem(&audio); }
    Result Build(Engine::World& w, const std::string& name) override {
        return loader.BuildFromText(w, name + ".json", R"({ "objects": [
            { "name": "Path", "components": [ { "type": "Spline", "fields": { "_fragments": 8 } } ],
              "children": [ { "name": "A", "position": [0, 0, 0] }, { "name": "B", "position": [0, 0, 40] } ] },
            { "name": "Rat", "components": [
              { "type": "AudioSource" },
              { "type": "PlaySoundAction", "fields": { "_startType": "PlayShot",
                "_pitch": { "_min": 0.9, "_max": 1.25 },
                "_clips": ["sounds/effects/RatSqueak1.ogg", "sounds/effects/RatSqueak2.ogg"] } },
              { "type": "SingleRat", "fields": { "_transform": ".", "_spine": "Path", "_speed": 0.5,
                "_playNormalSound": "Rat:PlaySoundAction",
                "_playSoundEverySeconds": { "_min": 0, "_max": 0 } } } ] } ] })");
    }
};

void BM_RatSqueakingEveryFrame(benchmark::State& state) {
    SqueakingRat rat;
    if (std::string error = rat.world.LoadLevelNow("Squeak"); !error.empty())
        return Fail(state, "the squeaking rat's level does not load");
    uint64_t squeaks = 0;
    rat.audio.soundStarted.push_back([&squeaks](const Engine::SoundStarted&) { ++squeaks; });
    rat.world.Step(FrameDelta);
    if (squeaks == 0) return Fail(state, "the rat does not squeak");
    // Counted from here on by the voices' own state: no listener, as in the game without a trace.
    rat.audio.soundStarted.clear();
    StepSteadyFrames(state, rat.world);
}
BENCHMARK(BM_RatSqueakingEveryFrame)->Unit(benchmark::kMicrosecond);

// An analytics event on its way from the game to the client's queue, as a fall's respawn sends
// it during play, with the provider set up as the game sets it up (no folder or server here:
// the records stay in memory). 400 events first, then 500 measured: the queue (1,000 records)
// does not fill, whose trimming says so in the log, which allocates.
void BM_AnalyticsEventEveryFrame(benchmark::State& state) {
    using Game::Service::Analytics::AnalyticsFront;
    Engine::World world;          // its services hold the client
    Engine::ScopedCapture quiet;  // the client says its records stay in memory
    Game::Service::Analytics::AmplitudeProvider provider;
    auto send = [] {
        AnalyticsFront::Event("HexagonsRespawn")
            .Arg("Name", "Hexagons")
            .Arg("Falls", 3)
            .Send(false);
    };
    for (int i = 0; i < 400; ++i) send();
    const std::size_t queued = provider.Client().PendingCount();
    uint64_t before = Bench::AllocationCount();
    for (auto _ : state) send();
    uint64_t allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_event"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (queued < 400 || provider.Client().PendingCount() != queued + 500)
        return Fail(state, "the events did not reach the queue");
    if (allocations > 0) Fail(state, "an analytics event allocates on the heap");
}
BENCHMARK(BM_AnalyticsEventEveryFrame)->Iterations(500)->Unit(benchmark::kMicrosecond);

Engine::Routine OneFrame() { co_await Engine::NextFrame(); }

// Not a steady frame: a routine that starts and ends each frame. Its coroutine frame comes from
// the heap; reported so that pooling can be judged by a figure, not a guess.
void BM_StartAndEndOneRoutinePerFrame(benchmark::State& state) {
    Engine::World world;
    auto& component = world.CreateObject("Owner").AddComponent<Engine::Component>();
    for (int i = 0; i < WarmUpFrames; ++i) {
        (void)component.StartRoutine(OneFrame());
        world.Step(FrameDelta);
    }
    uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        (void)component.StartRoutine(OneFrame());
        world.Step(FrameDelta);
    }
    state.counters["allocs_per_routine"] = static_cast<double>(Bench::AllocationCount() - before) /
                                           static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartAndEndOneRoutinePerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
