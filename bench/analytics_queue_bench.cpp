// What the main thread pays to record one analytics event, with the queue near empty and with
// 10,000 events queued before (the queue keeps what its cap allows of them). The client is set
// up as the game sets up its own, with the queue in a folder on disk and no server, so that the
// figure is the recording alone. Each call is timed on its own: the median and the worst call
// are reported beside the mean, since a stall is what a frame notices.
//
//   build/default/bench/analytics_queue_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/Client.h"
#include "engine/log/Log.h"

namespace {

class Folder {
public:
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "duskroom-analytics-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

void RecordOneEvent(benchmark::State& state) {
    const auto queuedBefore = static_cast<std::size_t>(state.range(0));
    Engine::ScopedCapture quiet;  // keeps the client's log lines off the console
    Folder folder;
    Analytics::Client client("bench");
    client.SetStorageFolder(folder.Path());
    client.SetUploadInterval(std::chrono::milliseconds(0));
    client.TrackSessionEvents(true);
    client.Initialize(Analytics::ProjectKey());
    const nlohmann::json arguments = {{"Name", "StartRoom"}};
    for (std::size_t i = 0; i < queuedBefore; ++i) client.LogEvent("LoadScene", arguments);
    client.WaitForUploads();

    std::vector<double> micros;
    micros.reserve(20000);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        client.LogEvent("LoadScene", arguments);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}

}  // namespace

BENCHMARK(RecordOneEvent)->Arg(0)->Arg(10000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
