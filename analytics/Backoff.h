#pragma once
// How long the uploader waits after a failed request: doubling from `base` with each failure in
// a row, capped at `cap`, and drawn at random from the upper half of that span, so that many
// devices failing together do not come back together. A success starts it over.

#include <chrono>
#include <cstdint>
#include <random>

namespace Analytics {

class Backoff {
public:
    Backoff(std::chrono::milliseconds base, std::chrono::milliseconds cap);

    // The wait after one more failure.
    std::chrono::milliseconds Next();
    void Reset() { _failures = 0; }
    int Failures() const { return _failures; }

private:
    std::chrono::milliseconds _base;
    std::chrono::milliseconds _cap;
    int _failures = 0;
    std::minstd_rand _random;
};

}  // namespace Analytics
