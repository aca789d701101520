// Frames of two shipped levels at their heaviest, through the game's own run (App::Run):
//
//   RatSwarmPeak: prison's corridor with the swarm awake, 170 rats running in and circling the
//     player (a copy of levels/prison.json whose swarm wakes at the start with the player in the
//     corridor, without the arrival's narration; 250 bodiless rats appended to the release list
//     hold the kill off, so the frames measured show the whole swarm alive), frames 4.5 s to
//     7.5 s.
//   HexagonHall: levels/Hexagons.json as shipped (900 columns, the wave, the head, lasers,
//     fans), frames 1 s to 5 s.
//
// "Update" runs headless without drawing (the world's step: scripts, physics, visibility) and
// counts the heap allocations of each frame; "Render" draws offscreen at 1280 x 720 and waits
// for the driver each frame (glFinish). Run with LP_NUM_THREADS=2 for Mesa's software
// rasteriser with two threads:
//
//   LP_NUM_THREADS=2 build/default/bench/level_frames_bench

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "bench/support/CountingAllocator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

const fs::path Source = DUSKROOM_SOURCE_DIR;

Json Read(const fs::path& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

Json* Find(Json& objects, const std::string& name) {
    for (Json& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// A data folder with the game's assets and the staged levels.
fs::path Stage() {
    const fs::path dir = fs::temp_directory_path() / "duskroom_level_frames";
    fs::create_directories(dir / "levels");
    std::error_code ec;
    fs::remove(dir / "assets", ec);
    fs::create_directory_symlink(Source / "assets", dir / "assets");
    fs::copy_file(Source / "levels" / "Hexagons.json", dir / "levels" / "Hexagons.json",
                  fs::copy_options::overwrite_existing);

    Json prison = Read(Source / "levels" / "prison.json");
    Json& objects = prison["objects"];
    (*Find(objects, "Swarm"))["active"] = true;
    Json& player = *Find(objects, "Player");
    player["position"] = {0.0, 0.02, 9.0};
    // The arrival's narration is long over when a player reaches the swarm; staged at the start,
    // its subtitles would change during the frames measured.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const Json& o) { return o.value("name", "") == "Arrival"; }),
                  objects.end());
    Json* rats = Find(objects, "Rats");
    for (Json& c : (*Find(objects, "Swarm"))["components"])
        if (c["type"] == "RatSpawner") {
            c["fields"]["_ratsPerSecond"] = 80;
            for (int i = 0; i < 250; ++i) {
                (*rats)["children"].push_back(
                    {{"name", "Decoy" + std::to_string(i)}, {"active", false}});
                c["fields"]["_rats"].push_back("Rats/Decoy" + std::to_string(i));
            }
        }
    std::ofstream(dir / "levels" / "prison.json") << prison.dump();
    return dir;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * double(values.size())))];
}

void Frames(benchmark::State& state, const std::string& level, double from, double to, bool draw) {
    static const fs::path data = Stage();
    constexpr double Dt = 1.0 / 60.0;
    const long long first = static_cast<long long>(from / Dt),
                    last = static_cast<long long>(to / Dt);
    std::vector<std::string> args{
        "--headless",
        "--level",
        level,
        "--frames",
        std::to_string(last + 1),
        "--fixed-dt",
        "0.0166667",
        "--seed",
        "1",
        "--data",
        data.string(),
        "--user-dir",
        (fs::temp_directory_path() / "duskroom_level_frames_user").string()};
    if (draw) args.insert(args.end(), {"--screenshot", (data / (level + ".png")).string()});
    App::ParseResult parsed = App::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        state.SkipWithError(parsed.error.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<double> times;
        double allocations = 0;
        long long counted = 0;
        Clock::time_point previous;
        uint64_t allocatedBefore = 0;
        App::RunHooks hooks;
        // The hook runs after each frame's step (and drawing); the next frame's step begins right
        // after it returns, so the time and the allocations between two calls are one frame's.
        hooks.frameDrawn = [&](long long index) {
            if (draw) glFinish();
            const Clock::time_point now = Clock::now();
            const uint64_t allocated = Bench::AllocationCount();
            if (index > first) {
                times.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
                allocations += static_cast<double>(allocated - allocatedBefore);
                ++counted;
            }
            previous = Clock::now();
            allocatedBefore = Bench::AllocationCount();
        };
        auto started = Clock::now();
        if (App::Run(parsed.options, App::ExecutablePath(nullptr), hooks) != 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        state.counters["median_frame_ms"] = Percentile(times, 0.5);
        state.counters["p95_frame_ms"] = Percentile(times, 0.95);
        state.counters["allocs_per_frame"] = counted ? allocations / double(counted) : 0.0;
    }
}

void RatSwarmPeakUpdate(benchmark::State& s) { Frames(s, "prison", 4.5, 7.5, false); }
void RatSwarmPeakRender(benchmark::State& s) { Frames(s, "prison", 4.5, 7.5, true); }
void HexagonHallUpdate(benchmark::State& s) { Frames(s, "Hexagons", 1.0, 5.0, false); }
void HexagonHallRender(benchmark::State& s) { Frames(s, "Hexagons", 1.0, 5.0, true); }

}  // namespace

BENCHMARK(RatSwarmPeakUpdate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RatSwarmPeakRender)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HexagonHallUpdate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HexagonHallRender)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
