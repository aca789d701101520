// Cost of one notification to 10 and to 100 subscribers, and proof that a steady notification
// does not touch the heap: the snapshot of subscribers comes from the list pool. A counting
// global operator new sees every allocation in the process.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "core/Event.h"
#include "core/EventListener.h"
#include "core/Field.h"
#include "core/FieldListener.h"

namespace {
bool g_failed = false;  // makes the exit status say what the report says
}  // namespace

namespace {

using namespace Core::Service::Reactive;

constexpr int WarmUpNotifications = 3;

void Fail(benchmark::State& state, const char* why) {
    g_failed = true;
    state.SkipWithError(why);
}

// Times `notify` after a warm-up that lets the pool grow, counts what steady notifications
// allocate, and checks that every subscriber was called every time.
template <class Notify>
void MeasureSteady(benchmark::State& state, Notify notify, const uint64_t& calls, int subscribers) {
    // Making the subscribers allocated; seeing none means the counter is not in use and a zero
    // below would prove nothing.
    if (Bench::AllocationCount() == 0) Fail(state, "the allocation counter is not installed");
    for (int i = 0; i < WarmUpNotifications; ++i) notify();
    uint64_t callsBefore = calls;
    uint64_t before = Bench::AllocationCount();
    for (auto _ : state) notify();
    uint64_t allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_dispatch"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["listeners"] = subscribers;
    if (allocations > 0) Fail(state, "steady notifications allocate on the heap");
    if (calls - callsBefore !=
        static_cast<uint64_t>(state.iterations()) * static_cast<uint64_t>(subscribers))
        Fail(state, "not every subscriber was called by every notification");
}

void BM_EventDispatch(benchmark::State& state) {
    const int subscribers = static_cast<int>(state.range(0));
    Event<int> event;
    uint64_t calls = 0;
    std::vector<std::unique_ptr<EventListener<int>>> listeners;
    for (int i = 0; i < subscribers; ++i)
        listeners.push_back(std::make_unique<EventListener<int>>(event, [&calls](const int& value) {
            calls += 1;
            benchmark::DoNotOptimize(value);
        }));
    int value = 0;
    MeasureSteady(
        state, [&] { event.Dispatch(++value); }, calls, subscribers);
}
BENCHMARK(BM_EventDispatch)->Arg(10)->Arg(100);

// A field notifies only on a change, so each step sets a new value.
void BM_FieldChange(benchmark::State& state) {
    const int subscribers = static_cast<int>(state.range(0));
    Field<int> field;
    uint64_t calls = 0;
    std::vector<std::unique_ptr<FieldListener<int>>> listeners;
    for (int i = 0; i < subscribers; ++i)
        listeners.push_back(std::make_unique<FieldListener<int>>(field, [&calls](const int& value) {
            calls += 1;
            benchmark::DoNotOptimize(value);
        }));
    int value = 0;
    MeasureSteady(
        state, [&] { field.SetValue(++value); }, calls, subscribers);
}
BENCHMARK(BM_FieldChange)->Arg(10)->Arg(100);

// Each subscriber of the outer event dispatches an inner one: the pool holds two lists.
void BM_NestedEventDispatch(benchmark::State& state) {
    const int subscribers = static_cast<int>(state.range(0));
    Event<int> outer, inner;
    uint64_t calls = 0;
    std::vector<std::unique_ptr<EventListener<int>>> listeners;
    for (int i = 0; i < subscribers; ++i) {
        listeners.push_back(std::make_unique<EventListener<int>>(
            outer, [&inner](const int& value) { inner.Dispatch(value); }));
        listeners.push_back(
            std::make_unique<EventListener<int>>(inner, [&calls](const int&) { calls += 1; }));
    }
    int value = 0;
    // Every outer subscriber reaches every inner one.
    MeasureSteady(
        state, [&] { outer.Dispatch(++value); }, calls, subscribers * subscribers);
}
BENCHMARK(BM_NestedEventDispatch)->Arg(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
