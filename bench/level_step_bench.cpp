// Every shipped level (levels/*.json) played headless without drawing, as the game's own loop
// runs it (--fixed-dt, no input): the heap allocations of each frame after the first 30 (which
// build the level, start its routines and fill the pools), counted by the process's operator new.
//
//   build/default/bench/level_step_bench [--benchmark_filter=Step/Hexagons]
//
// A steady frame allocates nothing. A level's events (a subtitle's next piece, a routine that
// ends) may allocate on the frame they happen, so a level fails when its typical frame
// allocates (median above 0) or when more than one frame in 20 does; the counters say which:
//   median_allocs_per_frame, allocs_per_frame (the mean), allocating_frames, max_allocs_in_a_frame.
// The exit status is 1 when any level fails.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "bench/support/CountingAllocator.h"

namespace {

namespace fs = std::filesystem;

constexpr int Warmup = 30;
constexpr int Measured = 600;
bool g_failed = false;

std::string DataDir() { return App::FindDataDir("", App::ExecutablePath(nullptr)); }

void Fail(benchmark::State& state, const std::string& why) {
    g_failed = true;
    state.SkipWithError(why.c_str());
}

void LevelSteps(benchmark::State& state, const std::string& level) {
    const fs::path temp = fs::temp_directory_path();
    App::ParseResult parsed = App::ParseCommandLine(std::vector<std::string>{
        "--headless", "--level", level, "--frames", std::to_string(Warmup + Measured), "--fixed-dt",
        "0.0166667", "--seed", "1", "--user-dir", (temp / "duskroom_bench_steps").string()});
    if (!parsed.error.empty()) return Fail(state, parsed.error);
    for (auto _ : state) {
        // Filled within its capacity, so the bookkeeping allocates nothing itself.
        std::vector<uint64_t> perFrame;
        perFrame.reserve(Measured);
        uint64_t before = 0;
        App::RunHooks hooks;
        hooks.frameDrawn = [&](long long index) {
            const uint64_t now = Bench::AllocationCount();
            if (index >= Warmup) perFrame.push_back(now - before);
            before = Bench::AllocationCount();
        };
        if (App::Run(parsed.options, App::ExecutablePath(nullptr), hooks) != 0)
            return Fail(state, "the " + level + " run failed");
        if (perFrame.size() != std::size_t(Measured))
            return Fail(state, "the " + level + " run ended after " +
                                   std::to_string(Warmup + perFrame.size()) + " frames");
        uint64_t total = 0;
        uint64_t allocating = 0;
        for (uint64_t n : perFrame) {
            total += n;
            if (n > 0) ++allocating;
        }
        std::vector<uint64_t> sorted = perFrame;
        std::sort(sorted.begin(), sorted.end());
        const uint64_t median = sorted[sorted.size() / 2];
        state.counters["median_allocs_per_frame"] = double(median);
        state.counters["allocs_per_frame"] = double(total) / double(perFrame.size());
        state.counters["allocating_frames"] = double(allocating);
        state.counters["max_allocs_in_a_frame"] = double(sorted.back());
        // Printed as well: a failed benchmark's counters are not shown.
        std::fprintf(
            stderr,
            "%s: median %llu allocations per frame, mean %.3f, %llu of %d frames allocate, "
            "at most %llu\n",
            level.c_str(), static_cast<unsigned long long>(median),
            double(total) / double(perFrame.size()), static_cast<unsigned long long>(allocating),
            Measured, static_cast<unsigned long long>(sorted.back()));
        if (median > 0)
            Fail(state, level + ": its steady frames allocate (see median_allocs_per_frame)");
        else if (allocating * 20 > perFrame.size())
            Fail(state, level + ": more than one frame in 20 allocates (see allocating_frames)");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> levels;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(DataDir()) / "levels", ec))
        if (entry.path().extension() == ".json") levels.push_back(entry.path().stem().string());
    std::sort(levels.begin(), levels.end());
    if (levels.empty()) {
        std::fprintf(stderr, "level_step_bench: no levels/*.json under %s\n", DataDir().c_str());
        return 1;
    }
    for (const std::string& level : levels)
        benchmark::RegisterBenchmark(("Step/" + level).c_str(),
                                     [level](benchmark::State& s) { LevelSteps(s, level); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
