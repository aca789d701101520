#pragma once
// Runs the registered benchmarks and, for every pair named "Frame/X" and "Plain/X", prints how
// many times longer the frame took than the plain loop doing the same per-item work, so that
// the overhead is a ratio measured in one run on one machine. With repetitions, each side's
// fastest run is used: a loaded machine only ever slows a run down.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace Bench {

// A goal for the ratio of Frame/`name` to Plain/`name`, printed beside the measured ratio.
struct RatioGoal {
    std::string name;
    double most = 0.0;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints one line per pair to stdout; returns false when a pair lacks one of its sides.
    bool PrintRatios(const std::vector<RatioGoal>& goals) const;

private:
    std::map<std::string, double> _fastest;  // nanoseconds per iteration, by name
};

}  // namespace Bench
