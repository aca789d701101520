#pragma once
// The named arguments of one analytics event, kept in the order they were added. A name may
// appear once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Game::Service::Analytics {

using AnalyticsValue = std::variant<std::string, int32_t, uint32_t, float>;

class AnalyticsArguments {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    // Throws std::invalid_argument naming the argument when the name is already there.
    void Add(std::string_view name, AnalyticsValue value);
    // Null when there is no argument of that name.
    const AnalyticsValue* Find(std::string_view name) const;
    void Clear() { _entries.clear(); }

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace Game::Service::Analytics
