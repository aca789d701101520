#pragma once
// The size of the image being drawn, in pixels, and the display's density. The render system
// keeps it current from its backend; cameras read it for their aspect and screen conversions.
// Screen pixels count from the bottom-left corner, y up.

namespace Engine {

class Screen {
public:
    static int Width();
    static int Height();
    // Dots per inch; 96 when the platform does not know.
    static float Dpi();
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
};

}  // namespace Engine
