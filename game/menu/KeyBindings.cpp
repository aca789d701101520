/*
 * Keeps one key per action in an array that runs parallel to a constant table of default keys,
 * settings names and labels. Bind swaps keys so that they stay distinct, Load accepts the stored
 * keys as a whole or not at all, and Translation turns the differences from the defaults into
 * pairs for the input service.
 */
#include "game/menu/KeyBindings.h"

#include <algorithm>
#include <cctype>

#include "engine/settings/Settings.h"

namespace Game::MainMenu {

using Engine::KeyCode;

namespace {
struct ActionInfo {
    KeyCode key;
    const char* store;
    const char* english;
    const char* russian;
};
// Rows are looked up by the number of the BoundAction, so their order must follow the enum.
// Changing a settings name here would lose the bindings players have already saved under it.
constexpr ActionInfo Actions[KeyBindings::ActionCount] = {
    {KeyCode::W, "_keyForward", "Walk forward", "Вперёд"},
    {KeyCode::S, "_keyBack", "Walk back", "Назад"},
    {KeyCode::A, "_keyLeft", "Step left", "Влево"},
    {KeyCode::D, "_keyRight", "Step right", "Вправо"},
    {KeyCode::E, "_keyUse", "Use", "Использовать"},
    {KeyCode::Escape, "_keyPause", "Pause", "Пауза"},
};
const ActionInfo& Info(BoundAction action) { return Actions[static_cast<int>(action)]; }
}  // namespace

KeyBindings::KeyBindings() { Reset(); }

KeyCode KeyBindings::DefaultKey(BoundAction action) { return Info(action).key; }
std::string KeyBindings::StoreKey(BoundAction action) { return Info(action).store; }
const char* KeyBindings::ActionName(BoundAction action, bool russian) {
    return russian ? Info(action).russian : Info(action).english;
}

std::string KeyBindings::KeyName(KeyCode key) {
    int code = static_cast<int>(key);
    // Relies on letter and digit keys having their lowercase character codes, so the code of 'w'
    // gives "W".
    if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9'))
        return std::string(1, static_cast<char>(std::toupper(code)));
    switch (key) {
        case KeyCode::Space:
            return "Space";
        case KeyCode::Tab:
            return "Tab";
        case KeyCode::Return:
            return "Enter";
        case KeyCode::Escape:
            return "Esc";
        case KeyCode::Backspace:
            return "Backspace";
        case KeyCode::LeftShift:
            return "Left Shift";
        case KeyCode::RightShift:
            return "Right Shift";
        case KeyCode::LeftControl:
            return "Left Ctrl";
        case KeyCode::RightControl:
            return "Right Ctrl";
        case KeyCode::LeftAlt:
            return "Left Alt";
        case KeyCode::RightAlt:
            return "Right Alt";
        case KeyCode::Delete:
            return "Delete";
        case KeyCode::Home:
            return "Home";
        case KeyCode::End:
            return "End";
        case KeyCode::PageUp:
            return "Page Up";
        case KeyCode::PageDown:
            return "Page Down";
        default:
            break;
    }
    // Needs the codes of F1 to F12 to be consecutive: F3 is F1 + 2, which gives "F3".
    if (code >= static_cast<int>(KeyCode::F1) && code <= static_cast<int>(KeyCode::F12))
        return "F" + std::to_string(code - static_cast<int>(KeyCode::F1) + 1);
    // CanBind compares against this text, so giving a further key a name above also makes it
    // bindable.
    return "?";
}

bool KeyBindings::CanBind(KeyCode key) {
    switch (key) {
        case KeyCode::None:
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        // F11 and F12 do have names in KeyName, so the default case would let them through.
        case KeyCode::F11:
        case KeyCode::F12:
            return false;
        default:
            return KeyName(key) != "?";
    }
}

bool KeyBindings::Bind(BoundAction action, KeyCode key) {
    // Escape belongs to pausing; it cannot be lent to another action.
    if (!CanBind(key) || (key == KeyCode::Escape && action != BoundAction::Pause)) return false;
    auto& mine = _keys[static_cast<int>(action)];
    // The other action receives the old key before it is overwritten. From the defaults, binding
    // Forward to E first gives Use the W, then sets Forward to E. Binding an action to the key it
    // already has changes nothing and returns true.
    for (KeyCode& other : _keys)
        if (other == key) other = mine;
    mine = key;
    return true;
}

void KeyBindings::Reset() {
    for (int i = 0; i < ActionCount; ++i) _keys[i] = Actions[i].key;
}

void KeyBindings::Load(Engine::Settings& store) {
    // With the defaults in place first and the stored keys read into a separate array, every early
    // return below leaves a complete default set, not a mixture.
    Reset();
    std::array<KeyCode, ActionCount> stored;
    for (int i = 0; i < ActionCount; ++i) {
        stored[i] =
            static_cast<KeyCode>(store.GetInt(Actions[i].store, static_cast<int>(Actions[i].key)));
        if (!CanBind(stored[i]) ||
            (stored[i] == KeyCode::Escape && i != static_cast<int>(BoundAction::Pause)))
            return;
        // A missing entry reads as its default and can clash too: if only Forward is stored, as E,
        // then Use also reads E and all bindings stay at the defaults.
        for (int j = 0; j < i; ++j)
            if (stored[j] == stored[i]) return;
    }
    _keys = stored;
}

void KeyBindings::Save(Engine::Settings& store) const {
    for (int i = 0; i < ActionCount; ++i)
        store.SetInt(Actions[i].store, static_cast<int>(_keys[i]));
}

std::vector<std::pair<KeyCode, KeyCode>> KeyBindings::Translation() const {
    std::vector<std::pair<KeyCode, KeyCode>> out;
    // Each pair is the key pressed, then the default key it stands for. With Forward on Space this
    // gives (Space, W), and the second loop adds (W, None). With W and E swapped it gives (E, W)
    // and (W, E), and the second loop adds nothing, as both keys are still in use.
    for (int i = 0; i < ActionCount; ++i)
        if (_keys[i] != Actions[i].key) out.emplace_back(_keys[i], Actions[i].key);
    // Default keys that went to no action now mean nothing; Escape keeps pausing regardless.
    for (int i = 0; i < ActionCount; ++i) {
        KeyCode key = Actions[i].key;
        if (key == KeyCode::Escape) continue;
        bool taken = std::find(_keys.begin(), _keys.end(), key) != _keys.end();
        if (!taken) out.emplace_back(key, KeyCode::None);
    }
    return out;
}

}  // namespace Game::MainMenu
