#pragma once
// Empties the snapshot pool for the scope of a test, so that the lists a notification takes
// can be counted from zero; gives the lists back afterwards.

#include <cstddef>
#include <vector>

#include "core/ListPool.h"
#include "core/Listener.h"

namespace CoreTests {

class DrainedPool {
public:
    using Pool = Core::Service::Reactive::ListPool<Core::Service::Reactive::Listener*>;

    DrainedPool() {
        while (Pool::FreeCount() > 0) _held.push_back(Pool::Pull());
    }
    ~DrainedPool() {
        for (auto& list : _held) Pool::Return(std::move(list));
    }
    DrainedPool(const DrainedPool&) = delete;
    DrainedPool& operator=(const DrainedPool&) = delete;

    std::size_t Free() const { return Pool::FreeCount(); }

private:
    std::vector<std::vector<Core::Service::Reactive::Listener*>> _held;
};

}  // namespace CoreTests
