#pragma once
// Static reads of the current frame's input, for components. With no input system every read
// is "nothing pressed".

#include <glm/glm.hpp>
#include <string_view>

#include "engine/input/KeyCode.h"

namespace Engine {

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static glm::vec2 PointerPosition();
    static bool GetPointerButton();
    static bool GetPointerButtonDown();
};

}  // namespace Engine
