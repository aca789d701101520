#pragma once
// A key that clicks its object's on-screen element: while the object is active, the key going
// down tells every active, enabled PointerListener on the object of a press and a click, as a
// tap on the element would (E for the use button on desktop). The press carries pointer id -1.

#include "engine/input/KeyCode.h"
#include "engine/input/KeyCodeNames.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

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
