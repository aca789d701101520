#pragma once
// A key that clicks its object's on-screen element: while the object is active, the key going
// down tells every active, enabled PointerListener on the object of a press and a click, as a
// tap on the element would (E for the use button on desktop). The press carries pointer id -1.

#include <utility>

#include "engine/input/KeyCode.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

template <>
struct EnumNames<KeyCode> {
    // clang-format off
    static constexpr std::pair<const char*, KeyCode> values[] = {
        {"A", KeyCode::A}, {"B", KeyCode::B}, {"C", KeyCode::C}, {"D", KeyCode::D}, {"E", KeyCode::E},
        {"F", KeyCode::F}, {"G", KeyCode::G}, {"H", KeyCode::H}, {"I", KeyCode::I}, {"J", KeyCode::J},
        {"K", KeyCode::K}, {"L", KeyCode::L}, {"M", KeyCode::M}, {"N", KeyCode::N}, {"O", KeyCode::O},
        {"P", KeyCode::P}, {"Q", KeyCode::Q}, {"R", KeyCode::R}, {"S", KeyCode::S}, {"T", KeyCode::T},
        {"U", KeyCode::U}, {"V", KeyCode::V}, {"W", KeyCode::W}, {"X", KeyCode::X}, {"Y", KeyCode::Y},
        {"Z", KeyCode::Z}, {"Space", KeyCode::Space}, {"Return", KeyCode::Return},
        {"Escape", KeyCode::Escape}, {"Tab", KeyCode::Tab}, {"Backspace", KeyCode::Backspace}};
    // clang-format on
};

class KeyShortcut : public Component {
public:
    KeyCode Key() const { return _key; }
    void SetKey(KeyCode key) { _key = key; }

    void OnUpdate() override;

    static void Describe(FieldList<KeyShortcut>& f) { f.Field("_key", &KeyShortcut::_key); }

private:
    KeyCode _key = KeyCode::E;
};

}  // namespace Engine
