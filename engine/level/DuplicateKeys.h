#pragma once
// The JSON reader keeps the last of two equal keys in one object and says nothing, so a level
// with "position" written twice would silently lose the first. This finds the first such key.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

struct DuplicateKey {
    // From the top of the document to the object holding the key: object keys and list indices.
    std::vector<std::variant<std::string, std::size_t>> path;
    std::string key;
};

// The first key met twice in one object, in reading order; none for well-formed JSON without
// one. Text that is not JSON gives none: the caller reports that fault itself.
std::optional<DuplicateKey> FindDuplicateKey(const std::string& text);

}  // namespace Engine
