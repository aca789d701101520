#pragma once
// Reads a replay written by ReplayWriter:
//
//   {"format":"duskroom-input","version":1}
//   {"keys":[32],"keysDown":[32],"buttons":["Jump"],"buttonsDown":["Jump"],"pointer":[0,0],
//    "pointerHeld":false,"pointerDown":false,"joystick":[0,1],"touchPad":[0,0]}
//   ... one line per frame
//
// Optional per frame: "presses": [[1, x, y, pointer], [0, x, y, pointer]] (on-screen buttons
// pressed and released, in canvas units) and "dt": the frame's real length in seconds, which a
// replay steps the frame with. Every field of a frame line may be left out (it reads as nothing
// pressed, zero axes, the run's own frame length).

#include <string>
#include <vector>

#include "engine/input/InputFrame.h"

namespace Engine {

class ReplayReader {
public:
    // Returns the error ("FILE line N: ..."), empty on success.
    std::string Load(const std::string& path);
    std::string Parse(const std::string& label, const std::string& text);

    const std::vector<InputFrame>& Frames() const { return _frames; }

private:
    std::vector<InputFrame> _frames;
};

}  // namespace Engine
