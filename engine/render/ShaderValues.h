#pragma once
// A small set of named float, colour and texture values keyed by shader property id. Materials,
// property blocks and the global values all hold one; a draw resolves each property from the
// block, then the material, then the globals. Few entries each, so a flat list beats a map.

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class ShaderValues {
public:
    void SetFloat(int id, float value);
    void SetColor(int id, const glm::vec4& value);
    // A texture path under the assets folder ("textures/wall.png"); empty clears the slot.
    void SetTexture(int id, std::string path);

    std::optional<float> FindFloat(int id) const;
    std::optional<glm::vec4> FindColor(int id) const;
    const std::string* FindTexture(int id) const;

    bool Empty() const { return _floats.empty() && _colors.empty() && _textures.empty(); }
    void Clear();

    const std::vector<std::pair<int, float>>& Floats() const { return _floats; }
    const std::vector<std::pair<int, glm::vec4>>& Colors() const { return _colors; }
    const std::vector<std::pair<int, std::string>>& Textures() const { return _textures; }

private:
    std::vector<std::pair<int, float>> _floats;
    std::vector<std::pair<int, glm::vec4>> _colors;
    std::vector<std::pair<int, std::string>> _textures;
};

}  // namespace Engine
