#pragma once
// The input service. Platform layers (SDL on desktop and phones, tests) call the event entry
// points below at any time between frames; at the start of each frame the system settles them
// into the frame's state, which stays fixed while the frame runs:
//
//   - keys and named buttons: held this frame, and went down since the previous frame (a press
//     and release between two frames still counts as down, and as held, for one frame);
//   - the pointer (mouse or first finger): position in pixels, origin bottom left, y up;
//     primary button held and pressed this frame;
//   - touches for the on-screen controls (Joystick, TouchPad), which claim one finger each.
//     The mouse with its primary button held is a finger too, so the controls work by mouse;
//     relative mouse motion (pointer locked) feeds the touch pads.
//
// A replay file feeds recorded frames in place of the events; recording writes each settled
// frame. Named buttons map to keys ("Jump" is Space by default) and can be pressed directly.
//
// The player's key bindings are a translation at the entry point: a rebound key is reported as
// the key it stands in for, so components keep reading the keys they were written for. While
// blocked (a pause menu is open) components read nothing at all; the menu itself reads the keys
// through MenuKeyDown. Game controller sticks feed the on-screen controls when no finger does.

#include <bitset>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputFrame.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/World.h"

namespace Engine {

class OnScreenControl;
class ReplayReader;
class ReplayWriter;

struct TouchState {
    int id = 0;
    glm::vec2 position{0.0f};   // now (this frame)
    glm::vec2 lastFrame{0.0f};  // at the previous frame
    glm::vec2 start{0.0f};      // where it began
    bool began = false;         // this frame
    bool ended = false;         // lifted since the previous frame; gone next frame
    const OnScreenControl* owner = nullptr;
};

class InputSystem : public WorldSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The input system of the current services: the newest one made while they were current
    // (the one the static Input facade reads).
    static InputSystem* Current();

    // Event entry points, device-neutral.
    // A key as the keyboard reports it: the player's key bindings translate it.
    void KeyEvent(KeyCode key, bool down);
    // A key from another device (a controller's buttons stand for fixed keys), not translated.
    void ControllerKey(KeyCode key, bool down);
    void PointerMoved(const glm::vec2& pixels);
    void PointerButton(int button, bool down);
    void MouseMotion(const glm::vec2& deltaPixels);
    void TouchBegan(int id, const glm::vec2& pixels);
    void TouchMoved(int id, const glm::vec2& pixels);
    void TouchEnded(int id, const glm::vec2& pixels);
    void SetButton(std::string_view name, bool down);
    void SetScreen(const glm::vec2& sizePixels, float dotsPerInch);
    // A controller stick, x right and y up, each -1..1 (dead zone already applied).
    enum class Stick : int32_t { Left = 0, Right = 1 };
    void SetStick(Stick stick, const glm::vec2& value);

    // Each pair (pressed, reported): the key `pressed` is reported as `reported` (None: dropped).
    // Keys not listed are reported as themselves. Held keys are released by the change.
    void SetKeyTranslation(std::vector<std::pair<KeyCode, KeyCode>> translation);
    KeyCode Translate(KeyCode pressed) const;

    // How far the look controls turn: touch-pad axis per inch of mouse motion and of finger drag,
    // and whether up and down are swapped. Defaults 1, 1, false.
    struct LookScale {
        float mouse = 1.0f;
        float touch = 1.0f;
        bool invertY = false;
        // Touch-pad axis per second of a fully deflected right stick.
        float stickPerSecond = 1.8f;
    };
    void SetLookScale(const LookScale& scale) { _look = scale; }
    const LookScale& GetLookScale() const { return _look; }

    // Blocked: every read below reads as nothing (keys, buttons, pointer, motion, on-screen
    // controls) from the next frame on.
    void SetBlocked(bool blocked) { _blocked = blocked; }
    bool Blocked() const { return _blocked; }
    // Whether `key` went down this frame, blocked or not (the pause menu's own keys).
    bool MenuKeyDown(KeyCode key) const;
    // A controller stick, blocked or not (the menus' own way to move).
    glm::vec2 MenuStickValue(Stick stick) const { return _sticks[static_cast<int>(stick)]; }
    // The key last pressed before this frame as the player pressed it, before any translation
    // (what a key binding waits for); None when no key went down.
    KeyCode PressedKey() const { return _pressedKey; }

    // Named buttons map to keys; redefining replaces the keys.
    void DefineButton(std::string_view name, std::vector<KeyCode> keys);

    // The frame's state.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    glm::vec2 PointerPosition() const { return _pointer; }
    bool GetPointerButton() const { return _pointerHeld; }
    bool GetPointerButtonDown() const { return _pointerDown; }
    glm::vec2 ScreenSize() const { return _screenSize; }
    float DotsPerInch() const { return _dpi; }
    const std::vector<TouchState>& Touches() const { return _touches; }
    glm::vec2 FrameMouseMotion() const { return _frameMotion; }
    float FrameDeltaTime() const { return _frameDelta; }
    glm::vec2 StickValue(Stick stick) const {
        return _blocked ? glm::vec2(0.0f) : _sticks[static_cast<int>(stick)];
    }

    // Replays. Both return the error (naming the file), empty on success.
    std::string StartRecording(const std::string& path);
    std::string StartReplay(const std::string& path);
    bool IsReplaying() const { return _replay != nullptr; }
    bool IsRecording() const { return _recorder != nullptr; }
    // The replayed frame fed this frame (its on-screen presses); null when none is.
    const InputFrame* ReplayFrame() const { return _replayFrame; }
    // The recorded length of the frame a replay feeds next; 0 when it has none (or no replay).
    double NextReplayDelta() const;
    // The overlay reports each press it hands out, so that a recording carries it.
    void RecordPress(const UiPress& press);
    // Frames fed from the replay so far.
    std::size_t ReplayedFrames() const { return _replayIndex; }
    void StopRecording();

    void BeginFrame(World& world) override;
    // A recorded frame is written at its end, with the overlay's presses of that frame.
    void EndFrame(World& world) override;

private:
    friend class OnScreenControl;
    Services* _services;
    struct Button {
        std::string name;
        std::vector<KeyCode> keys;
        bool live = false, pressedSince = false;
        bool held = false, down = false;
    };
    Button* FindButton(std::string_view name);
    const Button* FindButton(std::string_view name) const;
    void AddControl(OnScreenControl& control);
    void RemoveControl(OnScreenControl& control);
    TouchState* FindTouch(int id);
    void SettleEvents();
    void ApplyReplay(const InputFrame& frame);
    void Record();

    void ClearFrame();

    std::bitset<KeyCodeCount> _liveKeys, _pressedSince, _held, _down, _menuDown;
    std::vector<std::pair<KeyCode, KeyCode>> _translation;
    LookScale _look;
    glm::vec2 _sticks[2] = {glm::vec2(0.0f), glm::vec2(0.0f)};
    bool _blocked = false;
    KeyCode _livePressedKey = KeyCode::None, _pressedKey = KeyCode::None;
    std::vector<Button> _buttons;
    glm::vec2 _livePointer{0.0f}, _pointer{0.0f};
    bool _livePointerHeld = false, _pointerPressedSince = false, _pointerHeld = false,
         _pointerDown = false;
    glm::vec2 _pendingMotion{0.0f}, _frameMotion{0.0f};
    struct LiveTouch {
        int id;
        glm::vec2 position;
        bool ended;
    };
    std::vector<LiveTouch> _liveTouches;
    std::vector<TouchState> _touches;
    std::vector<OnScreenControl*> _controls;
    glm::vec2 _screenSize{1280.0f, 720.0f};
    float _dpi = 160.0f;
    float _frameDelta = 0.0f;
    std::unique_ptr<ReplayReader> _replay;
    std::size_t _replayIndex = 0;
    const InputFrame* _replayFrame = nullptr;
    bool _replayEndReported = false;
    std::unique_ptr<ReplayWriter> _recorder;
    InputFrame _recordScratch;
};

// The mouse's finger id among touches.
inline constexpr int MouseTouchId = -1;

}  // namespace Engine
