#pragma once
// Reusable lists, one pool per element type. Notifications take their snapshot of subscribers
// from here and give it back, so once the pool has grown to the deepest nesting of simultaneous
// notifications a notification allocates nothing. Main thread only.

#include <cstddef>
#include <utility>
#include <vector>

namespace Core::Service::Reactive {

template <class T>
class ListPool {
public:
    // An empty list; the one returned most recently, with its capacity, when there is one.
    static std::vector<T> Pull() {
        if (_lists.empty()) return {};
        std::vector<T> list = std::move(_lists.back());
        _lists.pop_back();
        return list;
    }

    // Clears the list and keeps it for the next Pull. No size limit.
    static void Return(std::vector<T> list) {
        list.clear();
        _lists.push_back(std::move(list));
    }

    // Lists waiting for reuse (benchmarks and tests read it).
    static std::size_t FreeCount() { return _lists.size(); }

private:
    // Constant-initialised, so it exists before any static source can dispatch.
    static inline std::vector<std::vector<T>> _lists;
};

}  // namespace Core::Service::Reactive
