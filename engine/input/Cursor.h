#pragma once
// The pointer's lock mode as components ask for it. The platform layer that owns the window
// installs an applier and is told every change (and the current mode when it installs); without
// one the mode is only remembered, which is all a headless run or a test needs.

#include <cstdint>
#include <functional>
#include <utility>

namespace Engine {

enum class CursorLockMode : int32_t {
    None = 0,      // free
    Locked = 1,    // hidden at the window's centre; only relative motion is reported
    Confined = 2,  // visible, kept within the window
};

class Cursor {
public:
    using Applier = std::function<void(CursorLockMode)>;

    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    // Null removes it. Process-wide, like the window it stands for.
    static void SetApplier(Applier applier);
};

}  // namespace Engine
