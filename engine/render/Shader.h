#pragma once
// Global shader values: every draw sees them unless its material or property block sets the same
// name. "_brightness" (the player's brightness setting) is one; the lit shader multiplies its
// final colour by it and reads 1 when it was never set.

#include <glm/glm.hpp>
#include <string_view>

#include "engine/render/ShaderValues.h"

namespace Engine {

class Shader {
public:
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value);
    static float GetGlobalFloat(int id, float fallback = 0.0f);
    static void SetGlobalColor(int id, const glm::vec4& value);
    static void SetGlobalColor(std::string_view name, const glm::vec4& value);
    static glm::vec4 GetGlobalColor(int id, const glm::vec4& fallback = glm::vec4(0.0f));

    static const ShaderValues& Globals();
    // Forgets every global value (tests; a fresh run).
    static void ClearGlobals();

private:
    static ShaderValues& Mutable();
};

}  // namespace Engine
