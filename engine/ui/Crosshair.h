#pragma once
// The dot at the screen's centre that shows where the player aims. The overlay draws it while the
// pointer is locked (mouse look) or an on-screen touch pad steers the camera, brighter while the
// game's aim has found something to use. Process-wide like the cursor it stands beside; the game
// reports its selection every frame it looks.

namespace Engine {

class Crosshair {
public:
    static void SetSelection(bool hasSelection);
    static bool HasSelection();
};

}  // namespace Engine
