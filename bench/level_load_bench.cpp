// How long a level takes from the request to load it to its first frame: parsing and checking
// the file, building its objects and components, their creation and start, and the first
// frame's step. "Headless" steps the first frame without drawing; "Drawn" draws it offscreen
// (Mesa's software rasteriser) and waits for the driver to finish it, which adds the first use
// of its shaders, meshes and textures.
// Each run is a whole game run of one frame, so every cache starts cold.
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

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void LoadToFirstFrame(benchmark::State& state, const std::string& level, bool drawn) {
    const fs::path temp = fs::temp_directory_path();
    std::vector<std::string> args{"--headless",
                                  "--level",
                                  level,
                                  "--frames",
                                  "1",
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
        App::RunHooks hooks;
        hooks.levelLoading = [&] { requested = Clock::now(); };
        hooks.frameDrawn = [&](long long) {
            // Drawn means on the screen: the driver has run everything it was given.
            if (drawn) glFinish();
            drawnAt = Clock::now();
        };
        if (App::Run(parsed.options, App::ExecutablePath(nullptr), hooks) != 0) {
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
                                     std::string(level), false)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark((std::string(level) + "/Drawn").c_str(), LoadToFirstFrame,
                                     std::string(level), true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
