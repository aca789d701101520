/*
 * Stores each kind of value in its own flat list of id and value pairs, searched from the front.
 * The setters go through Put, which keeps an id at most once per list, so Lookup can stop at the
 * first match.
 */
#include "engine/render/ShaderValues.h"

namespace Engine {

namespace {
// Overwrites in place when the id is present and appends otherwise, so entries keep the order in
// which they were first set.
template <class V, class T>
void Put(std::vector<std::pair<int, V>>& list, int id, T&& value) {
    for (auto& [key, v] : list)
        if (key == id) {
            v = std::forward<T>(value);
            return;
        }
    list.emplace_back(id, std::forward<T>(value));
}
// The pointer leads into the list itself, so a later set or clear may leave it dangling;
// FindTexture hands it straight to its caller.
template <class V>
const V* Lookup(const std::vector<std::pair<int, V>>& list, int id) {
    for (auto& [key, v] : list)
        if (key == id) return &v;
    return nullptr;
}
}  // namespace

void ShaderValues::SetFloat(int id, float value) { Put(_floats, id, value); }
void ShaderValues::SetColor(int id, const glm::vec4& value) { Put(_colors, id, value); }

void ShaderValues::SetTexture(int id, std::string path) {
    if (path.empty()) {
        // Removes the entry rather than storing an empty path, so FindTexture returns null and
        // Empty can become true again.
        std::erase_if(_textures, [id](const auto& entry) { return entry.first == id; });
        return;
    }
    Put(_textures, id, std::move(path));
}

std::optional<float> ShaderValues::FindFloat(int id) const {
    if (auto* v = Lookup(_floats, id)) return *v;
    return std::nullopt;
}

std::optional<glm::vec4> ShaderValues::FindColor(int id) const {
    if (auto* v = Lookup(_colors, id)) return *v;
    return std::nullopt;
}

const std::string* ShaderValues::FindTexture(int id) const { return Lookup(_textures, id); }

void ShaderValues::Clear() {
    _floats.clear();
    _colors.clear();
    _textures.clear();
}

}  // namespace Engine
