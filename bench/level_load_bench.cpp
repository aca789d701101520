// How long a level takes from the request to load it to its first frame: parsing and checking
// the file, building its objects and components, their creation and start, and the first
// frame's step. "Headless" steps the first frame without drawing; "Drawn" draws it offscreen
// (Mesa's software rasteriser) and waits for the driver to finish it, which adds the first use
// of its shaders, meshes and textures.
// Each run is a whole game run of one frame, so every cache starts cold. "AfterMainMenu" is the
// way a game reaches the study: the menu has run (and drawn) first, so what the two share is
// ready, and the time runs from the menu's request to load the study to the study's first frame.
//
//   build/default/bench/level_load_bench [--benchmark_filter=StartRoom]

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/scene/World.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The menu's frames before it asks for the level, and the frames the run may take in all.
constexpr int MenuFrames = 3;
constexpr int FramesAfterMenu = 8;

void LoadToFirstFrame(benchmark::State& state, const std::string& level, bool drawn,
                      bool afterMenu) {
    const fs::path temp = fs::temp_directory_path();
    std::vector<std::string> args{"--headless",
                                  "--level",
                                  afterMenu ? "MainMenu" : level,
                                  "--frames",
                                  afterMenu ? std::to_string(FramesAfterMenu) : "1",
                                  "--fixed-dt",
                                  "0.0166667",
                                  "--seed",
                                  "1",
                                  "--user-dir",
                                  (temp / "duskroom_bench_load").string()};
    if (drawn)
        args.insert(args.end(),
                    {"--screenshot", (temp / ("duskroom_load_" + level + ".png")).string()});
    App::ParseResult parsed = App::ParseCommandLine(args);
    for (auto _ : state) {
        Clock::time_point requested, drawnAt;
        bool asked = false, loaded = false, done = false;
        App::RunHooks hooks;
        if (!afterMenu) hooks.levelLoading = [&] { requested = Clock::now(); };
        hooks.frameDrawn = [&](long long index) {
            if (done) return;
            // Drawn means on the screen: the driver has run everything it was given.
            if (drawn) glFinish();
            if (afterMenu && !loaded) {
                Engine::World* world = Engine::World::CurrentOrNull();
                if (asked || index + 1 < MenuFrames || !world) return;
                asked = true;
                world->levelLoaded.push_back([&](const std::string&) { loaded = true; });
                world->LoadLevel(level);
                requested = Clock::now();
                return;
            }
            drawnAt = Clock::now();
            done = true;
        };
        if (App::Run(parsed.options, App::ExecutablePath(nullptr), hooks) != 0 || !done) {
            state.SkipWithError("the level did not run");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(drawnAt - requested).count());
    }
}

// Goals: MainMenu under 15 ms, StartRoom under 50 ms.
const int Registered = [] {
    for (const char* level : {"MainMenu", "StartRoom"}) {
        benchmark::RegisterBenchmark((std::string(level) + "/Headless").c_str(), LoadToFirstFrame,
                                     std::string(level), false, false)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark((std::string(level) + "/Drawn").c_str(), LoadToFirstFrame,
                                     std::string(level), true, false)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::RegisterBenchmark("StartRoom/AfterMainMenu/Drawn", LoadToFirstFrame,
                                 std::string("StartRoom"), true, true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
