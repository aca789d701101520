/*
 * Gathers input events into live state as they arrive and, at the start of a frame, turns them
 * into the state that components read. Events write the live and "since" members; settling copies
 * these into the frame's members and clears the latches, so a short press is seen in one frame. A
 * replay writes the frame's members directly instead. Blocking then wipes the result, after the
 * menu's copy is taken, and recording comes last, so it stores what components really read. A
 * recorded frame stays open until the frame ends, to collect the overlay's presses and the frame's
 * length.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/Joystick.h"
#include "engine/input/OnScreenControl.h"
#include "engine/input/ReplayReader.h"
#include "engine/input/ReplayWriter.h"
#include "engine/input/TouchPad.h"
#include "engine/log/Log.h"

namespace Engine {

// Guards the bitset indexing: None (0) and codes of 512 or more are refused, which is also how a
// key translated to None gets dropped.
static bool ValidKey(KeyCode key) {
    return static_cast<int>(key) > 0 && static_cast<int>(key) < KeyCodeCount;
}

InputSystem::InputSystem() : _services(Services::CurrentOrNull()) {
    // The newest system replaces an earlier one as the services' input, so the destructor
    // withdraws only if it is still the registered one.
    if (_services) _services->SetInput(this);
    _touches.reserve(10);
    _liveTouches.reserve(10);
    DefineButton("Jump", {KeyCode::Space});
}

InputSystem::~InputSystem() {
    // Controls may outlive the system, so their back pointers are cleared here.
    for (OnScreenControl* c : _controls) c->_input = nullptr;
    if (_services && _services->Input() == this) _services->SetInput(nullptr);
}

InputSystem* InputSystem::Current() {
    Services* services = Services::CurrentOrNull();
    return services ? services->Input() : nullptr;
}

void InputSystem::KeyEvent(KeyCode pressed, bool down) {
    // Stored before translation, so a binding screen learns the physical key. With several presses
    // between frames the last one wins.
    if (down && ValidKey(pressed)) _livePressedKey = pressed;
    ControllerKey(Translate(pressed), down);
}

void InputSystem::ControllerKey(KeyCode key, bool down) {
    if (!ValidKey(key)) return;
    std::size_t i = static_cast<std::size_t>(key);
    // Only a change from up to down latches a press, so a keyboard's repeat events don't count as
    // new ones.
    if (down && !_liveKeys[i]) _pressedSince[i] = true;
    _liveKeys[i] = down;
}

KeyCode InputSystem::Translate(KeyCode pressed) const {
    // The first matching pair wins and its result is not looked up again, so (A, B) with (B, A)
    // swaps the two keys.
    for (const auto& [from, to] : _translation)
        if (from == pressed) return to;
    return pressed;
}

void InputSystem::SetKeyTranslation(std::vector<std::pair<KeyCode, KeyCode>> translation) {
    // Setting the same translation again must not let go of the keys being held.
    if (translation == _translation) return;
    // A key held across the change would be released under another name and stay held.
    _liveKeys.reset();
    _translation = std::move(translation);
}

void InputSystem::SetStick(Stick stick, const glm::vec2& value) {
    // Each axis is clamped by itself, so a diagonal can still be about 1.41 long.
    _sticks[static_cast<int>(stick)] = glm::clamp(value, glm::vec2(-1.0f), glm::vec2(1.0f));
}

bool InputSystem::MenuKeyDown(KeyCode key) const {
    return ValidKey(key) && _menuDown[static_cast<std::size_t>(key)];
}

void InputSystem::PointerMoved(const glm::vec2& pixels) {
    _livePointer = pixels;
    // The mouse counts as a finger only while its button is held; plain hovering moves the pointer
    // alone.
    if (_livePointerHeld) TouchMoved(MouseTouchId, pixels);
}

void InputSystem::PointerButton(int button, bool down) {
    if (button != 0) return;
    // Acting only on a change keeps a repeated press from starting the mouse's finger again at a
    // new place.
    if (down && !_livePointerHeld) {
        _pointerPressedSince = true;
        TouchBegan(MouseTouchId, _livePointer);
    } else if (!down && _livePointerHeld) {
        TouchEnded(MouseTouchId, _livePointer);
    }
    _livePointerHeld = down;
}

void InputSystem::MouseMotion(const glm::vec2& deltaPixels) { _pendingMotion += deltaPixels; }

void InputSystem::TouchBegan(int id, const glm::vec2& pixels) {
    // An id has at most one live entry; beginning again with a known id restarts that entry.
    for (LiveTouch& t : _liveTouches)
        if (t.id == id) {
            t = {id, pixels, false};
            return;
        }
    _liveTouches.push_back({id, pixels, false});
}

void InputSystem::TouchMoved(int id, const glm::vec2& pixels) {
    for (LiveTouch& t : _liveTouches)
        if (t.id == id && !t.ended) t.position = pixels;
}

void InputSystem::TouchEnded(int id, const glm::vec2& pixels) {
    for (LiveTouch& t : _liveTouches)
        if (t.id == id) {
            t.position = pixels;
            // The entry is only marked, not removed, so that a tap begun and lifted between two
            // frames still reaches the next settling.
            t.ended = true;
        }
}

void InputSystem::SetButton(std::string_view name, bool down) {
    Button* b = FindButton(name);
    if (!b) {
        DefineButton(name, {});
        // Looked up again because defining a button can move the vector's elements; a pointer from
        // FindButton holds only until a button is added.
        b = FindButton(name);
    }
    if (down && !b->live) b->pressedSince = true;
    b->live = down;
}

void InputSystem::SetScreen(const glm::vec2& sizePixels, float dotsPerInch) {
    if (sizePixels.x > 0 && sizePixels.y > 0) _screenSize = sizePixels;
    if (dotsPerInch > 0) _dpi = dotsPerInch;
}

void InputSystem::DefineButton(std::string_view name, std::vector<KeyCode> keys) {
    if (Button* b = FindButton(name)) {
        // Only the keys are replaced; a button that is held stays held.
        b->keys = std::move(keys);
        return;
    }
    Button b;
    b.name = std::string(name);
    b.keys = std::move(keys);
    _buttons.push_back(std::move(b));
}

InputSystem::Button* InputSystem::FindButton(std::string_view name) {
    for (Button& b : _buttons)
        if (b.name == name) return &b;
    return nullptr;
}
const InputSystem::Button* InputSystem::FindButton(std::string_view name) const {
    for (const Button& b : _buttons)
        if (b.name == name) return &b;
    return nullptr;
}

bool InputSystem::GetKey(KeyCode key) const {
    return ValidKey(key) && _held[static_cast<std::size_t>(key)];
}
bool InputSystem::GetKeyDown(KeyCode key) const {
    return ValidKey(key) && _down[static_cast<std::size_t>(key)];
}
bool InputSystem::GetButton(std::string_view name) const {
    const Button* b = FindButton(name);
    return b && b->held;
}
bool InputSystem::GetButtonDown(std::string_view name) const {
    const Button* b = FindButton(name);
    return b && b->down;
}

void InputSystem::AddControl(OnScreenControl& control) {
    if (std::find(_controls.begin(), _controls.end(), &control) == _controls.end())
        _controls.push_back(&control);
}

void InputSystem::RemoveControl(OnScreenControl& control) {
    _controls.erase(std::remove(_controls.begin(), _controls.end(), &control), _controls.end());
    // No touch may keep pointing at a control that has left, as it may be about to be destroyed.
    for (TouchState& t : _touches)
        if (t.owner == &control) t.owner = nullptr;
}

TouchState* InputSystem::FindTouch(int id) {
    for (TouchState& t : _touches)
        if (t.id == id) return &t;
    return nullptr;
}

void InputSystem::SettleEvents() {
    _pressedKey = _livePressedKey;
    _livePressedKey = KeyCode::None;
    // A key pressed and released between frames has its live bit off but its latch on, so it reads
    // held and down now and neither in the next frame.
    _held = _liveKeys | _pressedSince;
    _down = _pressedSince;
    _pressedSince.reset();
    for (Button& b : _buttons) {
        b.held = b.live || b.pressedSince;
        b.down = b.pressedSince;
        // Must follow the key bitsets above, since GetKey and GetKeyDown read them. A second
        // mapped key going down reports the button down again even while the first is held.
        for (KeyCode k : b.keys) {
            b.held = b.held || GetKey(k);
            b.down = b.down || GetKeyDown(k);
        }
        b.pressedSince = false;
    }
    _pointer = _livePointer;
    _pointerHeld = _livePointerHeld || _pointerPressedSince;
    _pointerDown = _pointerPressedSince;
    _pointerPressedSince = false;
    _frameMotion = _pendingMotion;
    _pendingMotion = glm::vec2(0.0f);

    // Touches that ended were shown for one frame and go now, before the remaining positions are
    // saved as the previous frame's.
    std::erase_if(_touches, [](const TouchState& t) { return t.ended; });
    for (TouchState& t : _touches) {
        t.lastFrame = t.position;
        t.began = false;
    }
    for (const LiveTouch& live : _liveTouches) {
        TouchState* t = FindTouch(live.id);
        if (!t) {
            TouchState fresh;
            fresh.id = live.id;
            fresh.position = fresh.lastFrame = fresh.start = live.position;
            // A quick tap gets both began and ended in this same frame.
            fresh.began = true;
            _touches.push_back(fresh);
            t = &_touches.back();
        }
        t->position = live.position;
        t->ended = live.ended;
    }
    // Lifted fingers leave the live list only after their end was copied; the frame's own entry
    // goes at the next settling.
    std::erase_if(_liveTouches, [](const LiveTouch& t) { return t.ended; });
}

// Live state is left alone, so a key held throughout a pause reads as held again afterwards, but
// not as newly pressed.
void InputSystem::ClearFrame() {
    _held.reset();
    _down.reset();
    for (Button& b : _buttons) b.held = b.down = false;
    _pointerHeld = _pointerDown = false;
    _frameMotion = glm::vec2(0.0f);
    // Fingers stay known (a touch that began before the pause must not begin again), but no
    // control may own one: the controls read zero.
    for (TouchState& t : _touches) t.owner = nullptr;
    for (OnScreenControl* c : _controls) c->Reset();
}

void InputSystem::ApplyReplay(const InputFrame& f) {
    _held.reset();
    _down.reset();
    for (int k : f.keys) _held[static_cast<std::size_t>(k)] = true;
    for (int k : f.keysDown) _down[static_cast<std::size_t>(k)] = true;
    for (Button& b : _buttons) b.held = b.down = false;
    for (const std::string& name : f.buttons) {
        // A recorded button unknown here is added without keys, so its name still reads as
        // recorded.
        if (!FindButton(name)) DefineButton(name, {});
        FindButton(name)->held = true;
    }
    for (const std::string& name : f.buttonsDown) {
        if (!FindButton(name)) DefineButton(name, {});
        FindButton(name)->down = true;
    }
    _pointer = f.pointer;
    _pointerHeld = f.pointerHeld;
    _pointerDown = f.pointerDown;
    _frameMotion = glm::vec2(0.0f);
    _touches.clear();
    bool joystickSet = false, padSet = false;
    // Record picks the first joystick and first touch pad by the same walk, so each axis returns
    // to its control if the controls were added in the same order. Others read zero.
    for (OnScreenControl* c : _controls) {
        if (!joystickSet && dynamic_cast<Joystick*>(c)) {
            c->ReplayAxis(f.joystick);
            joystickSet = true;
        } else if (!padSet && dynamic_cast<TouchPad*>(c)) {
            c->ReplayAxis(f.touchPad);
            padSet = true;
        } else {
            c->ReplayAxis(glm::vec2(0.0f));
        }
    }
}

void InputSystem::Record() {
    InputFrame& f = _recordScratch;
    f.keys.clear();
    f.keysDown.clear();
    f.buttons.clear();
    f.buttonsDown.clear();
    for (int k = 0; k < KeyCodeCount; ++k) {
        if (_held[static_cast<std::size_t>(k)]) f.keys.push_back(k);
        if (_down[static_cast<std::size_t>(k)]) f.keysDown.push_back(k);
    }
    for (const Button& b : _buttons) {
        if (b.held) f.buttons.push_back(b.name);
        if (b.down) f.buttonsDown.push_back(b.name);
    }
    f.pointer = _pointer;
    f.pointerHeld = _pointerHeld;
    f.pointerDown = _pointerDown;
    f.joystick = f.touchPad = glm::vec2(0.0f);
    bool joystickSet = false, padSet = false;
    for (OnScreenControl* c : _controls) {
        if (!joystickSet && dynamic_cast<Joystick*>(c)) {
            f.joystick = c->Axis();
            joystickSet = true;
        } else if (!padSet && dynamic_cast<TouchPad*>(c)) {
            f.touchPad = c->Axis();
            padSet = true;
        }
    }
    // Presses arrive through RecordPress after this point, and EndFrame fills in the length, so
    // both start empty.
    f.presses.clear();
    f.dt = 0.0;
}

void InputSystem::RecordPress(const UiPress& press) {
    if (_recorder) _recordScratch.presses.push_back(press);
}

double InputSystem::NextReplayDelta() const {
    // BeginFrame moves the index on, so before it this gives the length of the frame about to be
    // fed.
    if (!_replay || _replayIndex >= _replay->Frames().size()) return 0.0;
    return _replay->Frames()[_replayIndex].dt;
}

void InputSystem::EndFrame(World& world) {
    if (!_recorder) return;
    _recordScratch.dt = world.Clock().UnscaledDeltaSeconds();
    _recorder->Write(_recordScratch);
}

void InputSystem::BeginFrame(World& world) {
    _frameDelta = world.Clock().UnscaledDeltaTime();
    _replayFrame = nullptr;
    if (_replay) {
        const auto& frames = _replay->Frames();
        if (_replayIndex < frames.size()) {
            _replayFrame = &frames[_replayIndex];
            ApplyReplay(frames[_replayIndex++]);
        } else {
            if (!_replayEndReported) {
                _replayEndReported = true;
                Log::Information("input replay ended after " + std::to_string(frames.size()) +
                                 " frames; no more input is fed");
            }
            static const InputFrame neutral;
            // Once the recording runs out, an empty frame releases everything, so no key stays
            // stuck from the last one.
            ApplyReplay(neutral);
        }
        _menuDown = _down;
        if (_blocked) ClearFrame();
    } else {
        SettleEvents();
        // Copied before any clearing, so the menu can still see the key that closes it.
        _menuDown = _down;
        if (_blocked)
            ClearFrame();
        else
            for (std::size_t i = 0; i < _controls.size(); ++i) _controls[i]->UpdateControl(*this);
    }
    if (_recorder) Record();
}

std::string InputSystem::StartRecording(const std::string& path) {
    try {
        // The writer is built before it is assigned, so if that throws, a recording already
        // running carries on.
        _recorder = std::make_unique<ReplayWriter>(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

void InputSystem::StopRecording() { _recorder.reset(); }

std::string InputSystem::StartReplay(const std::string& path) {
    auto reader = std::make_unique<ReplayReader>();
    // Loaded into a local reader first: a failed load leaves the current replay and its position
    // untouched.
    if (std::string error = reader->Load(path); !error.empty()) return error;
    _replay = std::move(reader);
    _replayIndex = 0;
    _replayEndReported = false;
    return "";
}

}  // namespace Engine
