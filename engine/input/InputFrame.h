#pragma once
// Everything the game read from input in one frame: what a replay stores and feeds back.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Engine {

struct InputFrame {
    std::vector<int> keys;      // held this frame
    std::vector<int> keysDown;  // went down since the previous frame
    std::vector<std::string> buttons;
    std::vector<std::string> buttonsDown;
    glm::vec2 pointer{0.0f};
    bool pointerHeld = false;
    bool pointerDown = false;
    glm::vec2 joystick{0.0f};  // the first on-screen joystick's axis
    glm::vec2 touchPad{0.0f};  // the first touch pad's axis
};

}  // namespace Engine
