#pragma once
// Everything the game read from input in one frame: what a replay stores and feeds back.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Engine {

// A press or release on the overlay, as the overlay's pointer routing handed it out.
struct UiPress {
    bool down = false;
    glm::vec2 position{0.0f};  // canvas units, origin top left
    int pointerId = 0;
};

struct InputFrame {
    std::vector<int> keys;      // held this frame
    std::vector<int> keysDown;  // went down since the previous frame
    std::vector<std::string> buttons;
    std::vector<std::string> buttonsDown;
    glm::vec2 pointer{0.0f};
    bool pointerHeld = false;
    bool pointerDown = false;
    glm::vec2 joystick{0.0f};      // the first on-screen joystick's axis
    glm::vec2 touchPad{0.0f};      // the first touch pad's axis
    std::vector<UiPress> presses;  // on-screen buttons pressed and released this frame
    double dt = 0.0;               // the frame's real length in seconds; 0: not recorded
};

}  // namespace Engine
