#pragma once
// Where the world is heard from (usually on the camera). The most recently enabled listener wins;
// with none, the listener stays at the origin looking along +z.

#include "engine/scene/Component.h"

namespace Engine {

class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
