#include "analytics/Backoff.h"

#include <algorithm>

namespace Analytics {

Backoff::Backoff(std::chrono::milliseconds base, std::chrono::milliseconds cap)
    : _base(std::max(base, std::chrono::milliseconds(1))),
      _cap(std::max(cap, _base)),
      _random(std::random_device{}()) {}

std::chrono::milliseconds Backoff::Next() {
    ++_failures;
    int64_t span = _base.count();
    for (int i = 1; i < _failures && span < _cap.count(); ++i) span *= 2;
    span = std::min(span, static_cast<int64_t>(_cap.count()));
    std::uniform_int_distribution<int64_t> pick(span / 2, span);
    return std::chrono::milliseconds(pick(_random));
}

}  // namespace Analytics
