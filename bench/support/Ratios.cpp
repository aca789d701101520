/*
 * Keeps the lowest time per iteration seen for each benchmark name while the library reports its
 * runs, then divides the paired times. PrintRatios therefore has to come after the run; before it,
 * every pair is unmeasured.
 */
#include "bench/support/Ratios.h"

#include <cstdio>

namespace Bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregates such as a mean are not runs of their own, and zero iterations would break the
        // division below.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
            continue;
        // The family name without "/iterations:N" or "/repeats:N".
        std::string name = run.run_name.function_name;
        // The accumulated time is in seconds: 0.5 s over 1000 iterations gives 500000 ns.
        const double ns = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        auto [it, added] = _fastest.emplace(name, ns);
        if (!added && ns < it->second) it->second = ns;
    }
    ConsoleReporter::ReportRuns(runs);
}

bool RatioReporter::PrintRatios(const std::vector<RatioGoal>& goals) const {
    bool complete = true;
    for (const RatioGoal& goal : goals) {
        auto frame = _fastest.find("Frame/" + goal.name);
        auto plain = _fastest.find("Plain/" + goal.name);
        if (frame == _fastest.end() || plain == _fastest.end() || plain->second <= 0.0) {
            std::printf("%s: not measured\n", goal.name.c_str());
            complete = false;
            continue;
        }
        const double ratio = frame->second / plain->second;
        std::printf("%s: frame %.1f us, plain loop %.1f us, ratio %.2fx (goal <= %.1fx%s)\n",
                    goal.name.c_str(), frame->second / 1e3, plain->second / 1e3, ratio, goal.most,
                    ratio <= goal.most ? "" : ", not met");
    }
    // A missed goal is only printed; it does not make the result false.
    return complete;
}

}  // namespace Bench
